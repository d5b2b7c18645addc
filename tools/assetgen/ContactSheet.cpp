/*
 * Lays finished PNG files out on one large sheet with text labels and hands the sheet back as PNG
 * bytes, once for a flat list of paths and once for decoration folders found on disk. Both
 * functions work out the sheet's size first, since a canvas cannot grow, then walk the cells row
 * by row with the same column arithmetic. Each cell goes through one fitting helper and one label
 * helper, which share the sheet's cairo context. The font object is declared before the canvas in
 * both, so it is destroyed after it, and the teardown of the font relies on that order.
 */
#include "ContactSheet.h"

#include <cairo-ft.h>
#include <cairo.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "Canvas.h"
#include "DecorationCatalogue.h"

namespace assetgen {

namespace {

// Eight cells and two margins give a sheet 8 * 236 + 2 * 16 = 1920 pixels wide. A 210-pixel board
// leaves 13 pixels on either side of its cell, and 40 pixels below it for two label lines.
constexpr int COLUMNS = 8;
constexpr int CELL_W = 236;
constexpr int CELL_H = 250;
constexpr int BOARD = 210;
constexpr int MARGIN = 16;
constexpr int TITLE_H = 48;

// Shows which parts of a picture are transparent. Square (i, j) is dark when i + j is even, so
// neighbours always differ. A 210-pixel board gives squares of exactly 15 pixels; other box sizes
// give fractional ones. The blue channel stays in range, at 0.95 at most.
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

// Draws the picture at `path` fitted into the box less `pad` (never above `maxScale`) on a checkerboard;
// gives its size, or false (and a red box) when it does not decode.
bool drawFitted(cairo_t* cr, const std::string& path, double x, double y, double box, double maxScale,
                double pad, int& w, int& h) {
    checkerboard(cr, x, y, box);
    // A failed load still returns a surface, one that carries an error status, so the status is
    // what tells success and the surface is destroyed on both branches. On failure w and h keep
    // the caller's values.
    cairo_surface_t* pic = cairo_image_surface_create_from_png(path.c_str());
    bool ok = cairo_surface_status(pic) == CAIRO_STATUS_SUCCESS;
    if (ok) {
        w = cairo_image_surface_get_width(pic);
        h = cairo_image_surface_get_height(pic);
        // The tighter side decides, and maxScale stops tiny pictures from being blown up. With box
        // 210, pad 8 and limit 4, a 768 x 130 picture gets min(4, 0.26, 1.55) = 0.26, while a 20 x
        // 20 one would get 10.1 and is held at 4, so it covers 80 pixels.
        double scale = std::min({maxScale, (box - pad) / w, (box - pad) / h});
        // The translation and scale belong to this picture alone; without the restore the next
        // cell would be placed in this one's coordinates.
        cairo_save(cr);
        cairo_translate(cr, x + (box - w * scale) * 0.5, y + (box - h * scale) * 0.5);
        cairo_scale(cr, scale, scale);
        cairo_set_source_surface(cr, pic, 0, 0);
        // The filter is a property of the source pattern, so it has to be set after the surface
        // has become the source.
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
        cairo_paint(cr);
        cairo_restore(cr);
    } else {
        cairo_set_source_rgb(cr, 0.9, 0.1, 0.1);
        cairo_rectangle(cr, x, y, box, box);
        cairo_fill(cr);
    }
    cairo_surface_destroy(pic);
    return ok;
}

// The label font, read straight from its file so the sheet never depends on how the machine's font
// configuration resolves a family name.
class LabelFont {
public:
    // Each failure returns early with m_face null, which use() reports as no font. The destructor
    // copes with such a half-built object because it checks both members.
    explicit LabelFont(const char* file) {
        if (FT_Init_FreeType(&m_library) != 0) return;
        FT_Face face = nullptr;
        if (FT_New_Face(m_library, file, 0, &face) != 0) return;
        m_face = cairo_ft_font_face_create_for_ft_face(face, 0);
        // cairo may keep the face past our last use; it closes the file when it lets go.
        static cairo_user_data_key_t key;
        // Ties the FreeType face to the cairo face: the callback closes it when cairo drops its
        // last reference. The key is static because cairo tells user data apart by the key's
        // address.
        if (cairo_font_face_set_user_data(m_face, &key, face, [](void* f) {
                FT_Done_Face(static_cast<FT_Face>(f));
            }) != CAIRO_STATUS_SUCCESS) {
            FT_Done_Face(face);
            cairo_font_face_destroy(m_face);
            m_face = nullptr;
        }
    }
    // The order matters. Our reference goes first, then cairo's caches are emptied so that they
    // drop theirs and the callback closes the FreeType face, and only then may the library go.
    // Resetting the caches requires that no other cairo objects are in use, so a canvas drawn with
    // this font must be destroyed before it.
    ~LabelFont() {
        if (m_face) cairo_font_face_destroy(m_face);
        cairo_debug_reset_static_data();
        if (m_library) FT_Done_FreeType(m_library);
    }
    LabelFont(const LabelFont&) = delete;
    LabelFont& operator=(const LabelFont&) = delete;
    /// Selects the font; false when it could not be loaded, and then labels are left out.
    bool use(cairo_t* cr) const {
        if (!m_face) return false;
        cairo_set_font_face(cr, m_face);
        return true;
    }

private:
    FT_Library m_library = nullptr;
    cairo_font_face_t* m_face = nullptr;
};

void label(cairo_t* cr, bool haveFont, const char* text, double cx, double left, double baseline,
           double size) {
    if (!haveFont) return;
    cairo_set_font_size(cr, size);
    cairo_text_extents_t ext;
    cairo_text_extents(cr, text, &ext);
    // Subtracting half the width and the bearing centres the ink itself on cx. Text too wide for
    // that starts at `left` and runs over on the right instead of into the cell before. Passing cx
    // = 0 therefore means left-aligned, which is how the titles are placed.
    cairo_move_to(cr, std::max(cx - ext.width * 0.5 - ext.x_bearing, left), baseline);
    cairo_show_text(cr, text);
}
}  // namespace

std::string contactSheet(const std::string& root, const std::vector<std::string>& paths) {
    // Declared outside the inner block so the bytes outlive the canvas and the font, which are
    // both torn down before the return.
    std::string bytes;
    {
        LabelFont font("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        // Rounds up to whole rows: 17 paths give (17 + 7) / 8 = 3. An empty list gives no rows and
        // a sheet 80 pixels high with just the title.
        int rows = (static_cast<int>(paths.size()) + COLUMNS - 1) / COLUMNS;
        Canvas sheet(MARGIN * 2 + COLUMNS * CELL_W, MARGIN * 2 + TITLE_H + rows * CELL_H);
        cairo_t* cr = sheet.cr();
        bool haveFont = font.use(cr);
        if (!haveFont)
            std::fprintf(stderr, "frostbud-assetgen: no label font; the contact sheet has no labels\n");
        cairo_set_source_rgb(cr, 0.87, 0.91, 0.96);
        cairo_paint(cr);
        cairo_set_source_rgb(cr, 0.16, 0.22, 0.40);
        char title[128];
        std::snprintf(title, sizeof title, "Frostbud resource pictures (%zu)", paths.size());
        label(cr, haveFont, title, 0, MARGIN, MARGIN + 28, 22);
        for (size_t k = 0; k < paths.size(); ++k) {
            double x = MARGIN + static_cast<double>(k % COLUMNS) * CELL_W + (CELL_W - BOARD) * 0.5;
            double y = MARGIN + TITLE_H + static_cast<double>(k / COLUMNS) * CELL_H;
            // Holds the text for a failed load until a successful one overwrites it with the size.
            char size[64] = "unreadable";
            int w = 0, h = 0;
            if (drawFitted(cr, root + "/" + paths[k], x, y, BOARD, 4.0, 8.0, w, h))
                std::snprintf(size, sizeof size, "%d x %d", w, h);
            // Two pixels inside the cell's left edge, so a long path may use the cell's side gap
            // as well as the board's width.
            double left = x - (CELL_W - BOARD) * 0.5 + 2;
            cairo_set_source_rgb(cr, 0.16, 0.22, 0.40);
            label(cr, haveFont, paths[k].c_str(), x + BOARD * 0.5, left, y + BOARD + 15, 10.5);
            cairo_set_source_rgb(cr, 0.35, 0.42, 0.58);
            label(cr, haveFont, size, x + BOARD * 0.5, left, y + BOARD + 29, 9.5);
        }
        bytes = sheet.png();
    }
    return bytes;
}

namespace {

constexpr int DECO_COLUMNS = 7;
constexpr int THUMB_BOX = 104;
constexpr int FULL_BOX = 150;
// The 270 pixels are 4 before the thumbnail, 104 for it, a gap of 6, 150 for the full picture and
// 6 left over.
constexpr int DECO_CELL_W = THUMB_BOX + FULL_BOX + 16;
constexpr int FRAME_BOX = 48;

struct Section {
    std::string category;
    std::vector<std::string> names;  // NNN.png of the full pictures, sorted
};

}  // namespace

std::string decorationSheet(const std::string& root) {
    namespace fs = std::filesystem;
    std::vector<Section> sections;
    for (const char* category : DECORATION_CATEGORIES) {
        Section s{category, {}};
        std::error_code ec;
        fs::path folder = fs::path(root) / "snow/P006" / category / category;
        // A missing folder sets ec, so the loop never starts and the category is dropped below. An
        // error while stepping ends the loop but keeps the names gathered so far.
        for (auto it = fs::directory_iterator(folder, ec); !ec && it != fs::end(it); it.increment(ec))
            if (it->is_regular_file() && it->path().extension() == ".png")
                s.names.push_back(it->path().filename().string());
        // Directory order is unspecified. Zero-padded names sort by number as plain text.
        std::sort(s.names.begin(), s.names.end());
        if (!s.names.empty()) sections.push_back(std::move(s));
    }
    if (sections.empty()) return {};

    // Plain cells take 184 pixels; eye cells take 240, with room for the row of blink frames.
    auto cellHeight = [](const Section& s) {
        return FULL_BOX + 34 + (s.category == "eye" ? FRAME_BOX + 8 : 0);
    };
    const int sectionTitle = 40;
    int height = MARGIN * 2 + TITLE_H;
    for (const auto& s : sections) {
        int rows = (static_cast<int>(s.names.size()) + DECO_COLUMNS - 1) / DECO_COLUMNS;
        // Must add up exactly what the drawing loop later adds to y, or sections run off the
        // sheet. Nine eyes make two rows: 40 + 2 * 240 + 12 = 532.
        height += sectionTitle + rows * cellHeight(s) + 12;
    }
    std::string bytes;
    {
        LabelFont font("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf");
        Canvas sheet(MARGIN * 2 + DECO_COLUMNS * DECO_CELL_W, height);
        cairo_t* cr = sheet.cr();
        bool haveFont = font.use(cr);
        cairo_set_source_rgb(cr, 0.87, 0.91, 0.96);
        cairo_paint(cr);
        size_t total = 0;
        for (const auto& s : sections) total += s.names.size();
        char title[128];
        std::snprintf(title, sizeof title, "Frostbud decorations (%zu), thumbnail beside full picture",
                      total);
        cairo_set_source_rgb(cr, 0.16, 0.22, 0.40);
        label(cr, haveFont, title, 0, MARGIN, MARGIN + 28, 22);
        double y = MARGIN + TITLE_H;
        for (const auto& s : sections) {
            cairo_set_source_rgb(cr, 0.74, 0.81, 0.92);
            cairo_rectangle(cr, MARGIN, y, DECO_COLUMNS * DECO_CELL_W, sectionTitle - 8);
            cairo_fill(cr);
            std::snprintf(title, sizeof title, "%s: %zu", s.category.c_str(), s.names.size());
            cairo_set_source_rgb(cr, 0.16, 0.22, 0.40);
            label(cr, haveFont, title, 0, MARGIN + 10, y + 23, 18);
            y += sectionTitle;
            std::string base = root + "/snow/P006/" + s.category + "/" + s.category;
            for (size_t k = 0; k < s.names.size(); ++k) {
                double x = MARGIN + static_cast<double>(k % DECO_COLUMNS) * DECO_CELL_W + 4;
                double cy = y + static_cast<double>(k / DECO_COLUMNS) * cellHeight(s);
                int tw = 0, th = 0, fw = 0, fh = 0;
                // The limit of 1.0 keeps the thumbnail from being enlarged: 100 pixels fit (104 -
                // 4) / 100 = 1 exactly. It sits 23 pixels down, centred against the taller full
                // picture.
                bool thumb = drawFitted(cr, base + "Thumb/" + s.names[k], x,
                                        cy + (FULL_BOX - THUMB_BOX) * 0.5, THUMB_BOX, 1.0, 4.0, tw, th);
                bool full = drawFitted(cr, base + "/" + s.names[k], x + THUMB_BOX + 6, cy, FULL_BOX, 2.0, 4.0,
                                       fw, fh);
                char text[96];
                // Drops the four characters of ".png", which each collected name is known to end
                // in.
                std::string number = s.names[k].substr(0, s.names[k].size() - 4);
                if (thumb && full)
                    std::snprintf(text, sizeof text, "%s   thumb %dx%d   full %dx%d", number.c_str(), tw, th,
                                  fw, fh);
                else
                    std::snprintf(text, sizeof text, "%s   %s", number.c_str(),
                                  thumb ? "full unreadable" : "no thumbnail");
                cairo_set_source_rgb(cr, 0.16, 0.22, 0.40);
                label(cr, haveFont, text, x + (DECO_CELL_W - 16) * 0.5, x, cy + FULL_BOX + 16, 10.5);
                if (s.category == "eye")
                    for (int f = 1; f <= 3; ++f) {
                        char frame[32];
                        std::snprintf(frame, sizeof frame, "/%s/%03d.png", number.c_str(), f);
                        int w = 0, h = 0;
                        // Three frames 52 pixels apart sit below the full picture and its label.
                        // The result is ignored, so a frame that does not load shows just as a red
                        // box.
                        drawFitted(cr, base + frame, x + THUMB_BOX + 6 + (f - 1) * (FRAME_BOX + 4),
                                   cy + FULL_BOX + 26, FRAME_BOX, 1.0, 4.0, w, h);
                    }
            }
            int rows = (static_cast<int>(s.names.size()) + DECO_COLUMNS - 1) / DECO_COLUMNS;
            y += rows * cellHeight(s) + 12;
        }
        bytes = sheet.png();
    }
    return bytes;
}

}  // namespace assetgen
