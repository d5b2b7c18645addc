#include "ContactSheet.h"

#include <cairo.h>

#include <algorithm>
#include <cstdio>

#include "Canvas.h"

namespace assetgen {

namespace {

constexpr int COLUMNS = 8;
constexpr int CELL_W = 236;
constexpr int CELL_H = 250;
constexpr int BOARD = 210;
constexpr int MARGIN = 16;
constexpr int TITLE_H = 48;

void checkerboard(cairo_t* cr, double x, double y, double size) {
    const int squares = 14;
    double s = size / squares;
    for (int j = 0; j < squares; ++j)
        for (int i = 0; i < squares; ++i) {
            double v = (i + j) % 2 == 0 ? 0.80 : 0.93;
            cairo_set_source_rgb(cr, v, v, v + 0.02);
            cairo_rectangle(cr, x + i * s, y + j * s, s, s);
            cairo_fill(cr);
        }
}

}  // namespace

std::string contactSheet(const std::string& root, const std::vector<std::string>& paths) {
    int rows = (static_cast<int>(paths.size()) + COLUMNS - 1) / COLUMNS;
    Canvas sheet(MARGIN * 2 + COLUMNS * CELL_W, MARGIN * 2 + TITLE_H + rows * CELL_H);
    cairo_t* cr = sheet.cr();
    cairo_set_source_rgb(cr, 0.87, 0.91, 0.96);
    cairo_paint(cr);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_BOLD);
    cairo_set_font_size(cr, 22);
    cairo_set_source_rgb(cr, 0.16, 0.22, 0.40);
    char title[128];
    std::snprintf(title, sizeof title, "Frostbud resource pictures (%zu)", paths.size());
    cairo_move_to(cr, MARGIN, MARGIN + 28);
    cairo_show_text(cr, title);
    cairo_select_font_face(cr, "DejaVu Sans", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
    for (size_t k = 0; k < paths.size(); ++k) {
        double x = MARGIN + static_cast<double>(k % COLUMNS) * CELL_W + (CELL_W - BOARD) * 0.5;
        double y = MARGIN + TITLE_H + static_cast<double>(k / COLUMNS) * CELL_H;
        checkerboard(cr, x, y, BOARD);
        cairo_surface_t* pic = cairo_image_surface_create_from_png((root + "/" + paths[k]).c_str());
        char size[64] = "unreadable";
        if (cairo_surface_status(pic) == CAIRO_STATUS_SUCCESS) {
            int w = cairo_image_surface_get_width(pic);
            int h = cairo_image_surface_get_height(pic);
            std::snprintf(size, sizeof size, "%d x %d", w, h);
            double scale = std::min(4.0, std::min((BOARD - 8.0) / w, (BOARD - 8.0) / h));
            cairo_save(cr);
            cairo_translate(cr, x + (BOARD - w * scale) * 0.5, y + (BOARD - h * scale) * 0.5);
            cairo_scale(cr, scale, scale);
            cairo_set_source_surface(cr, pic, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
            cairo_paint(cr);
            cairo_restore(cr);
        } else {
            cairo_set_source_rgb(cr, 0.9, 0.1, 0.1);
            cairo_rectangle(cr, x, y, BOARD, BOARD);
            cairo_fill(cr);
        }
        cairo_surface_destroy(pic);
        cairo_set_source_rgb(cr, 0.16, 0.22, 0.40);
        cairo_set_font_size(cr, 10.5);
        cairo_text_extents_t ext;
        cairo_text_extents(cr, paths[k].c_str(), &ext);
        double tx = x + BOARD * 0.5 - ext.width * 0.5 - ext.x_bearing;
        cairo_move_to(cr, std::max(tx, x - (CELL_W - BOARD) * 0.5 + 2), y + BOARD + 15);
        cairo_show_text(cr, paths[k].c_str());
        cairo_set_font_size(cr, 9.5);
        cairo_text_extents(cr, size, &ext);
        cairo_set_source_rgb(cr, 0.35, 0.42, 0.58);
        cairo_move_to(cr, x + BOARD * 0.5 - ext.width * 0.5 - ext.x_bearing, y + BOARD + 29);
        cairo_show_text(cr, size);
    }
    return sheet.png();
}

}  // namespace assetgen
