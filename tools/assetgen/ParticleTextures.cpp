// Particle textures: a snowflake for falling snow, a small clump for thrown and rubbed snow, a star
// spark for the finishing burst. Small and soft-edged, because particles draw them at 4 to 50 px.

#include <cmath>

#include "Kit.h"
#include "Recipes.h"

namespace assetgen {

namespace {

void radialGlow(cairo_t* cr, double cx, double cy, double r, Rgb c, double inner, double alpha) {
    cairo_pattern_t* g = cairo_pattern_create_radial(cx, cy, 0, cx, cy, r);
    cairo_pattern_add_color_stop_rgba(g, 0, c.r, c.g, c.b, alpha);
    cairo_pattern_add_color_stop_rgba(g, inner, c.r, c.g, c.b, alpha * 0.8);
    cairo_pattern_add_color_stop_rgba(g, 1, c.r, c.g, c.b, 0);
    cairo_set_source(cr, g);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r, 0, 2 * 3.14159265358979323846);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
}

void drawSnowflake(Canvas& c) {
    cairo_t* cr = c.cr();
    // A faint blue halo keeps white flakes visible in front of white snow.
    radialGlow(cr, 16, 16, 15.5, pal::SNOW_DEEP, 0.3, 0.35);
    snowflake(cr, 16, 16, 12.5, 3.2, pal::WHITE, 1.0);
    radialGlow(cr, 16, 16, 6, pal::WHITE, 0.5, 1.0);
}

// A little snowball: shaded like the piles and lightly outlined, so thrown snow shows against snow.
void drawPuff(Canvas& c) {
    cairo_t* cr = c.cr();
    Points clump = blobPoints(16, 16, 12.5, 11.5, 9, 0.08, 5);
    auto shape = [&clump](cairo_t* k) { smoothClosedPath(k, clump); };
    Look look = snowLook(0);
    look.rim = 0.7;
    shadeShape(cr, shape, look);
    strokeInk(cr, shape, 1.8, mix(pal::INK, pal::SNOW_DEEP, 0.45), 0.8);
}

void drawSpark(Canvas& c) {
    cairo_t* cr = c.cr();
    radialGlow(cr, 16, 16, 15.5, hex(0xFFF2C2), 0.15, 0.55);
    cairo_new_path(cr);
    starPath(cr, 16, 16, 15.5, 3.8, 4, 0, 0.1);
    cairo_pattern_t* g = cairo_pattern_create_radial(16, 16, 0, 16, 16, 15.5);
    cairo_pattern_add_color_stop_rgba(g, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(g, 0.6, 1, 0.98, 0.9, 0.85);
    cairo_pattern_add_color_stop_rgba(g, 1, 1, 0.95, 0.8, 0.15);
    cairo_set_source(cr, g);
    cairo_fill(cr);
    cairo_pattern_destroy(g);
    radialGlow(cr, 16, 16, 5, pal::WHITE, 0.6, 1.0);
}

}  // namespace

void addParticleTextures(AssetList& out) {
    out.push_back(picture("particles/snowflake.png", 32, 32, drawSnowflake));
    out.push_back(picture("particles/puff.png", 32, 32, drawPuff));
    out.push_back(picture("particles/spark.png", 32, 32, drawSpark));
}

}  // namespace assetgen
