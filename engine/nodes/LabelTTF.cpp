/*
 * Draws text with FreeType into a picture of its own and shows that as the sprite's texture. A
 * font name is resolved to a file, either as a path or by comparing it with the files in the font
 * folders, and the file is opened as a face; both results are kept in one record shared by all
 * labels, without a lock. A new text, font, size, box or alignment runs updateTexture(), which
 * lays out the lines, renders the glyphs and replaces the texture. Without a usable font or any
 * text the label has no texture.
 */
#include "engine/nodes/LabelTTF.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {

const char* const TAG = "LabelTTF";

// Fonts are opened once and kept for the life of the program; labels are made on the GL thread only.
struct Fonts {
    FT_Library library = nullptr;
    // Remembers a failed start of FreeType, so it is not tried again for each label.
    bool libraryFailed = false;
    // Keyed by file path. Labels using one file share its face, and with it the pixel size and the
    // glyph slot.
    std::unordered_map<std::string, FT_Face> faces;
    std::vector<std::string> folders = {"/usr/share/fonts", "/usr/local/share/fonts"};
    std::vector<std::string> files;  // font files under the folders, sorted
    bool scanned = false;
    // Also holds empty results, so a name that found nothing is not searched again until the
    // folders change.
    std::unordered_map<std::string, std::string> byName;  // what each font name resolved to
};

// Allocated once and not deleted, so faces stay valid for labels destroyed late at exit.
Fonts& fonts() {
    static Fonts* s_fonts = new Fonts();
    return *s_fonts;
}

std::string lowerCase(const std::string& text) {
    std::string out = text;
    // tolower is undefined for negative values, which a plain char from UTF-8 text can have; hence
    // the cast.
    for (char& ch : out) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

/// Letters and digits only, lower case: "Marker Felt" and "MarkerFelt-Regular.ttf" compare alike.
std::string normalised(const std::string& text) {
    std::string out;
    for (char ch : text)
        if (std::isalnum(static_cast<unsigned char>(ch)))
            out += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return out;
}

// The case does not matter, so "A.TTF" passes. A name that is nothing but the extension does not.
bool hasFontExtension(const std::string& name) {
    std::string lower = lowerCase(name);
    for (const char* ext : {".ttf", ".otf", ".ttc"})
        if (lower.size() > 4 && lower.compare(lower.size() - 4, 4, ext) == 0) return true;
    return false;
}

const std::vector<std::string>& fontFiles() {
    Fonts& f = fonts();
    if (f.scanned) return f.files;
    // Set before the walk, so folders that yield nothing are not walked again on each look-up.
    f.scanned = true;
    f.files.clear();
    namespace fs = std::filesystem;
    for (const std::string& folder : f.folders) {
        // With an error code instead of exceptions, a folder that is missing or fails while being
        // walked ends only its own loop. Files found up to then stay in the list.
        std::error_code ec;
        fs::recursive_directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec), end;
        for (; !ec && it != end; it.increment(ec)) {
            if (it->is_regular_file(ec) && hasFontExtension(it->path().filename().string()))
                f.files.push_back(it->path().string());
        }
    }
    // Directory order is unspecified; sorting makes the first match, and the last-resort font, the
    // same from run to run.
    std::sort(f.files.begin(), f.files.end());
    return f.files;
}

// Opens a file on first use and returns the same face afterwards. Failures give null and are not
// remembered, so a later call tries the file again.
FT_Face faceFor(const std::string& file) {
    Fonts& f = fonts();
    auto it = f.faces.find(file);
    if (it != f.faces.end()) return it->second;
    if (!f.library && !f.libraryFailed && FT_Init_FreeType(&f.library) != 0) {
        f.libraryFailed = true;
        f.library = nullptr;
    }
    if (!f.library) return nullptr;
    FT_Face face = nullptr;
    // Face 0 is the first font of a .ttc collection and the only one of a plain file.
    if (FT_New_Face(f.library, file.c_str(), 0, &face) != 0) return nullptr;
    f.faces[file] = face;
    return face;
}

// Holds the face's glyph index, not the code point, and the pen position in pixels from the line's
// left edge with kerning included.
struct LaidGlyph {
    FT_UInt index;
    float x;
};

struct Line {
    std::vector<LaidGlyph> glyphs;
    float width = 0;
};

// These are the places where updateTexture() may break a line, the no-break space U+00A0 among
// them.
bool isSpace(uint32_t cp) { return cp == ' ' || cp == '\t' || cp == 0x3000 || cp == 0xA0; }

}  // namespace

// ---- font look-up

void LabelTTF::setFontFolders(const std::vector<std::string>& folders) {
    fonts().folders = folders;
    // Both the file list and the resolved names come from the old folders, so both are dropped.
    // Faces already open and labels already drawn are not touched.
    fonts().scanned = false;
    fonts().byName.clear();
}

std::vector<std::string> LabelTTF::getFontFolders() { return fonts().folders; }

std::string LabelTTF::resolveFontFile(const std::string& fontName) {
    if (fontName.find('/') != std::string::npos || hasFontExtension(fontName)) {
        FileUtils& files = FileUtils::getInstance();
        return files.isFileExist(fontName) ? files.fullPathForFilename(fontName) : std::string();
    }
    // Comparing the name with every font file's is slow beside drawing a short text: once a name.
    auto known = fonts().byName.find(fontName);
    if (known != fonts().byName.end()) return known->second;
    return fonts().byName[fontName] = findFontFile(fontName);
}

std::string LabelTTF::findFontFile(const std::string& fontName) {
    const std::vector<std::string>& files = fontFiles();
    if (files.empty()) return std::string();
    auto stem = [](const std::string& path) {
        return normalised(std::filesystem::path(path).stem().string());
    };
    std::string wanted = normalised(fontName);
    // The suffix is the outer loop, so an exact name in any folder wins over a "regular" one.
    // "Marker Felt" becomes markerfelt and finds MarkerFelt-Regular.ttf in the second round.
    for (const char* suffix : {"", "regular", "book"})
        for (const std::string& file : files)
            if (!wanted.empty() && stem(file) == wanted + suffix) return file;
    // A stand-in of the same weight and slant, from the sans-serif faces Linux systems carry.
    bool bold = wanted.find("bold") != std::string::npos;
    bool slanted = wanted.find("italic") != std::string::npos || wanted.find("oblique") != std::string::npos;
    std::vector<std::string> preferred;
    if (bold && slanted)
        preferred = {"dejavusansboldoblique", "liberationsansbolditalic", "freesansboldoblique"};
    if (bold && !slanted) preferred = {"dejavusansbold", "liberationsansbold", "freesansbold"};
    if (!bold && slanted) preferred = {"dejavusansoblique", "liberationsansitalic", "freesansoblique"};
    // Added behind the styled faces, so a bold or slanted name falls back to a plain sans-serif
    // before an arbitrary font.
    for (const char* plain : {"dejavusans", "liberationsansregular", "freesans", "notosansregular"})
        preferred.emplace_back(plain);
    for (const std::string& name : preferred)
        for (const std::string& file : files)
            if (stem(file) == name) return file;
    return files.front();
}

// ---- creation

LabelTTF* LabelTTF::create() {
    return autoreleased(new LabelTTF(), [](LabelTTF* l) { return l->init(); });
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize) {
    // A zero size means no wrapping and a picture as large as the text.
    return create(text, fontName, fontSize, Size(), TextHAlignment::Center, TextVAlignment::Top);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize,
                           const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    return autoreleased(new LabelTTF(), [&](LabelTTF* l) {
        return l->initWithString(text, fontName, fontSize, dimensions, hAlignment, vAlignment);
    });
}

LabelTTF::LabelTTF() {
    NotificationCenter::getInstance().addObserver(this, objectFn(&LabelTTF::onContextRecreated),
                                                  NotificationCenter::FOREGROUND);
}

LabelTTF::~LabelTTF() {
    // Pairs with the constructor's addObserver; otherwise the centre would keep an observer that
    // no longer exists.
    NotificationCenter::getInstance().removeObserver(this, NotificationCenter::FOREGROUND);
}

void LabelTTF::onContextRecreated(Ref*) {
    if (m_texture) m_texture->reload();
}

bool LabelTTF::init() { return initWithString("", "", 12); }

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextHAlignment hAlignment, TextVAlignment vAlignment) {
    // updateTexture() returns at once while this is set, so a setter reached from Sprite::init()
    // does not draw from fields not yet filled.
    m_initialising = true;
    bool ok = Sprite::init();
    m_initialising = false;
    if (!ok) return false;
    m_text = text;
    m_fontName = fontName;
    m_fontSize = fontSize;
    m_dimensions = dimensions;
    m_hAlignment = hAlignment;
    m_vAlignment = vAlignment;
    // Has to come before updateTexture(), which reads the m_fontFile set here. A font that cannot
    // be found is only logged: the call still succeeds and the label stays empty.
    resolveFont();
    updateTexture();
    return true;
}

// ---- settings

void LabelTTF::setString(const std::string& text) {
    if (text == m_text) return;
    m_text = text;
    updateTexture();
}

void LabelTTF::setFontName(const std::string& fontName) {
    if (fontName == m_fontName) return;
    m_fontName = fontName;
    resolveFont();
    updateTexture();
}

void LabelTTF::setFontSize(float size) {
    if (size == m_fontSize) return;
    m_fontSize = size;
    updateTexture();
}

void LabelTTF::setDimensions(const Size& dimensions) {
    if (dimensions == m_dimensions) return;
    m_dimensions = dimensions;
    updateTexture();
}

void LabelTTF::setHorizontalAlignment(TextHAlignment alignment) {
    if (alignment == m_hAlignment) return;
    m_hAlignment = alignment;
    updateTexture();
}

void LabelTTF::setVerticalAlignment(TextVAlignment alignment) {
    if (alignment == m_vAlignment) return;
    m_vAlignment = alignment;
    updateTexture();
}

void LabelTTF::resolveFont() {
    m_fontFile = resolveFontFile(m_fontName);
    if (m_fontFile.empty()) {
        // The font is checked here and not while drawing, so the warning appears once per font
        // change instead of at each new text.
        log::warn(TAG, "no font found for \"%s\": the label stays empty", m_fontName.c_str());
    } else if (!faceFor(m_fontFile)) {
        log::warn(TAG, "cannot open the font %s for \"%s\": the label stays empty", m_fontFile.c_str(),
                  m_fontName.c_str());
        // An empty path sends later updates straight to the branch without a texture.
        m_fontFile.clear();
    }
}

// ---- drawing the text

void LabelTTF::updateTexture() {
    if (m_initialising) return;
    FT_Face face = m_fontFile.empty() ? nullptr : faceFor(m_fontFile);
    std::vector<uint32_t> text = decodeUtf8(m_text);
    // Rounds to whole pixels within 1 to 1024: 12.5 becomes 13, 0 becomes 1 and 5000 becomes 1024.
    auto pixelSize = static_cast<FT_UInt>(std::clamp(std::lround(m_fontSize), 1L, 1024L));
    // The size belongs to the shared face, and another label may have changed it, so it is set on
    // each update before metrics or glyphs are read.
    if (!face || text.empty() || FT_Set_Pixel_Sizes(face, 0, pixelSize) != 0) {
        setTexture(nullptr);
        setContentSize(m_dimensions);
        return;
    }
    // FreeType gives these metrics in 64ths of a pixel: 1152 means 18 pixels.
    const float ascender = static_cast<float>(face->size->metrics.ascender) / 64;
    const float lineHeight = static_cast<float>(face->size->metrics.height) / 64;
    const bool kerning = FT_HAS_KERNING(face);
    const float wrapWidth = m_dimensions.width;

    // Lay the glyphs out in lines, wrapping at the last space that fits when a width is given.
    std::vector<Line> lines(1);
    float pen = 0;
    FT_UInt previous = 0;
    long lastSpace = -1;  // in the current line's glyphs
    for (uint32_t cp : text) {
        // Taken again for each character, because adding a line can move the vector's contents.
        Line* line = &lines.back();
        if (cp == '\n') {
            line->width = pen;
            lines.emplace_back();
            pen = 0;
            previous = 0;
            lastSpace = -1;
            continue;
        }
        if (cp == '\r') continue;
        // A character the font lacks gives index 0, the font's missing-glyph shape, which is laid
        // out like others but not kerned.
        FT_UInt index = FT_Get_Char_Index(face, cp);
        float advance = 0;
        // Loaded without rendering, only for the advance; a glyph that fails to load takes no
        // width.
        if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) == 0)
            advance = static_cast<float>(face->glyph->advance.x) / 64;
        float x = pen;
        if (kerning && previous && index) {
            FT_Vector delta;
            if (FT_Get_Kerning(face, previous, index, FT_KERNING_DEFAULT, &delta) == 0)
                x += static_cast<float>(delta.x) / 64;
        }
        // A space does not wrap and may hang over the edge. The first glyph of a line stays even
        // when it is wider than the box, so wrapping leaves no line empty.
        if (wrapWidth > 0 && !isSpace(cp) && x + advance > wrapWidth && !line->glyphs.empty()) {
            Line next;
            // Take "ab cd" with advances of 10 and a width of 45. At d, x is 40 and 50 would not
            // fit: the line above ends at the space, 20 wide, c moves from 30 to 0 and d to 10.
            if (lastSpace >= 0) {
                // The word moves down; the space it followed ends the line above and does not count.
                line->width = line->glyphs[static_cast<size_t>(lastSpace)].x;
                auto from = line->glyphs.begin() + lastSpace + 1;
                // When the space was the last glyph nothing moves down, and shifting by x puts the
                // current character at 0.
                float shift = from != line->glyphs.end() ? from->x : x;
                for (auto it = from; it != line->glyphs.end(); ++it)
                    next.glyphs.push_back({it->index, it->x - shift});
                line->glyphs.erase(from, line->glyphs.end());
                x -= shift;
            } else {
                // A word with no space before it on the line is broken right before the current
                // character.
                line->width = pen;
                x = 0;
            }
            lines.push_back(std::move(next));
            // push_back may have moved the lines, so the old pointer must not be used for the
            // glyph below.
            line = &lines.back();
            lastSpace = -1;
        }
        line->glyphs.push_back({index, x});
        if (isSpace(cp)) lastSpace = static_cast<long>(line->glyphs.size()) - 1;
        pen = x + advance;
        previous = index;
    }
    lines.back().width = pen;

    float textWidth = 0;
    for (const Line& line : lines) textWidth = std::max(textWidth, line.width);
    float textHeight = lineHeight * static_cast<float>(lines.size());
    // Each axis is decided separately, so a fixed width can go with a height that follows the
    // number of lines.
    float boxWidth = m_dimensions.width > 0 ? m_dimensions.width : textWidth;
    float boxHeight = m_dimensions.height > 0 ? m_dimensions.height : textHeight;
    // Rounded up so that a fraction of a pixel is not cut off, and held to MAX_SIDE. Text beyond
    // that is cropped by the bounds tests below.
    int width = std::clamp(static_cast<int>(std::ceil(boxWidth)), 0, MAX_SIDE);
    int height = std::clamp(static_cast<int>(std::ceil(boxHeight)), 0, MAX_SIDE);
    if (width == 0 || height == 0) {
        setTexture(nullptr);
        setContentSize(Size(boxWidth, boxHeight));
        return;
    }

    std::vector<uint8_t> pixels(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 0);
    float top = 0;
    // Becomes negative when the text is taller than the box, which then crops it at both top and
    // bottom.
    if (m_vAlignment == TextVAlignment::Center) top = (static_cast<float>(height) - textHeight) / 2;
    if (m_vAlignment == TextVAlignment::Bottom) top = static_cast<float>(height) - textHeight;
    for (size_t i = 0; i < lines.size(); ++i) {
        const Line& line = lines[i];
        float left = 0;
        if (m_hAlignment == TextHAlignment::Center) left = (static_cast<float>(width) - line.width) / 2;
        if (m_hAlignment == TextHAlignment::Right) left = static_cast<float>(width) - line.width;
        // Rounded once per line so that its glyphs share a pixel row: line height 20 and ascender
        // 15.5 put the second line's baseline at 35.5, so row 36.
        long baseline = std::lround(top + lineHeight * static_cast<float>(i) + ascender);
        for (const LaidGlyph& glyph : line.glyphs) {
            // Rendering reuses the face's single glyph slot, so the bitmap has to be copied before
            // the next glyph is loaded.
            if (FT_Load_Glyph(face, glyph.index, FT_LOAD_RENDER) != 0) continue;
            const FT_Bitmap& bitmap = face->glyph->bitmap;
            if (bitmap.pixel_mode != FT_PIXEL_MODE_GRAY && bitmap.pixel_mode != FT_PIXEL_MODE_MONO) continue;
            long x0 = std::lround(left + glyph.x) + face->glyph->bitmap_left;
            // bitmap_top counts upwards from the baseline while picture rows count downwards,
            // hence the subtraction.
            long y0 = baseline - face->glyph->bitmap_top;
            for (unsigned row = 0; row < bitmap.rows; ++row) {
                long y = y0 + static_cast<long>(row);
                if (y < 0 || y >= height) continue;
                // The pitch can exceed the width because of padding and can be negative for
                // bitmaps stored bottom-up, so the offset is computed signed.
                const unsigned char* source = bitmap.buffer + static_cast<long>(row) * bitmap.pitch;
                for (unsigned col = 0; col < bitmap.width; ++col) {
                    long x = x0 + static_cast<long>(col);
                    if (x < 0 || x >= width) continue;
                    // Mono bitmaps pack eight pixels into a byte with the leftmost in the highest
                    // bit: column 10 is bit 5 of byte 1.
                    uint8_t v = bitmap.pixel_mode == FT_PIXEL_MODE_GRAY
                                    ? source[col]
                                    : ((source[col / 8] >> (7 - col % 8)) & 1 ? 255 : 0);
                    uint8_t* p = &pixels[(static_cast<size_t>(y) * static_cast<size_t>(width) +
                                          static_cast<size_t>(x)) *
                                         4];
                    // White with the glyph's coverage as alpha, premultiplied; overlaps keep the stronger.
                    if (v > p[3]) p[0] = p[1] = p[2] = p[3] = v;
                }
            }
        }
    }
    RefPtr<Image> image = Image::make(width, height, pixels.data(), true);
    RefPtr<Texture2D> texture;
    if (image) texture = RefPtr<Texture2D>::adopt(new Texture2D());
    // On failure the old text is not left showing, but the label keeps the size its box would have
    // had.
    if (!texture || !texture->initWithImage(image.get())) {
        setTexture(nullptr);
        setContentSize(Size(boxWidth, boxHeight));
        return;
    }
    // The picture exists in no file, so the reload() in onContextRecreated() needs these pixels to
    // restore the texture.
    texture->setSourceImage(image.get());
    setTexture(texture.get());
}

}  // namespace engine
