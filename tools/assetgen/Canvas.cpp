#include "Canvas.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace assetgen {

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
    std::vector<uint32_t> line(static_cast<size_t>(length) * 4);
    const int window = radius * 2 + 1;
    for (int l = 0; l < count; ++l) {
        uint8_t* base = data + static_cast<size_t>(l) * lineStep;
        for (int i = 0; i < length; ++i)
            for (int c = 0; c < 4; ++c) line[i * 4 + c] = base[static_cast<size_t>(i) * step + c];
        uint32_t sum[4] = {0, 0, 0, 0};
        auto at = [&](int i, int c) { return i < 0 || i >= length ? 0u : line[i * 4 + c]; };
        for (int i = -radius; i <= radius; ++i)
            for (int c = 0; c < 4; ++c) sum[c] += at(i, c);
        for (int i = 0; i < length; ++i) {
            for (int c = 0; c < 4; ++c) {
                base[static_cast<size_t>(i) * step + c] =
                    static_cast<uint8_t>((sum[c] + window / 2) / window);
                sum[c] += at(i + radius + 1, c);
                sum[c] -= at(i - radius, c);
            }
        }
    }
}

}  // namespace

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
    std::string bytes;
    auto writer = [](void* closure, const unsigned char* data, unsigned int length) {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    };
    cairo_surface_flush(m_surface);
    if (cairo_surface_write_to_png_stream(m_surface, writer, &bytes) != CAIRO_STATUS_SUCCESS) return {};
    return bytes;
}

}  // namespace assetgen
