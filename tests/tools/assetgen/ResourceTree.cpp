/*
 * Finds, reads and decodes files of the generated resource tree for the tests. loadPicture reads a
 * whole PNG into memory, checks its first bytes, lets cairo decode it from that buffer, and takes
 * bit depth and colour type from the raw header, since cairo's surface doesn't keep them. The
 * pixel accessors then read cairo's memory directly, so they need a non-null surface and
 * coordinates inside the picture.
 */
#include "ResourceTree.h"

#include <cstdint>
#include <cstring>
#include <fstream>
#include <sstream>

std::string resourcePath(const std::string& relative) {
    return std::string(FROSTBUD_RESOURCES) + "/" + relative;
}

// On failure out is left as it was. Binary mode keeps line-ending bytes unchanged on every
// platform.
bool readBytes(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream s;
    s << in.rdbuf();
    out = s.str();
    return true;
}

namespace {

struct Reader {
    const std::string* bytes;
    size_t pos;
};

cairo_status_t readChunk(void* closure, unsigned char* data, unsigned int length) {
    auto* r = static_cast<Reader*>(closure);
    // Cairo expects exactly length bytes, so a truncated file has to report an error here before
    // memcpy runs past the buffer.
    if (r->pos + length > r->bytes->size()) return CAIRO_STATUS_READ_ERROR;
    std::memcpy(data, r->bytes->data() + r->pos, length);
    r->pos += length;
    return CAIRO_STATUS_SUCCESS;
}

// Each byte goes through unsigned char first, or one above 0x7F could be sign-extended and spoil
// the higher bits. The bytes 00 00 01 9B give 411.
uint32_t be32(const std::string& s, size_t at) {
    return static_cast<uint32_t>(static_cast<unsigned char>(s[at])) << 24 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 1])) << 16 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 2])) << 8 |
           static_cast<uint32_t>(static_cast<unsigned char>(s[at + 3]));
}

uint32_t pixel(const Picture& p, int x, int y) {
    cairo_surface_t* s = p.surface.get();
    const unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    uint32_t v;
    // Rows are stride bytes apart, which may be more than width * 4.
    std::memcpy(&v, data + static_cast<size_t>(y) * stride + static_cast<size_t>(x) * 4, 4);
    return v;
}

}  // namespace

int Picture::alpha(int x, int y) const { return static_cast<int>(pixel(*this, x, y) >> 24); }

void Picture::rgb(int x, int y, int& r, int& g, int& b) const {
    uint32_t v = pixel(*this, x, y);
    int a = static_cast<int>(v >> 24);
    // Cairo stores colours multiplied by alpha; this divides it out, with a / 2 added to round to
    // nearest. For c = 64 and a = 128 it gives 16384 / 128 = 128. Zero alpha has no colour to
    // recover and gives 0.
    auto un = [a](uint32_t c) { return a == 0 ? 0 : static_cast<int>((c * 255 + a / 2) / a); };
    r = un((v >> 16) & 0xFF);
    g = un((v >> 8) & 0xFF);
    b = un(v & 0xFF);
}

Picture loadPicture(const std::string& relative) {
    Picture p;
    std::string bytes;
    static const char SIGNATURE[] = "\x89PNG\r\n\x1a\n";
    // 33 bytes are the 8-byte signature and the 25-byte IHDR chunk, so the fixed header offsets
    // read below are in range.
    if (!readBytes(resourcePath(relative), bytes) || bytes.size() < 33 ||
        bytes.compare(0, 8, SIGNATURE) != 0 || bytes.compare(12, 4, "IHDR") != 0)
        return p;
    Reader reader{&bytes, 0};
    cairo_surface_t* s = cairo_image_surface_create_from_png_stream(readChunk, &reader);
    // Cairo returns an error surface rather than null, and that too has to be destroyed.
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return p;
    }
    cairo_surface_flush(s);
    p.surface.reset(s);
    p.width = cairo_image_surface_get_width(s);
    p.height = cairo_image_surface_get_height(s);
    p.bitDepth = static_cast<unsigned char>(bytes[24]);
    p.colorType = static_cast<unsigned char>(bytes[25]);
    // A surface whose size disagrees with the header is dropped, so callers see it as a failed
    // decode.
    if (static_cast<int>(be32(bytes, 16)) != p.width || static_cast<int>(be32(bytes, 20)) != p.height)
        p.surface.reset();
    return p;
}
