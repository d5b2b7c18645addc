#pragma once

#include <cairo.h>

#include <memory>
#include <string>

/// The generated resource tree the build writes.
std::string resourcePath(const std::string& relative);
/// The whole file, or false when it cannot be read.
bool readBytes(const std::string& path, std::string& out);

/// A decoded PNG with what its header says about it.
struct Picture {
    std::unique_ptr<cairo_surface_t, void (*)(cairo_surface_t*)> surface{nullptr, cairo_surface_destroy};
    int width = 0;
    int height = 0;
    int bitDepth = 0;
    int colorType = -1;  // 6 is RGBA
    /// Alpha of a pixel, 0..255.
    int alpha(int x, int y) const;
    /// Un-premultiplied red, green and blue of a pixel, 0..255.
    void rgb(int x, int y, int& r, int& g, int& b) const;
};
/// Null surface when the file is missing or does not decode.
Picture loadPicture(const std::string& relative);
