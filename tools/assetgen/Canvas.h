#pragma once

#include <cairo.h>

#include <string>

namespace assetgen {

/// An ARGB picture with its cairo context. Pixels are premultiplied, as cairo keeps them.
class Canvas {
public:
    Canvas(int width, int height);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    int width() const { return m_width; }
    int height() const { return m_height; }
    cairo_t* cr() const { return m_cr; }
    cairo_surface_t* surface() const { return m_surface; }

    /// Box-blurs the whole picture three times, which is close to a gaussian of the given radius.
    void blur(double radius);
    /// Multiplies every pixel's alpha (and premultiplied colour) by `factor`.
    void fade(double factor);
    /// The picture as PNG bytes; empty when cairo fails.
    std::string png() const;

private:
    int m_width;
    int m_height;
    cairo_surface_t* m_surface;
    cairo_t* m_cr;
};

}  // namespace assetgen
