// The four snowman models: five rough piles growing to the body, and the smooth snowman.
//
// Every model shares one geometry so the building scene's layout fits all four: the pile pictures are
// 440 x 400 and the smooth snowman 440 x 660, all standing on their bottom edge (anchor 0.5, 0). The
// smooth snowman's lowest 400 rows are the body of the piles; its head is centred 490 px above the
// bottom, 124 px tall in radius: exactly "snow/P001/head.png" at scale 0.7. A layout that puts the body
// at (x, y) with anchor (0.5, 0) therefore puts the finished head at (x, y + 490).

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>

#include "Kit.h"
#include "Recipes.h"
#include "SnowmanGeometry.h"

namespace assetgen {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr double W = PILE_WIDTH;
constexpr double GROUND = PILE_HEIGHT - 6;  // y of the ground line in pile pictures

// One snowball of a body; `taper` widens it towards the bottom (a pear) when positive.
struct Ball {
    double cx, cy, rx, ry, taper;
    double halfWidth(double y) const { return rx * (1 + taper * (y - cy) / ry); }
    bool inside(double x, double y) const {
        double w = halfWidth(y);
        double dx = (x - cx) / w, dy = (y - cy) / ry;
        return w > 0 && dx * dx + dy * dy <= 1;
    }
    Points outline(double dy = 0) const {
        Points p;
        for (int i = 0; i < 72; ++i) {
            double a = 2 * PI * i / 72;
            double y = cy + ry * std::sin(a);
            p.push_back({cx + halfWidth(y) * std::cos(a), y + dy});
        }
        return p;
    }
};

struct Model {
    std::vector<Ball> balls;  // bottom first, in pile coordinates
};

// Heights are measured from the ground line; the tops reach about 390 px so the head overlaps them.
const Model MODELS[4] = {
    {{{W / 2, GROUND - 194, 186, 194, 0.06}}},
    {{{W / 2, GROUND - 124, 190, 124, 0.05}, {W / 2, GROUND - 300, 140, 90, 0.04}}},
    {{{W / 2, GROUND - 190, 180, 190, 0.18}}},
    {{{W / 2, GROUND - 194, 150, 194, 0.16}}},
};

// The outline of a pile: a rough dome on the ground that turns into the model's body as `shape` goes
// from 0 to 1; both are scaled about the ground centre by (sx, sy).
Points bodyOutline(const Model& m, double sx, double sy, double shape, double rough, uint64_t seed) {
    double top = GROUND;
    double half = 0;
    for (const auto& b : m.balls) {
        top = std::min(top, b.cy - b.ry);
        half = std::max(half, b.rx * (1 + std::max(0.0, b.taper)));
    }
    auto inBody = [&](double x, double y) {
        double ux = W / 2 + (x - W / 2) / sx;
        double uy = GROUND + (y - GROUND) / sy;
        for (const auto& b : m.balls)
            if (b.inside(ux, uy)) return true;
        return false;
    };
    double domeW = half * sx * 1.08, domeH = (GROUND - top) * sy;
    auto inDome = [&](double x, double y) {
        double dx = (x - W / 2) / domeW, dy = (GROUND - y) / domeH;
        return y <= GROUND && dx * dx + dy * dy <= 1;
    };
    double cy = GROUND - domeH * 0.42;
    auto reach = [&](double a, const std::function<bool(double, double)>& inside) {
        double r = 320;
        while (r > 1 && !inside(W / 2 + std::cos(a) * r, cy + std::sin(a) * r)) r -= 0.5;
        return r;
    };
    Rng rng(seed);
    double ph1 = rng.range(0, 2 * PI), ph2 = rng.range(0, 2 * PI);
    const int n = 80;
    Points pts;
    for (int i = 0; i < n; ++i) {
        double a = 2 * PI * i / n;
        double r = (1 - shape) * reach(a, inDome) + shape * reach(a, inBody);
        double wobble = std::sin(6 * a + ph1) * 0.5 + std::sin(11 * a + ph2) * 0.3 + rng.signedUnit() * 0.35;
        double rr = r * (1 + rough * wobble);
        double x = W / 2 + std::cos(a) * rr;
        double y = cy + std::sin(a) * rr;
        // Piled snow sits flat on the ground.
        if (y > GROUND) y = GROUND;
        pts.push_back({std::clamp(x, 5.0, W - 5.0), std::max(y, 5.0)});
    }
    return pts;
}

void drawPile(Canvas& c, int model, int stage) {
    const Model& m = MODELS[model];
    double t = stage / 5.0;
    double sx = 0.38 + 0.62 * t;
    double sy = 0.18 + 0.82 * t;
    uint64_t seed = 1000u + static_cast<uint64_t>(model) * 10u + static_cast<uint64_t>(stage);
    Points body = bodyOutline(m, sx, sy, std::pow(t, 1.6), 0.05 - 0.012 * t, seed);
    Box b{1e9, 1e9, -1e9, -1e9};
    for (auto& p : body) {
        b.x1 = std::min(b.x1, p.first);
        b.x2 = std::max(b.x2, p.first);
        b.y1 = std::min(b.y1, p.second);
    }
    Rng rng(seed * 7);
    paintSnow(c, body, 5, 3 + stage, seed * 13);
    // A few creases across the pile make it read as heaped-up snow rather than a ball.
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_new_path(cr);
    smoothClosedPath(cr, body);
    cairo_clip(cr);
    cairo_set_line_width(cr, 3.5);
    setColor(cr, pal::SNOW_DEEP, 0.8);
    for (int i = 0; i < 3 + stage; ++i) {
        double y = b.y1 + (GROUND - b.y1) * rng.range(0.3, 0.85);
        double x = W / 2 + (b.x2 - b.x1) * rng.range(-0.32, 0.32);
        double l = (b.x2 - b.x1) * rng.range(0.07, 0.14);
        cairo_new_path(cr);
        cairo_move_to(cr, x - l, y);
        cairo_curve_to(cr, x - l * 0.3, y + l * 0.28, x + l * 0.3, y + l * 0.28, x + l, y);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void drawSmooth(Canvas& c, int model) {
    const Model& m = MODELS[model];
    const double dy = SNOW_HEIGHT - PILE_HEIGHT;
    cairo_t* cr = c.cr();
    uint64_t seed = 2000u + static_cast<uint64_t>(model);
    for (size_t i = 0; i < m.balls.size(); ++i) {
        Points p = m.balls[i].outline(dy);
        if (i > 0) {
            // Each upper ball casts a soft shadow onto the one below it.
            Points below = m.balls[i - 1].outline(dy);
            cairo_save(cr);
            cairo_new_path(cr);
            smoothClosedPath(cr, below);
            cairo_clip(cr);
            dropShadow(
                c, [&p](cairo_t* k) { smoothClosedPath(k, p); }, 6, 12, 12, 0.28);
            cairo_restore(cr);
        }
        paintSnow(c, p, 5, 0, seed + i);
    }
    Ball head{W / 2, SNOW_HEIGHT - HEAD_ABOVE_GROUND, HEAD_RADIUS_X, HEAD_RADIUS_Y, 0};
    Points hp = head.outline();
    Points top = m.balls.back().outline(dy);
    cairo_save(cr);
    cairo_new_path(cr);
    smoothClosedPath(cr, top);
    cairo_clip(cr);
    dropShadow(
        c, [&hp](cairo_t* k) { smoothClosedPath(k, hp); }, 6, 12, 12, 0.28);
    cairo_restore(cr);
    paintSnow(c, hp, 5, 0, seed + 9);
}

}  // namespace

void drawSmoothSnowman(Canvas& canvas, int model) { drawSmooth(canvas, model); }

void addSnowmanModels(AssetList& out) {
    for (int model = 0; model < 4; ++model) {
        std::string folder = "snow/model" + std::to_string(model + 1) + "/";
        for (int stage = 1; stage <= 5; ++stage) {
            char name[16];
            std::snprintf(name, sizeof name, "%03d.png", stage);
            out.push_back(picture(folder + name, PILE_WIDTH, PILE_HEIGHT,
                                  [model, stage](Canvas& c) { drawPile(c, model, stage); }));
        }
        out.push_back(picture(folder + "snow.png", PILE_WIDTH, SNOW_HEIGHT,
                              [model](Canvas& c) { drawSmooth(c, model); }));
    }
}

}  // namespace assetgen
