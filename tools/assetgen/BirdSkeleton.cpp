// The home scene's bird: a round winter robin about 120 x 80 points, cut into parts for the skeleton
// runtime. Every part is drawn once in "art space" (points, y down, origin at the root bone, the
// bird facing right) and then packed onto one page at twice its size, so the bird stays sharp when
// the home scene scales it up. The atlas text and the skeleton file are written from the same table,
// so a part moved here moves everywhere. The viewer's branch comes along.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "Kit.h"
#include "Recipes.h"

namespace assetgen {

namespace {

constexpr double PI = 3.14159265358979323846;
constexpr int DENSITY = 2;  // page pixels per point
constexpr int PAGE_W = 512, PAGE_H = 256, GAP = 4;
constexpr const char* DIR = "welcome/bird/";

const Rgb FEATHER = hex(0x9A7257);  // warm brown back
const Rgb FEATHER_DARK = hex(0x765440);
const Rgb BREAST = hex(0xF2783C);
const Rgb BELLY = pal::CREAM;
const Rgb BEAK = pal::GOLD;
const Rgb LEGS = hex(0xE59A57);

/// One region of the page and the attachment that shows it. The centre and size are in art space.
struct Part {
    const char* name;
    const char* slot;
    double cx, cy, w, h;
    std::function<void(cairo_t*)> draw;
};

void bodyPart(cairo_t* cr) {
    auto body = [](cairo_t* c) { ellipsePath(c, -2, 4, 36, 29); };
    Look back{FEATHER};
    back.outline = 0;
    back.gloss = 0.25;
    shadeShape(cr, body, back);
    cairo_save(cr);
    cairo_new_path(cr);
    body(cr);
    cairo_clip(cr);
    Look breast{BREAST};
    breast.outline = 0;
    breast.gloss = 0.3;
    shadeShape(
        cr, [](cairo_t* c) { ellipsePath(c, 16, 6, 26, 24); }, breast);
    Look belly{BELLY};
    belly.outline = 0;
    belly.shade = 0.15;
    shadeShape(
        cr, [](cairo_t* c) { ellipsePath(c, 6, 30, 24, 12); }, belly);
    cairo_restore(cr);
    strokeInk(cr, body, 2.2);
}

void headPart(cairo_t* cr) {
    // The beak first, so the head's outline covers its root.
    auto beak = [](cairo_t* c) {
        cairo_move_to(c, 40, -25);
        cairo_curve_to(c, 47, -24, 53, -21, 55, -18);
        cairo_curve_to(c, 51, -15, 46, -13, 40, -12);
        cairo_close_path(c);
    };
    Look beakLook{BEAK};
    beakLook.outline = 2.0;
    beakLook.gloss = 0.4;
    paintShape(cr, beak, beakLook);
    auto head = [](cairo_t* c) { ellipsePath(c, 22, -18, 23, 22); };
    Look crown{FEATHER};
    crown.outline = 0;
    crown.gloss = 0.35;
    shadeShape(cr, head, crown);
    cairo_save(cr);
    cairo_new_path(cr);
    head(cr);
    cairo_clip(cr);
    Look face{BREAST};
    face.outline = 0;
    face.shade = 0.2;
    shadeShape(
        cr, [](cairo_t* c) { ellipsePath(c, 34, -6, 20, 16); }, face);
    setColor(cr, pal::PINK, 0.55);
    cairo_new_path(cr);
    ellipsePath(cr, 33, -9, 5, 3.2);
    cairo_fill(cr);
    cairo_restore(cr);
    strokeInk(cr, head, 2.2);
    // A little crest tuft on top.
    Look tuft{FEATHER};
    tuft.outline = 2.0;
    paintShape(
        cr,
        [](cairo_t* c) {
            cairo_move_to(c, 13, -37);
            cairo_curve_to(c, 12, -43, 16, -46, 21, -45);
            cairo_curve_to(c, 18, -43, 18, -41, 21, -39.5);
            cairo_close_path(c);
        },
        tuft);
}

void eyeOpen(cairo_t* cr) {
    setColor(cr, pal::INK);
    cairo_new_path(cr);
    ellipsePath(cr, 30, -22, 4.6, 5.2);
    cairo_fill(cr);
    setColor(cr, pal::WHITE);
    cairo_new_path(cr);
    ellipsePath(cr, 28.6, -23.8, 1.7, 1.7);
    cairo_fill(cr);
    cairo_new_path(cr);
    ellipsePath(cr, 31.4, -20.2, 0.8, 0.8);
    cairo_fill(cr);
}

void eyeShut(cairo_t* cr) {
    // A happy closed eye: an arch with a lash at each end.
    setColor(cr, pal::INK);
    cairo_set_line_width(cr, 1.9);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_new_path(cr);
    cairo_arc(cr, 30, -19, 4.6, 1.1 * PI, 1.9 * PI);
    cairo_stroke(cr);
}

void eyeDizzy(cairo_t* cr) {
    setColor(cr, pal::INK);
    cairo_set_line_width(cr, 1.4);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_new_path(cr);
    for (int i = 0; i <= 48; ++i) {
        double a = i / 48.0 * 4.5 * PI, r = 0.3 + 5.0 * i / 48.0;
        double x = 30 + r * std::cos(a), y = -22 + r * std::sin(a);
        if (i == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
    cairo_stroke(cr);
}

/// A wing lying along the body from the shoulder back to the tip, the long feathers drawn in.
void wing(cairo_t* cr, double sx, double sy, double tx, double ty, double thickness, Rgb color) {
    const double dx = tx - sx, dy = ty - sy, len = std::hypot(dx, dy);
    const double nx = -dy / len, ny = dx / len;
    auto at = [&](double t, double n) {
        return std::make_pair(sx + dx * t + nx * n * thickness, sy + dy * t + ny * n * thickness);
    };
    const Points outline = {at(0, -0.5),  at(0.35, -0.55), at(0.75, -0.3), at(1, 0),
                            at(0.7, 0.3), at(0.35, 0.5),   at(0.05, 0.45)};
    auto shape = [&](cairo_t* c) { smoothClosedPath(c, outline); };
    Look look{color};
    look.outline = 2.2;
    look.gloss = 0.3;
    paintShape(cr, shape, look);
    cairo_save(cr);
    cairo_new_path(cr);
    shape(cr);
    cairo_clip(cr);
    setColor(cr, darker(color, 0.35), 0.75);
    cairo_set_line_width(cr, 1.3);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (double n : {-0.2, 0.02, 0.24}) {
        auto [x1, y1] = at(0.5, n);
        auto [x2, y2] = at(0.88, n * 0.35);
        cairo_new_path(cr);
        cairo_move_to(cr, x1, y1);
        cairo_line_to(cr, x2, y2);
        cairo_stroke(cr);
    }
    cairo_restore(cr);
}

void tailPart(cairo_t* cr) {
    // Three feathers fanning out to the left and a little up.
    const double angles[] = {-0.32, -0.08, 0.16};
    for (int i = 0; i < 3; ++i) {
        const double a = PI + angles[i];
        const double x2 = -30 + 28 * std::cos(a), y2 = 10 + 28 * std::sin(a) - 8;
        Look look{i == 1 ? FEATHER : FEATHER_DARK};
        look.outline = 2.0;
        paintShape(
            cr, [&](cairo_t* c) { capsulePath(c, -28, 10, x2, y2, 5.5); }, look);
    }
}

void feetPart(cairo_t* cr) {
    for (double x : {-2.0, 12.0}) {
        auto foot = [x](cairo_t* c) {
            capsulePath(c, x, 28, x, 35, 1.8);
            capsulePath(c, x - 6, 36, x + 5, 36, 1.6);
            capsulePath(c, x, 35, x + 7, 33.5, 1.5);
        };
        strokeInk(cr, foot, 2.8);
        Look look{LEGS};
        look.outline = 0;
        shadeShape(cr, foot, look);
    }
}

void splatPart(cairo_t* cr) {
    // A dollop of snow sitting on the crown, two drips running down its sides: one outline round
    // the lot, then the snow over it.
    const Points blob = blobPoints(20, -41, 19, 8, 14, 0.14, 41);
    std::vector<PathFn> pieces = {
        [&blob](cairo_t* c) { smoothClosedPath(c, blob); },
        [](cairo_t* c) { ellipsePath(c, 8, -35.5, 3.4, 4.2); },
        [](cairo_t* c) { ellipsePath(c, 31, -35, 2.6, 3.2); },
    };
    for (const PathFn& piece : pieces) strokeInk(cr, piece, 4.0);
    Look snow = snowLook(0);
    for (const PathFn& piece : pieces) shadeShape(cr, piece, snow);
    Rng rng(7);
    snowTexture(cr, pieces[0], rng, 0.5, 0.5);
}

void starsPart(cairo_t* cr) {
    // Four stars on a faint ring, spun round above the head while the bird is dizzy.
    setColor(cr, pal::YELLOW, 0.45);
    cairo_set_line_width(cr, 1.2);
    cairo_new_path(cr);
    ellipsePath(cr, 22, -60, 15, 15);
    cairo_stroke(cr);
    for (int i = 0; i < 4; ++i) {
        const double a = i * PI / 2 + 0.3;
        const double x = 22 + 15 * std::cos(a), y = -60 + 15 * std::sin(a);
        Look look{i % 2 ? pal::YELLOW : pal::GOLD};
        look.outline = 1.5;
        look.gloss = 0.4;
        paintShape(
            cr, [&](cairo_t* c) { starPath(c, x, y, 6.0, 2.8, 5, -PI / 2 + a, 0.25); }, look);
    }
}

/// The parts, back to front: the slots' draw order.
std::vector<Part> parts() {
    return {
        {"wing_l", "wing_l", -7, -8, 46, 26,
         [](cairo_t* cr) { wing(cr, 12, -12, -26, -10, 16, FEATHER_DARK); }},
        {"tail", "tail", -43, 4, 46, 32, tailPart},
        {"feet", "feet", 5, 33, 32, 14, feetPart},
        {"body", "body", -2, 4, 78, 64, bodyPart},
        {"wing_r", "wing_r", -9, 5, 50, 32, [](cairo_t* cr) { wing(cr, 12, -2, -30, 14, 20, FEATHER); }},
        {"head", "head", 26.5, -20, 62, 56, headPart},
        {"eye", "eye", 30, -22, 14, 14, eyeOpen},
        {"eye_shut", "eye", 30, -22, 14, 14, eyeShut},
        {"eye_dizzy", "eye", 30, -22, 14, 14, eyeDizzy},
        {"splat", "splat", 20, -42, 48, 30, splatPart},
        {"stars", "stars", 22, -60, 46, 46, starsPart},
    };
}

/// Where each part sits on the page, in pixels: shelves filled left to right, tallest first.
struct Placed {
    Part part;
    int x, y, w, h;
};
std::vector<Placed> pack(std::vector<Part> list) {
    std::vector<Placed> out;
    for (auto& p : list)
        out.push_back({p, 0, 0, int(std::ceil(p.w * DENSITY)), int(std::ceil(p.h * DENSITY))});
    std::vector<Placed*> order;
    for (auto& p : out) order.push_back(&p);
    std::stable_sort(order.begin(), order.end(), [](Placed* a, Placed* b) { return a->h > b->h; });
    int x = 0, y = 0, shelf = 0;
    for (Placed* p : order) {
        if (x + p->w > PAGE_W) {
            x = 0;
            y += shelf + GAP;
            shelf = 0;
        }
        p->x = x;
        p->y = y;
        x += p->w + GAP;
        shelf = std::max(shelf, p->h);
    }
    return out;
}

void drawPage(Canvas& canvas) {
    cairo_t* cr = canvas.cr();
    for (const Placed& p : pack(parts())) {
        cairo_save(cr);
        cairo_rectangle(cr, p.x, p.y, p.w, p.h);
        cairo_clip(cr);
        cairo_translate(cr, p.x + p.w * 0.5, p.y + p.h * 0.5);
        cairo_scale(cr, DENSITY, DENSITY);
        cairo_translate(cr, -p.part.cx, -p.part.cy);
        cairo_new_path(cr);
        p.part.draw(cr);
        cairo_restore(cr);
    }
}

std::string atlasText() {
    std::string out = "\nbird.png\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\n";
    char line[200];
    for (const Placed& p : pack(parts())) {
        std::snprintf(line, sizeof line,
                      "%s\n  rotate: false\n  xy: %d, %d\n  size: %d, %d\n  orig: %d, %d\n  offset: 0, 0\n"
                      "  index: -1\n",
                      p.part.name, p.x, p.y, p.w, p.h, p.w, p.h);
        out += line;
    }
    return out;
}

// ---- The skeleton file

std::string num(double v) {
    char b[32];
    std::snprintf(b, sizeof b, "%.4g", v);
    return b;
}

struct Bone {
    const char* name;
    const char* parent;
    double x, y;  // in the parent's space, y up
};
// Art space is y down; bones are y up. Each bone's art-space origin is kept to place its parts.
const Bone BONES[] = {
    {"root", nullptr, 0, 0},   {"body", "root", 0, -30},   {"head", "body", 16, 36},
    {"eye", "head", 0, 0},     {"wing_l", "body", 12, 42}, {"wing_r", "body", 12, 32},
    {"tail", "body", -28, 22}, {"splat", "head", 4, 30},   {"stars", "head", 6, 54},
};

/// The bone's origin in root space (y up); setup rotations are all 0, so offsets add up.
std::pair<double, double> boneOrigin(const char* name) {
    for (const Bone& b : BONES)
        if (std::string(b.name) == name) {
            if (!b.parent) return {b.x, b.y};
            auto [px, py] = boneOrigin(b.parent);
            return {px + b.x, py + b.y};
        }
    return {0, 0};
}

/// The slots and the bone each hangs on, back to front, with the setup picture ("" for none).
struct Slot {
    const char* name;
    const char* bone;
    const char* attachment;
};
const Slot SLOTS[] = {
    {"wing_l", "wing_l", "wing_l"}, {"tail", "tail", "tail"},       {"feet", "root", "feet"},
    {"body", "body", "body"},       {"wing_r", "wing_r", "wing_r"}, {"head", "head", "head"},
    {"eye", "eye", "eye"},          {"splat", "splat", ""},         {"stars", "stars", ""}};

std::string skinText() {
    std::string out = "{";
    bool firstSlot = true;
    for (const Slot& s : SLOTS) {
        std::string slotText;
        for (const Part& p : parts()) {
            if (std::string(p.slot) != s.name) continue;
            auto [bx, by] = boneOrigin(s.bone);
            // The part's art-space centre (x, -y in root space) less the bone's origin.
            if (!slotText.empty()) slotText += ", ";
            slotText += std::string("\"") + p.name + "\": {\"x\": " + num(p.cx - bx) +
                        ", \"y\": " + num(-p.cy - by) + ", \"width\": " + num(p.w) +
                        ", \"height\": " + num(p.h) + "}";
        }
        out += std::string(firstSlot ? "" : ",") + "\n      \"" + s.name + "\": {" + slotText + "}";
        firstSlot = false;
    }
    return out + "\n    }";
}

// Key lists of the timelines, written as they read: {time, value...} with an optional curve.
struct Key {
    double t, a, b;
    const char* curve;
};
constexpr const char* EASE = "[0.3, 0, 0.7, 1]";
constexpr const char* OUT = "[0.2, 0.7, 0.4, 1]";  // fast away, slow arrival
constexpr const char* IN = "[0.6, 0, 0.8, 0.3]";   // slow away, fast arrival

std::string keys(const std::vector<Key>& list, const char* a, const char* b) {
    std::string out = "[";
    for (size_t i = 0; i < list.size(); ++i) {
        const Key& k = list[i];
        out += std::string(i ? ", " : "") + "{\"time\": " + num(k.t) + ", \"" + a + "\": " + num(k.a);
        if (b) out += std::string(", \"") + b + "\": " + num(k.b);
        if (k.curve) {
            const bool named = k.curve[0] != '[';
            out += std::string(", \"curve\": ") + (named ? "\"" : "") + k.curve + (named ? "\"" : "");
        }
        out += "}";
    }
    return out + "]";
}
std::string rotate(const std::vector<Key>& list) { return "\"rotate\": " + keys(list, "angle", nullptr); }
std::string translate(const std::vector<Key>& list) { return "\"translate\": " + keys(list, "x", "y"); }
std::string scale(const std::vector<Key>& list) { return "\"scale\": " + keys(list, "x", "y"); }

std::string attachments(const std::vector<std::pair<double, const char*>>& list) {
    std::string out = "\"attachment\": [";
    for (size_t i = 0; i < list.size(); ++i)
        out += std::string(i ? ", " : "") + "{\"time\": " + num(list[i].first) + ", \"name\": \"" +
               list[i].second + "\"}";
    return out + "]";
}

std::string bones(const std::vector<std::pair<const char*, std::vector<std::string>>>& list) {
    std::string out = "\"bones\": {";
    for (size_t i = 0; i < list.size(); ++i) {
        out += std::string(i ? ",\n        " : "\n        ") + "\"" + list[i].first + "\": {";
        for (size_t j = 0; j < list[i].second.size(); ++j) out += (j ? ", " : "") + list[i].second[j];
        out += "}";
    }
    return out + "}";
}

// The entrance: perched, a crouch, a hop up with the wings flapping, a squashed landing, a happy look
// up and settled again. A wing is raised by turning it clockwise (its tip points back).
std::string entrance() {
    return bones({
               {"root",
                {translate({{0, 0, 0, nullptr},
                            {0.25, 0, -3, OUT},
                            {0.55, 0, 34, OUT},
                            {0.85, 0, 0, IN},
                            {1.0, 0, -2, EASE},
                            {1.2, 0, 0, nullptr}})}},
               {"body",
                {scale({{0, 1, 1, EASE},
                        {0.25, 1.08, 0.88, nullptr},
                        {0.4, 0.94, 1.08, EASE},
                        {0.85, 1, 1, nullptr},
                        {0.92, 1.1, 0.86, EASE},
                        {1.1, 0.97, 1.03, EASE},
                        {1.3, 1, 1, nullptr}})}},
               {"wing_r",
                {rotate({{0, 0, 0, nullptr},
                         {0.3, 0, 0, nullptr},
                         {0.38, -55, 0, nullptr},
                         {0.46, 5, 0, nullptr},
                         {0.54, -55, 0, nullptr},
                         {0.62, 5, 0, nullptr},
                         {0.7, -45, 0, EASE},
                         {0.86, 0, 0, nullptr}})}},
               {"wing_l",
                {rotate({{0, 0, 0, nullptr},
                         {0.32, 0, 0, nullptr},
                         {0.4, -40, 0, nullptr},
                         {0.48, 5, 0, nullptr},
                         {0.56, -40, 0, nullptr},
                         {0.64, 5, 0, nullptr},
                         {0.72, -35, 0, EASE},
                         {0.88, 0, 0, nullptr}})}},
               {"tail",
                {rotate({{0, 0, 0, EASE},
                         {0.25, 10, 0, EASE},
                         {0.55, -15, 0, EASE},
                         {0.85, 12, 0, EASE},
                         {1.05, -6, 0, EASE},
                         {1.25, 0, 0, nullptr}})}},
               {"head",
                {rotate({{0, 0, 0, EASE},
                         {0.25, -6, 0, EASE},
                         {0.55, 8, 0, EASE},
                         {0.9, -4, 0, EASE},
                         {1.1, 10, 0, EASE},
                         {1.4, 0, 0, nullptr}})}},
           }) +
           ",\n      \"slots\": {\"eye\": {" + attachments({{0, "eye"}, {0.86, "eye_shut"}, {1.0, "eye"}}) +
           "}}";
}

// The idle loop: breathing, a curious head tilt and a blink; every timeline ends where it starts.
std::string idle() {
    return bones({
               {"body",
                {scale({{0, 1, 1, EASE},
                        {0.75, 1.03, 1.05, EASE},
                        {1.5, 1, 1, EASE},
                        {2.25, 1.03, 1.05, EASE},
                        {3.0, 1, 1, nullptr}})}},
               {"head",
                {rotate({{0, 0, 0, nullptr},
                         {0.6, 0, 0, EASE},
                         {1.0, 14, 0, nullptr},
                         {1.6, 14, 0, EASE},
                         {2.0, 0, 0, EASE},
                         {2.4, -5, 0, EASE},
                         {3.0, 0, 0, nullptr}})}},
               {"tail",
                {rotate({{0, 0, 0, EASE},
                         {0.5, -6, 0, EASE},
                         {1.0, 0, 0, nullptr},
                         {2.2, 0, 0, EASE},
                         {2.5, -9, 0, EASE},
                         {2.8, 0, 0, nullptr},
                         {3.0, 0, 0, nullptr}})}},
               {"wing_r", {rotate({{0, 0, 0, EASE}, {1.5, -4, 0, EASE}, {3.0, 0, 0, nullptr}})}},
           }) +
           ",\n      \"slots\": {\"eye\": {" + attachments({{0, "eye"}, {2.1, "eye_shut"}, {2.24, "eye"}}) +
           "}}";
}

// The hit: a snowball splats on the head, the bird jolts and shakes, sees stars with spiral eyes,
// the snow slides off and it is itself again.
std::string hit() {
    return bones({
               {"root",
                {translate({{0, 0, 0, nullptr},
                            {0.05, -8, -2, nullptr},
                            {0.12, 7, 0, nullptr},
                            {0.19, -6, 0, nullptr},
                            {0.26, 5, 0, nullptr},
                            {0.33, -3, 0, nullptr},
                            {0.4, 2, 0, EASE},
                            {0.48, 0, 0, nullptr}})}},
               {"body",
                {scale({{0, 1, 1, nullptr},
                        {0.06, 1.12, 0.85, EASE},
                        {0.2, 0.96, 1.04, EASE},
                        {0.35, 1, 1, nullptr}})}},
               {"head",
                {rotate({{0, 0, 0, nullptr},
                         {0.06, -18, 0, EASE},
                         {0.2, 10, 0, EASE},
                         {0.35, -6, 0, EASE},
                         {0.5, 0, 0, EASE},
                         {0.7, 9, 0, EASE},
                         {0.9, -9, 0, EASE},
                         {1.1, 9, 0, EASE},
                         {1.3, -6, 0, EASE},
                         {1.5, 0, 0, nullptr}})}},
               {"wing_r",
                {rotate(
                    {{0, 0, 0, nullptr}, {0.05, -40, 0, EASE}, {0.25, 5, 0, EASE}, {0.4, 0, 0, nullptr}})}},
               {"wing_l",
                {rotate(
                    {{0, 0, 0, nullptr}, {0.05, -30, 0, EASE}, {0.25, 5, 0, EASE}, {0.4, 0, 0, nullptr}})}},
               {"tail",
                {rotate({{0, 0, 0, nullptr},
                         {0.05, -25, 0, EASE},
                         {0.2, 10, 0, EASE},
                         {0.4, 0, 0, nullptr},
                         {1.8, 0, 0, nullptr}})}},
               {"splat",
                {translate({{0, 0, 0, nullptr},
                            {1.25, 0, 0, IN},
                            {1.55, -4, -34, "stepped"},
                            {1.6, 0, 0, nullptr}})}},
               {"stars",
                {rotate({{0, 0, 0, nullptr},
                         {0.35, 0, 0, nullptr},
                         {1.45, -540, 0, "stepped"},
                         {1.6, 0, 0, nullptr}})}},
           }) +
           ",\n      \"slots\": {\n        \"splat\": {" + attachments({{0, "splat"}, {1.6, ""}}) +
           ", \"color\": [{\"time\": 0, \"color\": \"ffffffff\"}, {\"time\": 1.3, \"color\": \"ffffffff\"}, "
           "{\"time\": 1.55, \"color\": \"ffffff00\", \"curve\": \"stepped\"}, {\"time\": 1.6, \"color\": "
           "\"ffffffff\"}]},\n        \"eye\": {" +
           attachments({{0, "eye_shut"}, {0.35, "eye_dizzy"}, {1.45, "eye"}}) + "},\n        \"stars\": {" +
           attachments({{0, ""}, {0.35, "stars"}, {1.45, ""}}) + "}}";
}

std::string skeletonText() {
    std::string out = "{\n  \"skeleton\": {\"width\": 120, \"height\": 80},\n  \"bones\": [";
    for (size_t i = 0; i < std::size(BONES); ++i) {
        const Bone& b = BONES[i];
        out += std::string(i ? "," : "") + "\n    {\"name\": \"" + b.name + "\"";
        if (b.parent) out += std::string(", \"parent\": \"") + b.parent + "\"";
        if (b.x != 0 || b.y != 0) out += ", \"x\": " + num(b.x) + ", \"y\": " + num(b.y);
        out += "}";
    }
    out += "\n  ],\n  \"slots\": [";
    for (size_t i = 0; i < std::size(SLOTS); ++i) {
        const Slot& s = SLOTS[i];
        out +=
            std::string(i ? "," : "") + "\n    {\"name\": \"" + s.name + "\", \"bone\": \"" + s.bone + "\"";
        if (*s.attachment) out += std::string(", \"attachment\": \"") + s.attachment + "\"";
        out += "}";
    }
    // The game picks the skin "bird"; "default" holds the same pictures, so the setup pose shows the
    // bird before any skin is chosen.
    const std::string skin = skinText();
    out += "\n  ],\n  \"skins\": {\n    \"default\": " + skin + ",\n    \"bird\": " + skin + "\n  },\n";
    out += "  \"animations\": {\n    \"bird1\": {\n      " + entrance() +
           "\n    },\n    \"bird2\": {\n      " + idle() + "\n    },\n    \"bird3\": {\n      " + hit() +
           "\n    }\n  }\n}\n";
    return out;
}

void branch(Canvas& c) { twig(c, 10, 58, c.width() - 14, 46, 24, 0, 23); }

}  // namespace

void drawRobin(cairo_t* cr, double wingLift, bool happy) {
    // The wings swing up about the top of the back, the far one a little further so both show.
    auto lifted = [cr](double angle, const std::function<void()>& draw) {
        cairo_save(cr);
        cairo_translate(cr, 4, -10);
        cairo_rotate(cr, angle);
        cairo_translate(cr, -4, 10);
        draw();
        cairo_restore(cr);
    };
    lifted(wingLift * 1.2, [cr] { wing(cr, 12, -12, -26, -10, 16, FEATHER_DARK); });
    tailPart(cr);
    feetPart(cr);
    bodyPart(cr);
    lifted(wingLift, [cr] { wing(cr, 12, -2, -30, 14, 20, FEATHER); });
    headPart(cr);
    if (happy)
        eyeShut(cr);
    else
        eyeOpen(cr);
}

void addBirdSkeleton(AssetList& out) {
    out.push_back(picture(std::string(DIR) + "bird.png", PAGE_W, PAGE_H, drawPage));
    out.push_back({std::string(DIR) + "bird.atlas", atlasText});
    out.push_back({std::string(DIR) + "bird.json", skeletonText});
    out.push_back(picture("viewer/branch.png", 520, 110, branch));
}

}  // namespace assetgen
