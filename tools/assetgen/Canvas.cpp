/*
 * Holds one picture as a cairo surface with its drawing context, lets callers paint on it, softens
 * or fades the pixels in place, and encodes the result as PNG bytes in memory. Pixels stay
 * premultiplied, with colour already multiplied by alpha, until the encoder divides it out again.
 * The pixel methods bypass cairo, so they flush pending drawing before touching the bytes, and
 * those that change them mark the surface dirty afterwards.
 */
#include "Canvas.h"

#include <png.h>

#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdint>
#include <cstring>
#include <vector>

namespace assetgen {

// The context is created from the surface, so the class must declare m_surface before m_cr:
// members are initialised in declaration order. The round joins and caps set here are the default
// for later strokes.
Canvas::Canvas(int width, int height)
    : m_width(width),
      m_height(height),
      m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height)),
      m_cr(cairo_create(m_surface)) {
    cairo_set_line_join(m_cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(m_cr, CAIRO_LINE_CAP_ROUND);
}

Canvas::~Canvas() {
    cairo_destroy(m_cr);
    cairo_surface_destroy(m_surface);
}

namespace {

// One running-sum pass over rows (or columns when `stride` walks down) of premultiplied pixels.
void boxPass(uint8_t* data, int count, int length, int step, int lineStep, int radius) {
    // A copy of the line is needed because results overwrite the pixels in place, while the
    // sliding sum must still subtract their old values.
    std::vector<uint32_t> line(static_cast<size_t>(length) * 4);
    const int window = radius * 2 + 1;
    for (int l = 0; l < count; ++l) {
        uint8_t* base = data + static_cast<size_t>(l) * lineStep;
        for (int i = 0; i < length; ++i)
            for (int c = 0; c < 4; ++c) line[i * 4 + c] = base[static_cast<size_t>(i) * step + c];
        uint32_t sum[4] = {0, 0, 0, 0};
        // Pixels beyond the ends count as transparent, yet the divisor stays the full window, so
        // opaque edges fade: with radius 1 the end pixel of a solid 255 row becomes 510 / 3 = 170.
        auto at = [&](int i, int c) { return i < 0 || i >= length ? 0u : line[i * 4 + c]; };
        for (int i = -radius; i <= radius; ++i)
            for (int c = 0; c < 4; ++c) sum[c] += at(i, c);
        for (int i = 0; i < length; ++i) {
            for (int c = 0; c < 4; ++c) {
                base[static_cast<size_t>(i) * step + c] =
                    static_cast<uint8_t>((sum[c] + window / 2) / window);
                // Slides the window to pixel i + 1, so the cost per pixel doesn't depend on the
                // radius.
                sum[c] += at(i + radius + 1, c);
                sum[c] -= at(i - radius, c);
            }
        }
    }
}

}  // namespace

// Three box blurs in a row come close to a Gaussian. A radius of 6 gives r = 4, a window of 9
// pixels; r is at least 1, so even a radius of 0 softens a little.
void Canvas::blur(double radius) {
    int r = std::max(1, static_cast<int>(std::lround(radius / 1.7)));
    cairo_surface_flush(m_surface);
    uint8_t* data = cairo_image_surface_get_data(m_surface);
    int stride = cairo_image_surface_get_stride(m_surface);
    for (int pass = 0; pass < 3; ++pass) {
        boxPass(data, m_height, m_width, 4, stride, r);
        boxPass(data, m_width, m_height, stride, 4, r);
    }
    cairo_surface_mark_dirty(m_surface);
}

// Scales all four bytes alike, as premultiplied colour must shrink with its alpha. The factor has
// to lie between 0 and 1, since a larger result might not fit in a byte.
void Canvas::fade(double factor) {
    cairo_surface_flush(m_surface);
    uint8_t* data = cairo_image_surface_get_data(m_surface);
    int stride = cairo_image_surface_get_stride(m_surface);
    for (int y = 0; y < m_height; ++y)
        for (int x = 0; x < m_width * 4; ++x) {
            uint8_t& v = data[static_cast<size_t>(y) * stride + x];
            v = static_cast<uint8_t>(std::lround(v * factor));
        }
    cairo_surface_mark_dirty(m_surface);
}

std::string Canvas::png() const {
    // Written with libpng rather than cairo so every picture keeps its alpha channel, even when it is
    // fully opaque, and the bytes depend on nothing but the pixels.
    cairo_surface_flush(m_surface);
    const unsigned char* data = cairo_image_surface_get_data(m_surface);
    int stride = cairo_image_surface_get_stride(m_surface);
    std::vector<unsigned char> rows(static_cast<size_t>(m_width) * m_height * 4);
    for (int y = 0; y < m_height; ++y) {
        const unsigned char* src = data + static_cast<size_t>(y) * stride;
        unsigned char* dst = rows.data() + static_cast<size_t>(y) * m_width * 4;
        for (int x = 0; x < m_width; ++x) {
            uint32_t v;
            // ARGB32 is a native-endian 32-bit word, so reading it whole puts alpha in the top
            // byte on any machine.
            std::memcpy(&v, src + x * 4, 4);
            uint32_t a = v >> 24;
            // Undoes the premultiplication with rounding: colour 64 at alpha 128 gives (16320 +
            // 64) / 128 = 128. Alpha 0 is handled apart to avoid dividing by zero.
            auto un = [a](uint32_t c) {
                return static_cast<unsigned char>(a == 0 ? 0
                                                         : std::min<uint32_t>(255, (c * 255 + a / 2) / a));
            };
            dst[x * 4 + 0] = un((v >> 16) & 0xFF);
            dst[x * 4 + 1] = un((v >> 8) & 0xFF);
            dst[x * 4 + 2] = un(v & 0xFF);
            dst[x * 4 + 3] = static_cast<unsigned char>(a);
        }
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return {};
    png_infop info = png_create_info_struct(png);
    std::string bytes;
    // libpng reports errors by jumping back to this point, so it must be set before the first
    // write call. Any failure yields an empty string, which callers can test for.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return {};
    }
    auto write = [](png_structp p, png_bytep chunk, png_size_t length) {
        static_cast<std::string*>(png_get_io_ptr(p))->append(reinterpret_cast<const char*>(chunk), length);
    };
    png_set_write_fn(png, &bytes, write, nullptr);
    png_set_IHDR(png, info, static_cast<png_uint_32>(m_width), static_cast<png_uint_32>(m_height), 8,
                 PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int y = 0; y < m_height; ++y) png_write_row(png, rows.data() + static_cast<size_t>(y) * m_width * 4);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return bytes;
}

}  // namespace assetgen
