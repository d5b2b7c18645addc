/*
 * Names each decoration's files and registers two pictures from one drawing function. The
 * thumbnail's recipe first runs the drawing on a scratch canvas to find the area it covers, then
 * runs it again, scaled and centred on that area. The drawing must therefore give the same result
 * on every run.
 */
#include "DecorationCatalogue.h"
#include "Paint.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace assetgen {

const char* const DECORATION_CATEGORIES[9] = {"eye",   "nose",  "mouse", "scarf", "hand",
                                              "cloth", "adorn", "item",  "hat"};

std::string decorationPath(const std::string& category, int number, bool thumbnail) {
    char name[16];
    std::snprintf(name, sizeof name, "%03d.png", number);
    return "snow/P006/" + category + "/" + category + (thumbnail ? "Thumb/" : "/") + name;
}

namespace {

// The box of the pixels the drawing covers, in the full picture's frame.
Box coveredBox(int width, int height, const DecorationFn& draw) {
    Canvas probe(width, height);
    draw(probe);
    cairo_surface_flush(probe.surface());
    const unsigned char* data = cairo_image_surface_get_data(probe.surface());
    int stride = cairo_image_surface_get_stride(probe.surface());
    int x1 = width, y1 = height, x2 = -1, y2 = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (data[static_cast<size_t>(y) * stride + x * 4 + 3] > 24) {
                x1 = std::min(x1, x);
                x2 = std::max(x2, x);
                y1 = std::min(y1, y);
                y2 = std::max(y2, y);
            }
    // A drawing that leaves no pixel above the alpha threshold counts as filling its frame, which
    // avoids a box without area. Otherwise the far edges get one added, since x2 and y2 are the
    // last covered pixels.
    if (x2 < 0) return {0, 0, static_cast<double>(width), static_cast<double>(height)};
    return {static_cast<double>(x1), static_cast<double>(y1), x2 + 1.0, y2 + 1.0};
}

}  // namespace

void addDecoration(AssetList& out, const std::string& category, int number, int width, int height,
                   DecorationFn draw) {
    // Registered while `draw` still holds the function; the thumbnail's capture then moves it
    // away.
    out.push_back(picture(decorationPath(category, number, false), width, height, draw));
    out.push_back(picture(decorationPath(category, number, true), THUMBNAIL_SIZE, THUMBNAIL_SIZE,
                          [width, height, draw = std::move(draw)](Canvas& c) {
                              Box b = coveredBox(width, height, draw);
                              // Small pictures grow to fill the slot, but not so far that their lines
                              // turn into bars.
                              const double room = THUMBNAIL_SIZE - 14.0;
                              // With 86 pixels of room, a 200 x 100 box gets 0.43, while a 20 x 20
                              // one is held at 2.2 and covers 44 pixels.
                              double scale = std::min({room / b.w(), room / b.h(), 2.2});
                              cairo_t* cr = c.cr();
                              // Cairo applies these in reverse: the box's centre goes to the
                              // origin, is scaled there, then lands in the middle of the slot.
                              cairo_translate(cr, THUMBNAIL_SIZE * 0.5, THUMBNAIL_SIZE * 0.5);
                              cairo_scale(cr, scale, scale);
                              cairo_translate(cr, -b.cx(), -b.cy());
                              draw(c);
                          }));
}

}  // namespace assetgen
