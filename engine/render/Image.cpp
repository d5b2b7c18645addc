/*
 * Decodes PNG and JPEG data into four-byte RGBA pixels, edits them in place and saves them again.
 * Decoding goes by the leading bytes, checks the declared size and the memory needed before
 * allocating, then takes one of three ways: libpng's row reader for simple PNGs, its simplified
 * reader for other PNGs, TurboJPEG for JPEGs. Two facts travel with the pixels and must be kept
 * true by code that changes them: whether colours are premultiplied, and the remembered opacity
 * that isOpaque works out on demand. Decoding failures go to the caller's string or the log,
 * saving failures to the log.
 */
#include "engine/render/Image.h"

#include <png.h>
#include <turbojpeg.h>

#include <algorithm>
#include <cerrno>
#include <csetjmp>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/platform/AtomicFile.h"
#include "engine/render/JpegEncoder.h"

namespace engine {
namespace {

const char* TAG = "Image";
// 512 << 20 is 536,870,912 bytes (512 MiB); readWholeFile refuses more before it makes room for
// the content.
constexpr size_t MAX_FILE_BYTES = size_t(512) << 20;

bool validSide(int side) { return side > 0 && side <= Image::MAX_SIDE; }

// Passing an empty function keeps libpng from printing its warnings to stderr, as it does by
// default.
void pngWarningFn(png_structp, png_const_charp) {}

/// False when a chunk before IEND claims more bytes than the file has left: libpng allocates a
/// chunk's declared length before reading it, so a few dozen bytes could ask for gigabytes.
bool pngChunksWithinFile(const uint8_t* data, size_t size) {
    // Begins after the 8-byte signature, so `size` must be at least 8 or the subtraction wraps.
    // The check below keeps `at` from passing `size` later on.
    for (size_t at = 8; size - at >= 8;) {
        const size_t length =
            size_t(data[at]) << 24 | size_t(data[at + 1]) << 16 | size_t(data[at + 2]) << 8 | data[at + 3];
        // Subtracting from what is left cannot overflow as a sum could. With 30 bytes left, 30 - 8
        // - 4 = 18 is the longest data that fits; 19 leaves 3 bytes, too few for the CRC.
        if (length > size - at - 8 || size - at - 8 - length < 4) return false;  // its data and CRC
        if (std::memcmp(data + at + 4, "IEND", 4) == 0) return true;
        // Length field, type and CRC take 4 bytes each, the data `length`.
        at += 12 + length;
    }
    return true;  // a cut header is libpng's to report
}

std::string lowerExtension(const std::string& path) {
    size_t slash = path.find_last_of('/');
    size_t dot = path.find_last_of('.');
    // A dot in a folder name starts no extension: in "a.b/c" the dot at 1 lies before the slash at
    // 3, so the result is empty.
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return "";
    std::string ext = path.substr(dot + 1);
    // The parameter is unsigned char because tolower is undefined for negative values, which a
    // plain char above 127 may be.
    std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
    return ext;
}

/// The reason a picture could not be read: into `whyNot` when the caller asked for it, else the log.
void failure(std::string* whyNot, const char* format, ...) __attribute__((format(printf, 2, 3)));
void failure(std::string* whyNot, const char* format, ...) {
    char text[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (whyNot) {
        *whyNot = text;
    } else {
        log::warn(TAG, "%s", text);
    }
}

/// Whether a width × height picture whose decode takes `bytes` may be decoded; the reason when not.
bool withinBounds(const char* kind, const std::string& name, uint64_t width, uint64_t height, uint64_t bytes,
                  std::string* whyNot) {
    // uint64_t is a different type from platform to platform; the casts make the arguments match
    // %llu.
    const auto w = static_cast<unsigned long long>(width), h = static_cast<unsigned long long>(height);
    if (width == 0 || height == 0 || width > Image::MAX_SIDE || height > Image::MAX_SIDE) {
        failure(whyNot, "cannot decode %s %s: %llu x %llu is out of range (sides 1 to %d)", kind,
                name.c_str(), w, h, Image::MAX_SIDE);
        return false;
    }
    // The sides are known to be within MAX_SIDE, an int, so this product cannot overflow 64 bits.
    if (width * height > static_cast<uint64_t>(Image::MAX_PIXELS)) {
        failure(whyNot, "cannot decode %s %s: %llu x %llu is %llu pixels, above the %lld a picture may have",
                kind, name.c_str(), w, h, w * h, static_cast<long long>(Image::MAX_PIXELS));
        return false;
    }
    if (bytes > Image::MAX_DECODE_BYTES) {
        // The size needed is rounded up to whole MiB, so a picture a single byte over the limit
        // does not read as being equal to it.
        failure(whyNot,
                "cannot decode %s %s: %llu x %llu would take %llu MiB, above the %llu MiB a picture may take",
                kind, name.c_str(), w, h, static_cast<unsigned long long>((bytes + (1 << 20) - 1) >> 20),
                static_cast<unsigned long long>(Image::MAX_DECODE_BYTES >> 20));
        return false;
    }
    return true;
}

/// The memory libjpeg's decoder keeps beyond the output: a stream of several scans (progressive, or
/// components sent apart) holds every coefficient of the picture, two bytes each, until its last scan.
/// A stream whose frame cannot be found counts as the worst case, three full-size components.
uint64_t jpegCoefficientBytes(const uint8_t* data, size_t size, uint64_t width, uint64_t height) {
    auto at = [data](size_t i) { return static_cast<unsigned>(data[i]); };
    auto blocks = [](uint64_t samples) { return (samples + 7) / 8; };
    uint64_t coefficients = 0;
    bool progressive = false;
    unsigned frameComponents = 0;
    // Skips the two bytes of the start-of-image marker.
    size_t i = 2;
    while (i + 4 <= size) {
        if (at(i) != 0xFF) break;
        const unsigned marker = at(i + 1);
        if (marker == 0xFF) {  // fill byte
            ++i;
            continue;
        }
        // These markers stand alone, with no length field to step over.
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
            i += 2;
            continue;
        }
        const size_t length = at(i + 2) << 8 | at(i + 3);
        const size_t body = i + 4;
        // The length counts its own two bytes, so less than 2 is malformed. A segment that passes
        // lies wholly within the data, which is what bounds the reads from `body` below.
        if (length < 2 || body + length - 2 > size) break;
        // C0 to CF start a frame, except C4, C8 and CC, which have other uses in JPEG.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame && length >= 8) {
            progressive = marker == 0xC2 || marker == 0xC6 || marker == 0xCA || marker == 0xCE;
            frameComponents = at(body + 5);
            // Three bytes describe a component, so a header of 3 components must have a length of
            // at least 8 + 9 = 17.
            if (length < 8 + 3 * size_t(frameComponents)) break;
            // Starting at 1, and raising h and v to at least 1 below, keeps a sampling factor of 0
            // from becoming a divisor.
            unsigned hMax = 1, vMax = 1;
            for (unsigned c = 0; c < frameComponents; ++c) {
                hMax = std::max(hMax, at(body + 7 + 3 * c) >> 4);
                vMax = std::max(vMax, at(body + 7 + 3 * c) & 15u);
            }
            for (unsigned c = 0; c < frameComponents; ++c) {
                const unsigned h = std::max(1u, at(body + 7 + 3 * c) >> 4),
                               v = std::max(1u, at(body + 7 + 3 * c) & 15u);
                // Whole MCUs: each component's blocks are rounded up to its sampling factors.
                const uint64_t across = (blocks((width * h + hMax - 1) / hMax) + h - 1) / h * h;
                const uint64_t down = (blocks((height * v + vMax - 1) / vMax) + v - 1) / v * v;
                // For 100 x 100 with factors 2x2, 1x1, 1x1, the first component has 13 blocks each
                // way, rounded up to 14: 14 * 14 * 64 = 12,544. The others have 50 samples or 7
                // blocks each way: 3,136 apiece. The sum is 18,816 coefficients, or 37,632 bytes
                // if they must be kept.
                coefficients += across * down * 64;
            }
        } else if (marker == 0xDA && length >= 3) {
            // A scan ahead of its frame gives no component count to go by, so the worst case below
            // is used.
            if (!frameComponents) break;
            // A first scan with fewer components than the frame means that others must follow: 1
            // of 3 needs the coefficients kept, while 3 of 3 in a sequential stream needs none.
            const bool severalScans = progressive || at(body) < frameComponents;
            return severalScans ? coefficients * 2 : 0;
        }
        i = body + length - 2;
    }
    // Reached when the walk stopped early: 100 x 100 counts as 100 * 100 * 3 * 2 = 60,000 bytes.
    return width * height * 3 * 2;
}

/// The output and the coefficients; the decoder's row buffers are small beside them.
uint64_t jpegDecodeBytes(const uint8_t* data, size_t size, int width, int height) {
    // A negative side becomes 0 rather than a huge unsigned number.
    const uint64_t w = uint64_t(std::max(width, 0)), h = uint64_t(std::max(height, 0));
    return w * h * 4 + jpegCoefficientBytes(data, size, w, h);
}

bool readWholeFile(const std::string& path, std::vector<uint8_t>& out, std::string& error) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    if (!in) {
        error = std::strerror(errno);
        return false;
    }
    // The stream was opened at its end, so the position is the file's size; it is negative when it
    // cannot be told.
    std::streamoff size = in.tellg();
    if (size < 0 || static_cast<uint64_t>(size) > MAX_FILE_BYTES) {
        error = "unreadable size";
        return false;
    }
    out.resize(static_cast<size_t>(size));
    in.seekg(0);
    // An empty file succeeds with no bytes, and decode then refuses it as neither PNG nor JPEG.
    if (size > 0 && !in.read(reinterpret_cast<char*>(out.data()), size)) {
        error = "read failed";
        return false;
    }
    return true;
}

// Bytes are widened before the shift, since a byte of 0x80 or more shifted by 24 as an int would
// reach the sign bit. 00 00 01 00 gives 256.
uint32_t bigEndianWord(const uint8_t* bytes) {
    return uint32_t(bytes[0]) << 24 | uint32_t(bytes[1]) << 16 | uint32_t(bytes[2]) << 8 | bytes[3];
}

/// Whether libpng's row reader, asked for nothing but a filler byte, gives the very bytes the general
/// reader does: 8-bit RGB or RGBA rows, not interlaced, and no chunk that makes the general reader
/// convert colours or alpha (transparency, gamma, chromaticities, colour profiles, significant bits).
/// The chunks are known to lie within the file.
bool plainPng(const uint8_t* data, size_t size) {
    // Signature 8, chunk header 8, IHDR data 13 and CRC 4 make 33 bytes, so the fixed offsets read
    // below, and by decodePng for the sides, lie inside the data.
    if (size < 33 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
    const uint8_t depth = data[24], colour = data[25], interlace = data[28];
    if (depth != 8 || (colour != PNG_COLOR_TYPE_RGB && colour != PNG_COLOR_TYPE_RGB_ALPHA) || interlace != 0)
        return false;
    for (size_t at = 8; size - at >= 12;) {
        const uint8_t* type = data + at + 4;
        // The chunks that would call for a conversion have to come before the image data, so
        // reaching IDAT without meeting one settles the question.
        if (std::memcmp(type, "IDAT", 4) == 0) return true;
        if (std::memcmp(type, "IEND", 4) == 0) return false;
        for (const char* converting : {"tRNS", "gAMA", "cHRM", "iCCP", "sRGB", "sBIT"})
            if (std::memcmp(type, converting, 4) == 0) return false;
        const size_t length = bigEndianWord(data + at);
        if (length > size - at - 12) return false;
        at += 12 + length;
    }
    // No IDAT was found; false sends the file to the general reader, which reports what is wrong.
    return false;
}

/// libpng's view of a PNG in memory, and where its errors go.
struct PngReader {
    std::jmp_buf jump;
    char message[256] = "";
    const uint8_t* data = nullptr;
    size_t size = 0;
    // Never above `size`, because pngReadFn checks before it advances; its subtraction relies on
    // that.
    size_t at = 0;
};

// An error function must not return to libpng. It copies the text into the reader and jumps to the
// setjmp in readPlainPngRows, which cleans up.
void pngReadErrorFn(png_structp png, png_const_charp message) {
    auto* reader = static_cast<PngReader*>(png_get_error_ptr(png));
    std::snprintf(reader->message, sizeof reader->message, "%s", message);
    std::longjmp(reader->jump, 1);
}

void pngReadFn(png_structp png, png_bytep out, png_size_t length) {
    auto* reader = static_cast<PngReader*>(png_get_io_ptr(png));
    // png_error does not come back, so the copy below runs only when enough bytes are left.
    if (length > reader->size - reader->at) png_error(png, "read beyond end of data");
    std::memcpy(out, reader->data + reader->at, length);
    reader->at += length;
}

/// Scales each colour of a row by its alpha, as `Image::premultiply` does; false when any alpha is
/// below 255.
bool premultiplyRow(uint8_t* row, size_t width) {
    bool opaque = true;
    for (uint8_t* p = row; p != row + width * 4; p += 4) {
        const unsigned a = p[3];
        if (a == 255) continue;
        opaque = false;
        // Adding 127 rounds to the nearest: 201 at alpha 128 gives (25,728 + 127) / 255 = 101.
        // Alpha 255 would give back the same colour, which is why such pixels are skipped.
        for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>((p[k] * a + 127) / 255);
    }
    return opaque;
}

// A plain PNG's rows straight into `pixels` (width × height, four bytes a pixel), each premultiplied
// while it is fresh from the decoder when asked; `opaque` then says whether every alpha was 255.
// Kept apart from C++ objects with destructors so the longjmp out of libpng skips nothing.
bool readPlainPngRows(PngReader& reader, uint8_t* pixels, png_uint_32 width, png_uint_32 height,
                      bool premultiply, bool& opaque) {
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &reader, pngReadErrorFn, pngWarningFn);
    if (!png) {
        std::snprintf(reader.message, sizeof reader.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // setjmp returns 0 at first and 1 when a later libpng call fails, so this branch also serves
    // errors from the code below. `png` and `info` do not change between the two returns, so both
    // still hold what has to be freed.
    if (!info || setjmp(reader.jump)) {
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, pngReadFn);
    png_read_info(png, info);
    // The pixel buffer was sized from the header bytes decodePng read itself; if libpng saw other
    // sides, its rows could run past the end of it.
    if (png_get_image_width(png, info) != width || png_get_image_height(png, info) != height)
        png_error(png, "the header changed under the reader");
    const bool alpha = png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB_ALPHA;
    // RGB rows have three bytes a pixel; a 0xFF after each makes them opaque RGBA that fits the
    // four-byte stride.
    if (!alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    png_read_update_info(png, info);
    opaque = true;
    const size_t stride = size_t(width) * 4;
    for (png_uint_32 y = 0; y < height; ++y) {
        uint8_t* row = pixels + y * stride;
        png_read_row(png, row, nullptr);
        // `opaque` is not tested first, because premultiplyRow must still run on the rows after
        // one that turned out translucent. Without premultiplying it stays true and tells nothing,
        // and decodePng then does not use it.
        if (premultiply && alpha && !premultiplyRow(row, width)) opaque = false;
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
}

// Handed to libpng as its error pointer: the way back into writePngRows, and the text savePng
// logs.
struct PngWriteError {
    std::jmp_buf jump;
    char message[256] = "";
};

void pngWriteErrorFn(png_structp png, png_const_charp message) {
    auto* err = static_cast<PngWriteError*>(png_get_error_ptr(png));
    std::snprintf(err->message, sizeof err->message, "%s", message);
    std::longjmp(err->jump, 1);
}

// Kept apart from C++ objects with destructors so the longjmp out of libpng skips nothing.
bool writePngRows(FILE* file, int width, int height, const uint8_t* pixels, bool asRGB, PngWriteError& err) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &err, pngWriteErrorFn, pngWarningFn);
    if (!png) {
        std::snprintf(err.message, sizeof err.message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // Also entered by a jump from any libpng call below, in which case the file is left partly
    // written and false keeps savePng from committing it.
    if (!info || setjmp(err.jump)) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_init_io(png, file);
    // Screenshots are mostly flat colour: the fastest zlib level without row filters keeps the size of
    // the default settings at a fraction of the time.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 asRGB ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    // Set after the header has been written as RGB; when writing, the filler makes libpng drop the
    // fourth byte of each pixel.
    if (asRGB) png_set_filler(png, 0, PNG_FILLER_AFTER);
    for (int y = 0; y < height; ++y) {
        png_write_row(png, const_cast<png_bytep>(pixels + static_cast<size_t>(y) * width * 4));
    }
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

// Callers fill the pixels themselves; make clears them explicitly when it is given none.
RefPtr<Image> Image::allocate(int width, int height, bool premultiplied) {
    if (!validSide(width) || !validSide(height)) {
        log::warn(TAG, "refusing an image of %d x %d", width, height);
        return nullptr;
    }
    auto image = RefPtr<Image>::adopt(new Image());
    image->m_width = width;
    image->m_height = height;
    image->m_premultiplied = premultiplied;
    // The cast comes first so the product is never an int: 30,000 x 30,000 x 4 = 3,600,000,000
    // would overflow one.
    image->m_pixels.resize(static_cast<size_t>(width) * height * 4);
    return image;
}

RefPtr<Image> Image::make(int width, int height, const uint8_t* pixels, bool premultiplied) {
    RefPtr<Image> image = allocate(width, height, premultiplied);
    if (!image) return nullptr;
    if (pixels) {
        // `pixels` must hold width * height * 4 bytes; null asks for transparent black instead.
        std::memcpy(image->getData(), pixels, image->getDataSize());
    } else {
        std::memset(image->getData(), 0, image->getDataSize());
    }
    return image;
}

Image* Image::createWithRGBA(int width, int height, const uint8_t* pixels, bool premultiplied) {
    return autoreleased(make(width, height, pixels, premultiplied));
}

// `whyNot` is written only on failure, with the path in front of the system's reason.
bool Image::readFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& whyNot) {
    std::string error;
    if (readWholeFile(path, bytes, error)) return true;
    whyNot = "cannot read " + path + ": " + error;
    return false;
}

RefPtr<Image> Image::load(const std::string& path, std::string* whyNot, Alpha alpha) {
    std::vector<uint8_t> bytes;
    std::string error;
    if (!readFile(path, bytes, error)) {
        failure(whyNot, "%s", error.c_str());
        return nullptr;
    }
    return decode(bytes.data(), bytes.size(), path, whyNot, alpha);
}

namespace {
const uint8_t PNG_MAGIC[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
// Null or too short data gives false, so decode and readSize can ask before they look at anything
// else.
bool isPng(const uint8_t* data, size_t size) {
    return data && size >= 8 && std::memcmp(data, PNG_MAGIC, 8) == 0;
}
bool isJpeg(const uint8_t* data, size_t size) {
    return data && size >= 3 && data[0] == 0xFF && data[1] == 0xD8 && data[2] == 0xFF;
}
}  // namespace

// Reads the header alone and writes `width` and `height` only on success. It checks the sides but
// not the pixel count or memory, so decode may still refuse a picture that has a size here.
bool Image::readSize(const uint8_t* data, size_t size, int& width, int& height) {
    if (isPng(data, size)) {
        if (size < 24 || std::memcmp(data + 12, "IHDR", 4) != 0) return false;
        const uint32_t w = bigEndianWord(data + 16), h = bigEndianWord(data + 20);
        // Compared while unsigned: 0xFFFFFFFF turned into an int first would be -1 and pass the
        // upper limit.
        if (w == 0 || h == 0 || w > uint32_t(MAX_SIDE) || h > uint32_t(MAX_SIDE)) return false;
        width = int(w);
        height = int(h);
        return true;
    }
    if (!isJpeg(data, size)) return false;
    tjhandle tj = tjInitDecompress();
    if (!tj) return false;
    int w = 0, h = 0, subsampling = 0, colorspace = 0;
    const bool read = tjDecompressHeader3(tj, data, static_cast<unsigned long>(size), &w, &h, &subsampling,
                                          &colorspace) == 0;
    // Destroyed before the result is judged, so no return below leaks the handle.
    tjDestroy(tj);
    if (!read || !validSide(w) || !validSide(h)) return false;
    width = w;
    height = h;
    return true;
}

// The chunk check has to come before either reader, since both let libpng allocate by declared
// lengths. A plain PNG is premultiplied row by row while decoding, another one in a second pass
// over the finished image.
RefPtr<Image> Image::decodePng(const uint8_t* data, size_t size, const std::string& name, std::string* whyNot,
                               Alpha alpha) {
    if (!pngChunksWithinFile(data, size)) {
        failure(whyNot, "cannot decode PNG %s: a chunk runs past the end of the file", name.c_str());
        return nullptr;
    }
    const bool premultiply = alpha == Alpha::Premultiplied;
    if (plainPng(data, size)) {
        const uint32_t width = bigEndianWord(data + 16), height = bigEndianWord(data + 20);
        // For 1000 x 500 that is 2,000,000 bytes of pixels and 16,000 for row buffers.
        const uint64_t pngBytes = uint64_t(width) * height * 4 + uint64_t(width) * 16;
        if (!withinBounds("PNG", name, width, height, pngBytes, whyNot)) return nullptr;
        // Marked premultiplied from the start, because the rows arrive that way when it was asked
        // for.
        RefPtr<Image> image = allocate(static_cast<int>(width), static_cast<int>(height), premultiply);
        if (!image) return nullptr;
        PngReader reader;
        reader.data = data;
        reader.size = size;
        bool opaque = true;
        if (!readPlainPngRows(reader, image->m_pixels.data(), width, height, premultiply, opaque)) {
            failure(whyNot, "cannot decode PNG %s: %s", name.c_str(), reader.message);
            return nullptr;
        }
        image->m_hasAlpha = data[25] == PNG_COLOR_TYPE_RGB_ALPHA;
        // The alphas were looked at only while premultiplying; otherwise the opacity is left for
        // isOpaque to find out.
        if (premultiply && image->m_hasAlpha)
            image->m_opacity = opaque ? Opacity::Opaque : Opacity::Translucent;
        return image;
    }
    png_image png;
    // libpng's simplified reader requires a zeroed structure with the version set before it
    // begins.
    std::memset(&png, 0, sizeof png);
    png.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&png, data, size)) {
        failure(whyNot, "cannot decode PNG %s: %s", name.c_str(), png.message);
        return nullptr;
    }
    // Beside the pixels, libpng keeps a row or two of at most 8 bytes a pixel.
    const uint64_t pngBytes = uint64_t(png.width) * png.height * 4 + uint64_t(png.width) * 16;
    if (!withinBounds("PNG", name, png.width, png.height, pngBytes, whyNot)) {
        // Between begin and finish libpng holds memory of its own, so a return in between has to
        // free it. A finish that succeeds has freed it already.
        png_image_free(&png);
        return nullptr;
    }
    // Taken before the next line overwrites the format: asking for RGBA makes libpng fill in 255
    // where the file has no alpha.
    bool hasAlpha = (png.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    png.format = PNG_FORMAT_RGBA;
    RefPtr<Image> image = allocate(static_cast<int>(png.width), static_cast<int>(png.height), false);
    if (!image) {
        png_image_free(&png);
        return nullptr;
    }
    // A row stride of 0 means tightly packed rows, which is how the pixels are laid out.
    if (!png_image_finish_read(&png, nullptr, image->getData(), 0, nullptr)) {
        failure(whyNot, "cannot decode PNG %s: %s", name.c_str(), png.message);
        png_image_free(&png);
        return nullptr;
    }
    image->m_hasAlpha = hasAlpha;
    // Has to follow m_hasAlpha, since premultiply skips the scaling when that is false.
    if (premultiply) image->premultiply();
    return image;
}

// The format is told from the content alone; `name` serves just for messages.
RefPtr<Image> Image::decode(const uint8_t* data, size_t size, const std::string& name, std::string* whyNot,
                            Alpha alpha) {
    if (isPng(data, size)) return decodePng(data, size, name, whyNot, alpha);
    if (isJpeg(data, size)) {
        tjhandle tj = tjInitDecompress();
        if (!tj) {
            failure(whyNot, "cannot decode JPEG %s: %s", name.c_str(), tjGetErrorStr2(nullptr));
            return nullptr;
        }
        int width = 0, height = 0, subsampling = 0, colorspace = 0;
        RefPtr<Image> image;
        static_assert(sizeof(unsigned long) >= sizeof(size_t), "JPEG sizes pass as unsigned long");
        // Header, bounds and allocation are tried in that order, so a refused picture costs no
        // pixel memory. On each failing branch the image ends up null, and the handle is destroyed
        // at the one exit below.
        if (tjDecompressHeader3(tj, data, static_cast<unsigned long>(size), &width, &height, &subsampling,
                                &colorspace) != 0) {
            failure(whyNot, "cannot decode JPEG %s: %s", name.c_str(), tjGetErrorStr2(tj));
        } else if (withinBounds("JPEG", name, uint64_t(std::max(width, 0)), uint64_t(std::max(height, 0)),
                                jpegDecodeBytes(data, size, width, height), whyNot) &&
                   (image = allocate(width, height, false))) {
            // Warnings (a truncated or corrupt stream) count as failures: half a photo is not a photo.
            if (tjDecompress2(tj, data, static_cast<unsigned long>(size), image->getData(), width, 0, height,
                              TJPF_RGBA, TJFLAG_STOPONWARNING | TJFLAG_LIMITSCANS) != 0) {
                failure(whyNot, "cannot decode JPEG %s: %s", name.c_str(), tjGetErrorStr2(tj));
                image = nullptr;
            } else {
                image->m_hasAlpha = false;
                image->m_premultiplied = alpha == Alpha::Premultiplied;  // every alpha is 255
            }
        }
        tjDestroy(tj);
        return image;
    }
    failure(whyNot, "cannot decode %s: not a PNG or JPEG file", name.c_str());
    return nullptr;
}

Image* Image::createFromFile(const std::string& path) { return autoreleased(load(path)); }

Image* Image::createFromMemory(const uint8_t* data, size_t size, const std::string& nameForLog) {
    return autoreleased(decode(data, size, nameForLog));
}

// Outside the image the answer is transparent black. In an image 10 wide, (3, 2) starts at byte (2
// * 10 + 3) * 4 = 92.
Color4B Image::getPixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return {0, 0, 0, 0};
    const uint8_t* p = m_pixels.data() + (static_cast<size_t>(y) * m_width + x) * 4;
    return {p[0], p[1], p[2], p[3]};
}

// The colour is stored as given, so for a premultiplied image it must already be premultiplied.
// Outside the image nothing happens.
void Image::setPixel(int x, int y, const Color4B& c) {
    if (x < 0 || y < 0 || x >= m_width || y >= m_height) return;
    uint8_t* p = m_pixels.data() + (static_cast<size_t>(y) * m_width + x) * 4;
    // Only an opaque image given another opaque pixel is still known. In a translucent one the
    // write may replace the last translucent pixel, so isOpaque has to scan again.
    if (!(m_opacity == Opacity::Opaque && c.a == 255)) m_opacity = Opacity::Unknown;
    p[0] = c.r;
    p[1] = c.g;
    p[2] = c.b;
    p[3] = c.a;
}

void Image::flipVertical() {
    size_t row = static_cast<size_t>(m_width) * 4;
    std::vector<uint8_t> tmp(row);
    // Rows are swapped from both ends inwards: with 5 rows, 0 and 4, then 1 and 3, while row 2
    // stays.
    for (int top = 0, bottom = m_height - 1; top < bottom; ++top, --bottom) {
        uint8_t* a = m_pixels.data() + top * row;
        uint8_t* b = m_pixels.data() + bottom * row;
        std::memcpy(tmp.data(), a, row);
        std::memcpy(a, b, row);
        std::memcpy(b, tmp.data(), row);
    }
}

void Image::premultiply() {
    // A second pass would scale the colours by alpha again and darken them.
    if (m_premultiplied) return;
    m_premultiplied = true;
    // Without alpha each pixel counts as 255, so the flag is all that changes.
    if (!m_hasAlpha) return;
    bool opaque = true;
    for (size_t i = 0; i < m_pixels.size(); i += 4) {
        unsigned a = m_pixels[i + 3];
        if (a == 255) continue;
        opaque = false;
        for (int k = 0; k < 3; ++k) m_pixels[i + k] = static_cast<uint8_t>((m_pixels[i + k] * a + 127) / 255);
    }
    m_opacity = opaque ? Opacity::Opaque : Opacity::Translucent;
}

// The scan stops at the first alpha below 255, and its result is stored even though the method is
// const, so later calls are answered without one.
bool Image::isOpaque() const {
    if (!m_hasAlpha) return true;
    if (m_opacity == Opacity::Unknown) {
        bool opaque = true;
        for (size_t i = 3; i < m_pixels.size() && opaque; i += 4) opaque = m_pixels[i] == 255;
        m_opacity = opaque ? Opacity::Opaque : Opacity::Translucent;
    }
    return m_opacity == Opacity::Opaque;
}

void Image::unpremultiply() {
    if (!m_premultiplied) return;
    m_premultiplied = false;
    for (size_t i = 0; i < m_pixels.size(); i += 4) {
        unsigned a = m_pixels[i + 3];
        // At 255 colours are unchanged, and at 0 there is nothing to divide by: premultiplying has
        // already made them 0.
        if (a == 255 || a == 0) continue;
        for (int k = 0; k < 3; ++k) {
            // a / 2 rounds to the nearest: 100 at alpha 128 gives (25,500 + 64) / 128 = 199. The
            // original may have been 200, so the round trip can lose a little. The minimum catches
            // a colour larger than its alpha: 200 at alpha 100 would give 510.
            m_pixels[i + k] = static_cast<uint8_t>(std::min(255u, (m_pixels[i + k] * 255u + a / 2) / a));
        }
    }
}

RefPtr<Image> Image::clone() const {
    RefPtr<Image> copy = make(m_width, m_height, m_pixels.data(), m_premultiplied);
    // make takes over the pixels and the premultiplied flag; what is known about alpha has to be
    // carried across separately.
    if (copy) {
        copy->m_hasAlpha = m_hasAlpha;
        copy->m_opacity = m_opacity;
    }
    return copy;
}

// The format follows the extension in any letter case. `asRGB` matters for PNG alone, as JPEG
// stores no alpha.
bool Image::save(const std::string& path, bool asRGB) const {
    std::string ext = lowerExtension(path);
    if (ext == "png") return savePng(path, asRGB);
    if (ext == "jpg" || ext == "jpeg") return saveJpeg(path);
    log::warn(TAG, "cannot save %s: the extension names no known format", path.c_str());
    return false;
}

bool Image::savePng(const std::string& path, bool asRGB) const {
    AtomicFile file(path, AtomicFile::Temporary::Unique, AtomicFile::Sync::FileOnly);
    if (!file.get()) {
        log::warn(TAG, "cannot save %s: %s", path.c_str(), file.error().c_str());
        return false;
    }
    // Lives here rather than in writePngRows, so the message is still there after libpng's jump.
    PngWriteError err;
    if (!writePngRows(file.get(), m_width, m_height, m_pixels.data(), asRGB, err)) {
        log::warn(TAG, "cannot save %s: %s", path.c_str(), err.message);
        return false;
    }
    // Reached only once all rows and the end of the PNG have been written.
    if (!file.commit()) {
        log::warn(TAG, "cannot save %s: %s", path.c_str(), file.error().c_str());
        return false;
    }
    return true;
}

bool Image::saveJpeg(const std::string& path) const {
    std::vector<uint8_t> jpeg;
    std::string error;
    // Encoded in memory before the file is opened, so a failed encoding touches nothing on disk.
    if (!JpegEncoder::encode(m_pixels.data(), m_width, m_height, 90, jpeg, error)) {
        log::warn(TAG, "cannot save %s: %s", path.c_str(), error.c_str());
        return false;
    }
    AtomicFile file(path, AtomicFile::Temporary::Unique, AtomicFile::Sync::FileOnly);
    // commit is not tried after a failed write, and the message below then tells of whichever step
    // failed.
    bool ok = file.write(jpeg.data(), jpeg.size()) && file.commit();
    if (!ok) log::warn(TAG, "cannot save %s: %s", path.c_str(), file.error().c_str());
    return ok;
}

}  // namespace engine
