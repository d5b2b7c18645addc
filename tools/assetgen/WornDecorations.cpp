// The decorations the snowman wears at its fixed points: hats, scarves, arms and clothes. Each has a
// full picture on its category's shared canvas and a thumbnail for the decoration list, the same
// drawing shrunk onto a 100 x 100 square.

#include <algorithm>
#include <cmath>
#include <memory>

#include "DecorationCatalogue.h"
#include "Recipes.h"
#include "WornDecorations.h"

namespace assetgen {

namespace {

// Turns the four categories of worn pieces into entries of an asset list and supplies the drawing
// steps their recipes share. Each piece gives two entries, whose callbacks run the recipe on a
// scratch canvas, add a shadow and either keep the full size or measure the visible pixels and
// shrink them. The pattern helpers clip to a path supplied by the caller and restore the context
// afterwards. Other helpers may leave a changed colour or line width behind, so callers set their
// own before drawing.
constexpr double PI = 3.14159265358979323846;
constexpr double THUMB_FILL = 88;  // the icon's longer side, leaving room for the ×1.2 touch growth

// The piece with a soft shadow of its own outline below and to the right, as the building scene's
// pieces have.
void drawWithShadow(Canvas& c, const WornPiece& piece) {
    Canvas item(c.width(), c.height());
    piece.draw(item);
    Canvas shade(c.width(), c.height());
    setColor(shade.cr(), pal::INK);
    // Masking pours the ink colour through the piece's alpha, giving a flat silhouette to blur. It
    // is then painted 3 px right and 6 px down at 22 percent, before the piece itself.
    cairo_mask_surface(shade.cr(), item.surface(), 0, 0);
    shade.blur(5);
    cairo_t* cr = c.cr();
    cairo_set_source_surface(cr, shade.surface(), 3, 6);
    cairo_paint_with_alpha(cr, 0.22);
    cairo_set_source_surface(cr, item.surface(), 0, 0);
    cairo_paint(cr);
}

// The box of the pixels that show, in canvas pixels; empty (x1 > x2) when none does.
Box opaqueBox(cairo_surface_t* s) {
    // Cairo may hold back drawing, so the surface is flushed before its memory is read directly.
    // The reading below assumes 32-bit pixels with alpha in the top byte.
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    Box b{1e9, 1e9, -1e9, -1e9};
    for (int y = 0; y < h; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x)
            if ((row[x] >> 24) > 16) {
                b.x1 = std::min(b.x1, double(x));
                b.x2 = std::max(b.x2, double(x + 1));
                b.y1 = std::min(b.y1, double(y));
                b.y2 = std::max(b.y2, double(y + 1));
            }
    }
    return b;
}

// The finished full picture, shadow and all, shrunk to fit the thumbnail and centred on it (the shared
// decoration helper redraws instead, which the canvas-sized shadow does not allow). A pair shows the
// piece beside its mirror image, as the two arms it puts on.
void drawThumbnail(Canvas& thumb, const WornCategory& cat, const WornPiece& piece) {
    Canvas full(cat.width, cat.height);
    drawWithShadow(full, piece);
    Box b = opaqueBox(full.surface());
    // A piece with no visible pixels leaves the thumbnail blank; going on would compute a scale
    // from an inverted box.
    if (b.x1 >= b.x2) return;
    double gap = piece.pair ? b.w() * 0.08 : 0;
    double w = piece.pair ? b.w() * 2 + gap : b.w();
    // The tighter side decides. A single piece of 200 x 150 gets 0.44 and becomes 88 x 66; as a
    // pair it is 416 wide with its 16 px gap, and the scale falls to about 0.21.
    double scale = std::min(THUMB_FILL / w, THUMB_FILL / b.h());
    cairo_t* cr = thumb.cr();
    cairo_translate(cr, (THUMBNAIL_SIZE - w * scale) * 0.5, (THUMBNAIL_SIZE - b.h() * scale) * 0.5);
    cairo_scale(cr, scale, scale);
    for (int copy = 0; copy < (piece.pair ? 2 : 1); ++copy) {
        cairo_save(cr);
        if (copy == 1) {
            // Moving to the far edge and flipping x maps the piece's 0 to b.w() onto w down to
            // b.w() + gap, so the mirror image fills the right half.
            cairo_translate(cr, w, 0);
            cairo_scale(cr, -1, 1);
        }
        // The source is set after the flip because Cairo fixes a pattern to the transformation in
        // force at that moment. The filter belongs to this new pattern, so it has to be chosen
        // again for each copy.
        cairo_set_source_surface(cr, full.surface(), -b.x1, -b.y1);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_rectangle(cr, 0, 0, b.w(), b.h());
        cairo_fill(cr);
        cairo_restore(cr);
    }
}

}  // namespace

void addWornDecorations(AssetList& out) {
    for (WornCategory cat : {wornHats(), wornScarves(), wornArms(), wornClothes()}) {
        // The callbacks run later than this loop, so they share ownership of the category and keep
        // its recipes alive. The index is captured by value for the same reason.
        auto shared = std::make_shared<WornCategory>(std::move(cat));
        for (size_t i = 0; i < shared->pieces.size(); ++i) {
            const int number = static_cast<int>(i) + 1;
            out.push_back(picture(decorationPath(shared->name, number, false), shared->width, shared->height,
                                  [shared, i](Canvas& c) { drawWithShadow(c, shared->pieces[i]); }));
            out.push_back(picture(decorationPath(shared->name, number, true), THUMBNAIL_SIZE, THUMBNAIL_SIZE,
                                  [shared, i](Canvas& c) { drawThumbnail(c, *shared, shared->pieces[i]); }));
        }
    }
}

void part(cairo_t* cr, const PathFn& path, Rgb fill, double gloss) {
    Look look{fill};
    look.outline = worn::LINE;
    look.gloss = gloss;
    paintShape(cr, path, look);
}

void stripes(cairo_t* cr, const PathFn& clip, Rgb color, double spacing, double width, double angle,
             double alpha) {
    Box b = pathBox(cr, clip);
    // The box's diagonal reaches every corner from the centre at any angle: a 30 x 40 box gives
    // 50. Stripes are counted from -reach, so their position shifts with the size of the clip. The
    // spacing must be above zero or the loop would not end.
    double reach = std::hypot(b.w(), b.h());
    cairo_save(cr);
    cairo_new_path(cr);
    clip(cr);
    cairo_clip(cr);
    // The clip is set before moving and turning the axes, so only the stripes rotate and the shape
    // stays put.
    cairo_translate(cr, b.cx(), b.cy());
    cairo_rotate(cr, angle);
    setColor(cr, color, alpha);
    for (double y = -reach; y <= reach; y += spacing) {
        cairo_rectangle(cr, -reach, y - width * 0.5, reach * 2, width);
    }
    // All stripes are filled as one path, so a half-clear colour stays even where wide stripes
    // overlap.
    cairo_fill(cr);
    cairo_restore(cr);
}

void dots(cairo_t* cr, const PathFn& clip, Rgb color, double step, double radius) {
    Box b = pathBox(cr, clip);
    cairo_save(cr);
    cairo_new_path(cr);
    clip(cr);
    cairo_clip(cr);
    setColor(cr, color);
    int row = 0;
    // Both loops run up to a step past the box, so dots cut by the far edges are still drawn. The
    // step must be positive.
    for (double y = b.y1 + step * 0.5; y < b.y2 + step; y += step, ++row)
        for (double x = b.x1 + (row % 2 ? step * 0.5 : 0); x < b.x2 + step; x += step) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, x, y, radius, 0, 2 * PI);
        }
    cairo_fill(cr);
    cairo_restore(cr);
}

void knit(cairo_t* cr, const PathFn& clip, Rgb color, double step) {
    Box b = pathBox(cr, clip);
    cairo_save(cr);
    cairo_new_path(cr);
    clip(cr);
    cairo_clip(cr);
    cairo_set_line_width(cr, std::max(1.5, step * 0.16));
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    setColor(cr, color, 0.55);
    // For a step of 14 the rows are 11.2 px apart and each V is 8.4 px wide and 4.9 px high. A
    // single stroke at the end keeps the translucent colour from building up where stitches touch.
    for (double y = b.y1 + step * 0.4; y < b.y2; y += step * 0.8)
        for (double x = b.x1; x < b.x2; x += step) {
            cairo_move_to(cr, x - step * 0.3, y - step * 0.2);
            cairo_line_to(cr, x, y + step * 0.15);
            cairo_line_to(cr, x + step * 0.3, y - step * 0.2);
        }
    cairo_stroke(cr);
    cairo_restore(cr);
}

void button(cairo_t* cr, double x, double y, double r, Rgb color) {
    Look look{color};
    // Small buttons get a thinner line so the ink does not swallow them: radius 8 gives 2.8 px,
    // and the full 4.5 px starts near radius 13.
    look.outline = std::min(worn::LINE, r * 0.35);
    look.gloss = 0.5;
    paintShape(
        cr, [=](cairo_t* c) { ellipsePath(c, x, y, r, r); }, look);
    setColor(cr, darker(color, 0.6));
    cairo_new_path(cr);
    ellipsePath(cr, x - r * 0.3, y, r * 0.16, r * 0.16);
    ellipsePath(cr, x + r * 0.3, y, r * 0.16, r * 0.16);
    cairo_fill(cr);
}

void pompom(cairo_t* cr, double x, double y, double r, Rgb color, uint64_t seed) {
    Points p = blobPoints(x, y, r, r, 22, 0.1, seed);
    // Zig-zag the outline so the ball reads as fluff rather than a smooth ball.
    for (size_t i = 0; i < p.size(); i += 2) {
        p[i].first = x + (p[i].first - x) * 1.1;
        p[i].second = y + (p[i].second - y) * 1.1;
    }
    Look look{color};
    look.outline = worn::LINE;
    look.rim = 0.3;
    paintShape(
        cr, [&p](cairo_t* c) { smoothClosedPath(c, p); }, look);
    Rng rng(seed);
    cairo_set_line_width(cr, 2);
    setColor(cr, darker(color, 0.3), 0.5);
    for (int i = 0; i < 7; ++i) {
        // The angle is drawn from the generator before the distance; swapping the two would
        // rearrange the strands for the same seed.
        double a = rng.range(0, 2 * PI), d = rng.range(0.2, 0.7) * r;
        double px = x + std::cos(a) * d, py = y + std::sin(a) * d;
        cairo_new_path(cr);
        cairo_move_to(cr, px - r * 0.1, py);
        cairo_line_to(cr, px + r * 0.1, py + r * 0.05);
        cairo_stroke(cr);
    }
}

void flower(cairo_t* cr, double x, double y, double r, Rgb petals, Rgb middle) {
    Look look{petals};
    look.outline = std::min(worn::LINE, r * 0.2);
    look.rim = 0.15;
    auto shape = [=](cairo_t* c) {
        for (int i = 0; i < 5; ++i) {
            double a = -PI / 2 + 2 * PI * i / 5;
            // Petal centres lie at 0.55 r with a radius of 0.45 r, so the tips end exactly at r.
            // The first points straight up and the rest follow at 72 degrees.
            ellipsePath(c, x + std::cos(a) * r * 0.55, y + std::sin(a) * r * 0.55, r * 0.45, r * 0.45);
        }
    };
    // Inking all petals at double width before shading leaves a line only around the outside; the
    // fill hides the ink where petals overlap.
    strokeInk(cr, shape, look.outline * 2);
    look.outline = 0;
    shadeShape(cr, shape, look);
    Look mid{middle};
    mid.outline = std::min(worn::LINE, r * 0.16);
    mid.gloss = 0.4;
    paintShape(
        cr, [=](cairo_t* c) { ellipsePath(c, x, y, r * 0.32, r * 0.32); }, mid);
}

void inkLine(cairo_t* cr, const Points& points, double width, Rgb color, double alpha) {
    if (points.size() < 2) return;
    strokeInk(
        cr,
        [&points](cairo_t* c) {
            cairo_move_to(c, points[0].first, points[0].second);
            // Three points make a curve with the middle one as both controls, so it is pulled
            // towards that point without touching it. Two points, or four and more, give straight
            // segments, so adding a fourth point to a bend turns it into corners.
            if (points.size() == 3)
                cairo_curve_to(c, points[1].first, points[1].second, points[1].first, points[1].second,
                               points[2].first, points[2].second);
            else
                for (size_t i = 1; i < points.size(); ++i)
                    cairo_line_to(c, points[i].first, points[i].second);
        },
        width, color, alpha);
}

}  // namespace assetgen
