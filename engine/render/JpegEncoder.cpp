#include "engine/render/JpegEncoder.h"

#include <turbojpeg.h>

#include <algorithm>
#include <cstring>

#include "engine/base/ParallelFor.h"

namespace engine {
namespace {

constexpr int BLOCK = 16;         // the height and width of one 4:2:0 block group (MCU)
constexpr int MIN_BAND_ROWS = 8;  // block rows per band below which threads cost more than they save
constexpr int MAX_BANDS = 16;
constexpr unsigned MAX_RESTART = 0xFFFF;

/// One encoded band: the whole file tjCompress2 made for it, and where its scan starts.
struct Band {
    const uint8_t* pixels = nullptr;
    int height = 0;
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    size_t scanHeaderAt = 0;  // the SOS marker
    size_t dataAt = 0;        // the entropy-coded data, up to the closing EOI
    size_t frameAt = 0;       // the SOF0 marker
    bool located = false;     // encoded, and its frame and scan found
    std::string error;        // why it could not be encoded
};

unsigned be16(const unsigned char* p) { return (static_cast<unsigned>(p[0]) << 8) | p[1]; }

bool compress(int width, int quality, Band& band) {
    tjhandle tj = tjInitCompress();
    if (!tj) {
        band.error = tjGetErrorStr2(nullptr);
        return false;
    }
    bool ok = tjCompress2(tj, band.pixels, width, 0, band.height, TJPF_RGBA, &band.jpeg, &band.size,
                          TJSAMP_420, quality, 0) == 0;
    if (!ok) band.error = tjGetErrorStr2(tj);
    tjDestroy(tj);
    return ok;
}

/// Finds the frame header and the single scan of a file tjCompress2 wrote; false for anything else
/// (another layout is joined by nobody, and the caller falls back to one pass).
bool locateScan(Band& band) {
    const unsigned char* p = band.jpeg;
    size_t size = band.size;
    if (size < 4 || p[0] != 0xFF || p[1] != 0xD8 || p[size - 2] != 0xFF || p[size - 1] != 0xD9) return false;
    size_t at = 2;
    while (at + 4 <= size) {
        if (p[at] != 0xFF) return false;
        unsigned marker = p[at + 1];
        unsigned length = be16(p + at + 2);
        if (length < 2 || at + 2 + length > size) return false;
        if (marker == 0xDD) return false;  // a restart interval of its own
        if (marker == 0xC0) band.frameAt = at;
        if (marker == 0xDA) {
            band.scanHeaderAt = at;
            band.dataAt = at + 2 + length;
            return band.frameAt != 0 && band.dataAt <= size - 2;
        }
        at += 2 + length;
    }
    return false;
}

/// The tables and frame of two bands' headers agree apart from the frame's height.
bool sameHeaders(const Band& a, const Band& b) {
    if (a.scanHeaderAt != b.scanHeaderAt || a.dataAt != b.dataAt || a.frameAt != b.frameAt) return false;
    size_t height = a.frameAt + 5;  // FF C0, length (2), precision (1), then the height (2)
    return std::memcmp(a.jpeg, b.jpeg, height) == 0 &&
           std::memcmp(a.jpeg + height + 2, b.jpeg + height + 2, a.dataAt - height - 2) == 0;
}

bool encodeOnePass(const uint8_t* rgba, int width, int height, int quality, std::vector<uint8_t>& out,
                   std::string& error) {
    Band band;
    band.pixels = rgba;
    band.height = height;
    bool ok = compress(width, quality, band);
    if (ok) {
        out.assign(band.jpeg, band.jpeg + band.size);
    } else {
        error = band.error;
    }
    tjFree(band.jpeg);
    return ok;
}

int threadsToUse() { return std::min(static_cast<int>(coreCount()), MAX_BANDS); }

}  // namespace

bool JpegEncoder::encode(const uint8_t* rgba, int width, int height, int quality, std::vector<uint8_t>& out,
                         std::string& error, int bands) {
    if (!rgba || width <= 0 || height <= 0) {
        error = "no picture to encode";
        return false;
    }
    const int blockRows = (height + BLOCK - 1) / BLOCK;
    const unsigned blockColumns = static_cast<unsigned>((width + BLOCK - 1) / BLOCK);
    if (bands <= 0) bands = std::max(1, std::min(threadsToUse(), blockRows / MIN_BAND_ROWS));
    bands = std::min(bands, blockRows);
    int rowsPerBand = (blockRows + bands - 1) / std::max(1, bands);
    // The restart interval counts blocks in a 16-bit field.
    rowsPerBand = std::min(rowsPerBand, static_cast<int>(std::max(1u, MAX_RESTART / blockColumns)));
    bands = (blockRows + rowsPerBand - 1) / rowsPerBand;
    if (bands <= 1) return encodeOnePass(rgba, width, height, quality, out, error);

    const size_t pitch = static_cast<size_t>(width) * 4;
    std::vector<Band> parts(static_cast<size_t>(bands));
    for (int i = 0; i < bands; ++i) {
        int top = i * rowsPerBand * BLOCK;
        parts[static_cast<size_t>(i)].pixels = rgba + static_cast<size_t>(top) * pitch;
        parts[static_cast<size_t>(i)].height = std::min(rowsPerBand * BLOCK, height - top);
    }
    // Bands go to at most one thread per core; the calling thread works too.
    parallelFor(parts.size(), static_cast<size_t>(threadsToUse()), [&](size_t i) {
        Band& band = parts[i];
        band.located = compress(width, quality, band) && locateScan(band);
    });

    bool joinable = true;
    for (const Band& band : parts) {
        if (!band.located) joinable = false;
    }
    for (size_t i = 1; joinable && i < parts.size(); ++i) joinable = sameHeaders(parts[0], parts[i]);
    if (joinable) {
        const Band& first = parts[0];
        size_t total = first.dataAt + 6;
        for (const Band& band : parts) total += band.size - 2 - band.dataAt + 2;
        out.clear();
        out.reserve(total);
        out.insert(out.end(), first.jpeg, first.jpeg + first.scanHeaderAt);
        out[first.frameAt + 5] = static_cast<uint8_t>(height >> 8);
        out[first.frameAt + 6] = static_cast<uint8_t>(height & 0xFF);
        unsigned interval = static_cast<unsigned>(rowsPerBand) * blockColumns;
        const uint8_t restart[6] = {0xFF,
                                    0xDD,
                                    0x00,
                                    0x04,
                                    static_cast<uint8_t>(interval >> 8),
                                    static_cast<uint8_t>(interval & 0xFF)};
        out.insert(out.end(), restart, restart + 6);
        out.insert(out.end(), first.jpeg + first.scanHeaderAt, first.jpeg + first.dataAt);
        for (size_t i = 0; i < parts.size(); ++i) {
            const Band& band = parts[i];
            if (i > 0) {
                out.push_back(0xFF);
                out.push_back(static_cast<uint8_t>(0xD0 + ((i - 1) & 7)));
            }
            out.insert(out.end(), band.jpeg + band.dataAt, band.jpeg + band.size - 2);
        }
        out.push_back(0xFF);
        out.push_back(0xD9);
    } else {
        for (const Band& band : parts) {
            if (!band.error.empty()) error = band.error;
        }
    }
    for (Band& band : parts) tjFree(band.jpeg);
    // A band that failed to encode fails the picture; odd encoder output is encoded again in one pass.
    if (!joinable && error.empty()) return encodeOnePass(rgba, width, height, quality, out, error);
    return joinable;
}

}  // namespace engine
