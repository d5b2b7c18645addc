#pragma once

#include <cstdint>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"

namespace engine {
class Image;
}

/// Stateless operations on an RGBA image in memory: single pixels, border colours with a tolerance,
/// a scan-line flood fill bounded by them, and straight ↔ premultiplied alpha. Pixel (x, y) is at index
/// x + y·width; coordinates must lie inside the image unless said otherwise.
class ZKGraphics {
public:
    ZKGraphics() = delete;

    static void setPointColor(engine::Image* image, int x, int y, const engine::Color4B& color);
    static void setImagePointColor(engine::Image* image, int x, int y, const engine::Color4B& color);
    /// The pixel's four bytes as one value, red in the lowest byte.
    static uint32_t getPointColor(const engine::Image* image, int x, int y);
    static uint32_t getImagePointColor(const engine::Image* image, int x, int y);
    static void getPointColor(const engine::Image* image, int x, int y, engine::Color4B& out);
    static void getImagePointColor(const engine::Image* image, int x, int y, engine::Color4B& out);

    /// True when some border differs from `color` by at most `tolerance`, summed over the four channels.
    static bool ccc4BEqual(const engine::Color4B& color, const std::vector<engine::Color4B>& borders,
                           int tolerance);

    /// Fills the area around `seed` (moved onto the image when outside it) up to the border pixels. The
    /// first and last columns stay unpainted, and the first and last rows outside the seed's own row.
    /// Nothing happens on an empty image.
    static void fillColor(engine::Image* image, const engine::Vec2& seed, const engine::Color4B& fill,
                          const std::vector<engine::Color4B>& borders, int tolerance);
    static void fillColor(engine::Image* image, const engine::Vec2& seed, const engine::Color4B& fill,
                          const engine::Color4B& border, int tolerance);

    /// Paints the row from `point` rightward (the point included) or leftward (from its left
    /// neighbour), stopping before a border pixel and before the last or first column; returns how
    /// many pixels it painted. Pixels already of the fill colour are painted again.
    static int fillLine(engine::Image* image, const engine::Vec2& point, const engine::Color4B& fill,
                        const std::vector<engine::Color4B>& borders, bool leftward, int tolerance);
    /// Pushes one seed for each run of unpainted pixels (neither the fill colour nor a border) of row
    /// y within [xLeft, xRight]: the pixel right of the run, or the run's last pixel at xRight. Rows
    /// 0 and height − 1 get no seeds.
    static void searchNewSeed(engine::Image* image, std::vector<engine::Vec2>& stack, int xLeft, int xRight,
                              int y, const engine::Color4B& fill, const std::vector<engine::Color4B>& borders,
                              int tolerance);

    /// Straight to premultiplied alpha: each colour channel times alpha / 255, truncated.
    static void blendAlpha(engine::Image* image);
    /// Premultiplied to straight alpha: each colour channel divided by alpha / 255, truncated and at
    /// most 255. Pixels with alpha 0 keep their bytes.
    static void unblendAlpha(engine::Image* image);
};
