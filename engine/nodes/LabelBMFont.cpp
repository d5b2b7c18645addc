/*
 * Turns a bitmap font's descriptor and page picture into textured quads, one for each character
 * that has a visible area. Creation takes the parsed descriptor from a cache shared by all labels
 * or parses it, loads the page and checks the glyphs against its size before the label keeps
 * anything. A new text or alignment rebuilds the quads in node space through layout(), which ends
 * by colouring them; a new colour or opacity only recolours. Drawing moves a copy of the quads to
 * world space and submits them together.
 */
#include "engine/nodes/LabelBMFont.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>
#include <unordered_map>

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"

namespace engine {

// Filled once by parseFont() and constant from then on. Labels and the cache share it by
// shared_ptr, so it lives as long as its last user.
struct LabelBMFont::Font {
    struct Glyph {
        // The rectangle is in page pixels from the picture's top left corner. yOffset counts
        // downwards from the line's top, and xAdvance moves the pen whether or not the glyph is
        // visible.
        float x, y, width, height, xOffset, yOffset, xAdvance;
    };
    float lineHeight = 0;
    std::string page;  // as the descriptor names it, relative to its folder
    std::unordered_map<uint32_t, Glyph> glyphs;
    std::unordered_map<uint64_t, float> kerning;  // (first << 32 | second) → amount
    // Counted only for the warning at load; these glyphs are not stored.
    size_t otherPageGlyphs = 0;
};

namespace {

const char* const TAG = "LabelBMFont";

// Keyed by the descriptor's full path. The map is allocated and not deleted, so it stays usable
// while other static objects are destroyed at exit.
std::unordered_map<std::string, std::shared_ptr<const LabelBMFont::Font>>& fontCache() {
    static auto* s_cache = new std::unordered_map<std::string, std::shared_ptr<const LabelBMFont::Font>>();
    return *s_cache;
}

/// One descriptor line: its tag and its key=value pairs, quoted values kept whole.
struct Entry {
    std::string tag;
    std::unordered_map<std::string, std::string> values;

    // Accepts a value only when all of it is a decimal number that fits a long: "12" passes,
    // "12px" and an empty value do not. On false, `out` keeps what it held, which lets callers
    // preset a default.
    bool integer(const char* key, long& out) const {
        auto it = values.find(key);
        if (it == values.end() || it->second.empty()) return false;
        // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would
        // spoil a good value.
        errno = 0;
        char* end = nullptr;
        long v = std::strtol(it->second.c_str(), &end, 10);
        if (*end || errno == ERANGE) return false;
        out = v;
        return true;
    }
};

Entry parseLine(const std::string& line) {
    Entry entry;
    size_t i = 0, n = line.size();
    auto skipSpaces = [&] {
        while (i < n && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
    };
    skipSpaces();
    while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') entry.tag += line[i++];
    // Each round moves on by at least one character: after the blanks comes either a key character
    // or a '=', and both are consumed.
    while (true) {
        skipSpaces();
        if (i >= n) break;
        std::string key, value;
        while (i < n && line[i] != '=' && line[i] != ' ' && line[i] != '\t') key += line[i++];
        if (i < n && line[i] == '=') {
            ++i;
            if (i < n && line[i] == '"') {
                size_t close = line.find('"', i + 1);
                // An unclosed quote takes the rest of the line. The index then ends at n + 1, so
                // the end tests here must compare with < or >=, not with equality.
                if (close == std::string::npos) close = n;
                value = line.substr(i + 1, close - i - 1);
                i = close + 1;
            } else {
                while (i < n && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') value += line[i++];
            }
        }
        entry.values[key] = value;
    }
    return entry;
}

/// False with the reason in `error` when the descriptor is not of the text kind or holds impossible values.
bool parseFont(const std::string& text, LabelBMFont::Font& font, std::string& error) {
    std::istringstream lines(text);
    std::string line;
    bool common = false, page = false;
    int number = 0;
    while (std::getline(lines, line)) {
        ++number;
        Entry e = parseLine(line);
        // Returns false itself, so a branch can record the reason and leave in one statement.
        auto bad = [&](const char* what) {
            error = "line " + std::to_string(number) + ": " + what;
            return false;
        };
        if (e.tag == "common") {
            long lineHeight = 0;
            if (!e.integer("lineHeight", lineHeight) || lineHeight <= 0 || lineHeight > 4096)
                return bad("no usable lineHeight");
            font.lineHeight = static_cast<float>(lineHeight);
            common = true;
        } else if (e.tag == "page") {
            long id = -1;
            if (!e.integer("id", id)) return bad("page without an id");
            // Tested before the file name, so other pages need no usable file.
            if (id != 0) continue;
            auto file = e.values.find("file");
            if (file == e.values.end() || file->second.empty()) return bad("page without a file");
            font.page = file->second;
            page = true;
        } else if (e.tag == "char") {
            // pageId starts at 0, so a char line without a page key belongs to page 0.
            long id, x, y, w, h, xo, yo, xa, pageId = 0;
            if (!e.integer("id", id) || !e.integer("x", x) || !e.integer("y", y) || !e.integer("width", w) ||
                !e.integer("height", h) || !e.integer("xoffset", xo) || !e.integer("yoffset", yo) ||
                !e.integer("xadvance", xa))
                return bad("char without id, x, y, width, height, xoffset, yoffset and xadvance");
            if (e.values.count("page") && !e.integer("page", pageId)) return bad("char with a bad page");
            auto within = [](long v, long limit) { return v >= -limit && v <= limit; };
            // These limits keep the later arithmetic exact: x + width is at most 65536 + 4096 =
            // 69632, which a float holds without rounding.
            if (id < 0 || id > 0x10FFFF || x < 0 || y < 0 || w < 0 || h < 0 || w > 4096 || h > 4096 ||
                !within(x, 65536) || !within(y, 65536) || !within(xo, 4096) || !within(yo, 4096) ||
                !within(xa, 4096))
                return bad("char out of range");
            // Comes after the range check, so an impossible char on another page still rejects the
            // whole descriptor.
            if (pageId != 0) {
                ++font.otherPageGlyphs;
                continue;
            }
            // A repeated id replaces the earlier glyph.
            font.glyphs[static_cast<uint32_t>(id)] = {float(x),  float(y),  float(w), float(h),
                                                      float(xo), float(yo), float(xa)};
        } else if (e.tag == "kerning") {
            long first, second, amount;
            if (!e.integer("first", first) || !e.integer("second", second) || !e.integer("amount", amount))
                return bad("kerning without first, second and amount");
            if (first < 0 || first > 0x10FFFF || second < 0 || second > 0x10FFFF || amount < -4096 ||
                amount > 4096)
                return bad("kerning out of range");
            // The order of the pair counts: A (65) before V (86) is stored under 65 in the upper
            // half and 86 in the lower, V before A under another key. layout() must build its key
            // the same way.
            font.kerning[(static_cast<uint64_t>(first) << 32) | static_cast<uint32_t>(second)] =
                float(amount);
        }
        // info, chars, kernings and unknown lines carry nothing the label needs.
    }
    // Checked after the last line, so the common and page lines may stand anywhere in the
    // descriptor.
    if (!common) {
        error = "no common line";
        return false;
    }
    if (!page) {
        error = "no page 0";
        return false;
    }
    return true;
}

}  // namespace

// ---- creation

LabelBMFont* LabelBMFont::create(const std::string& text, const std::string& fntFile,
                                 TextHAlignment alignment) {
    return autoreleased(new LabelBMFont(),
                        [&](LabelBMFont* label) { return label->initWithString(text, fntFile, alignment); });
}

LabelBMFont::LabelBMFont() { m_anchorPoint = Vec2(0.5f, 0.5f); }

LabelBMFont::~LabelBMFont() = default;

// Labels already made hold their own reference and go on drawing; the next label of a file parses
// it again.
void LabelBMFont::purgeCachedData() { fontCache().clear(); }

// The label's members are assigned only after every check has passed, so a failed call leaves them
// as they were.
bool LabelBMFont::initWithString(const std::string& text, const std::string& fntFile,
                                 TextHAlignment alignment) {
    FileUtils& files = FileUtils::getInstance();
    std::string fullPath = files.fullPathForFilename(fntFile);
    std::shared_ptr<const Font> font;
    auto cached = fontCache().find(fullPath);
    if (cached != fontCache().end()) {
        font = cached->second;
    } else {
        std::string descriptor;
        if (!files.readFile(fntFile, descriptor)) {
            log::error(TAG, "cannot read the font %s", fntFile.c_str());
            return false;
        }
        auto parsed = std::make_shared<Font>();
        std::string error;
        if (!parseFont(descriptor, *parsed, error)) {
            log::error(TAG, "%s is not a bitmap font: %s", fntFile.c_str(), error.c_str());
            return false;
        }
        // Reached only after a fresh parse, so labels served from the cache do not repeat the
        // warning.
        if (parsed->otherPageGlyphs)
            log::warn(TAG, "%s: %zu characters on pages other than 0 are left out", fntFile.c_str(),
                      parsed->otherPageGlyphs);
        font = parsed;
    }

    // The two parts are joined without a separator, so folderOf() has to supply the slash.
    std::string pagePath =
        FileUtils::isAbsolutePath(font->page) ? font->page : FileUtils::folderOf(fntFile) + font->page;
    if (!files.isFileExist(pagePath)) {
        log::error(TAG, "%s: its page %s is missing", fntFile.c_str(), font->page.c_str());
        return false;
    }
    Texture2D* texture = TextureCache::getInstance().addImage(pagePath);
    if (!texture) return false;  // the cache named the picture
    auto texW = static_cast<float>(texture->getPixelsWide()),
         texH = static_cast<float>(texture->getPixelsHigh());
    // Also done for a cached font, since the page is fetched anew for each label. A glyph may
    // touch the edge: on a page 256 wide, x = 240 with width 16 passes and width 17 fails. This
    // keeps the texture coordinates in layout() within 0 to 1.
    for (const auto& [id, g] : font->glyphs) {
        if (g.x + g.width > texW || g.y + g.height > texH) {
            log::error(TAG, "%s: character %u lies outside its %g x %g page", fntFile.c_str(), id,
                       double(texW), double(texH));
            return false;
        }
    }
    // Stored only once the page has been checked too, so a descriptor whose page is missing or too
    // small does not enter the cache.
    fontCache()[fullPath] = font;

    m_font = font;
    m_texture = texture;
    // Must agree with updateColor(), which scales the colour by the opacity under the same test.
    m_blendFunc = texture->hasPremultipliedAlpha() ? BlendFunc::premultiplied() : BlendFunc::straightAlpha();
    m_fntFile = fntFile;
    m_text = text;
    m_alignment = alignment;
    // Needs the font, texture, text and alignment set above.
    layout();
    return true;
}

float LabelBMFont::getLineHeight() const { return m_font ? m_font->lineHeight : 0; }

// ---- settings

void LabelBMFont::setString(const std::string& text) {
    if (text == m_text) return;
    m_text = text;
    layout();
}

void LabelBMFont::setAlignment(TextHAlignment alignment) {
    if (alignment == m_alignment) return;
    m_alignment = alignment;
    layout();
}

void LabelBMFont::setOpacity(uint8_t opacity) {
    if (opacity == m_opacity) return;
    m_opacity = opacity;
    updateColor();
}

void LabelBMFont::setColor(const Color3B& color) {
    if (color == m_color) return;
    m_color = color;
    updateColor();
}

// Rewrites the vertex colours and leaves positions and texture coordinates alone, so a fade needs
// no new layout.
void LabelBMFont::updateColor() {
    Color4B c(m_color.r, m_color.g, m_color.b, m_opacity);
    if (m_texture && m_texture->hasPremultipliedAlpha()) {
        // Premultiplied blending does not scale the source colour by alpha, so the colour has to
        // carry the opacity itself: red 200 at opacity 128 becomes 200 * 128 / 255 = 100.
        c.r = static_cast<uint8_t>(c.r * m_opacity / 255);
        c.g = static_cast<uint8_t>(c.g * m_opacity / 255);
        c.b = static_cast<uint8_t>(c.b * m_opacity / 255);
    }
    for (Quad& q : m_quads) q.bl.color = q.br.color = q.tl.color = q.tr.color = c;
}

// ---- layout and drawing

void LabelBMFont::layout() {
    // Cleared before the early return, so a label without font or texture draws nothing.
    m_quads.clear();
    if (!m_font || !m_texture) return;
    const Font& font = *m_font;
    std::vector<uint32_t> text = decodeUtf8(m_text);
    auto texW = static_cast<float>(m_texture->getPixelsWide()),
         texH = static_cast<float>(m_texture->getPixelsHigh());

    // Counts quads, not characters, since spaces make none. A line's quads end where the next
    // line's begin.
    struct LineSpan {
        size_t firstQuad;
        float width;
    };
    std::vector<LineSpan> lines{{0, 0}};
    // pen is where the next glyph starts, extent the right edge of what is drawn. The line's width
    // is the larger, because a glyph can reach past its advance and a trailing space can move the
    // pen past the last glyph.
    float pen = 0, extent = 0;
    uint32_t previous = 0;
    bool hasPrevious = false;
    size_t lineCount = 1;
    for (uint32_t cp : text) {
        if (cp == '\n') {
            lines.back().width = std::max(pen, extent);
            lines.push_back({m_quads.size(), 0});
            ++lineCount;
            pen = extent = 0;
            // Kerning does not reach across a line break.
            hasPrevious = false;
            continue;
        }
        auto it = font.glyphs.find(cp);
        // Leaves `previous` alone, so the characters on either side of a missing one are kerned as
        // neighbours.
        if (it == font.glyphs.end()) continue;
        const Font::Glyph& g = it->second;
        if (hasPrevious) {
            auto kern = font.kerning.find((static_cast<uint64_t>(previous) << 32) | cp);
            if (kern != font.kerning.end()) pen += kern->second;
        }
        // Lines are laid from the top down; the line's top is at y = −lineHeight · index for now.
        float top = -font.lineHeight * static_cast<float>(lineCount - 1) - g.yOffset;
        float left = pen + g.xOffset;
        // A glyph without area, such as a space, gets no quad but still moves the pen below.
        if (g.width > 0 && g.height > 0) {
            Quad q{};
            q.bl.position = Vec2(left, top - g.height);
            q.br.position = Vec2(left + g.width, top - g.height);
            q.tl.position = Vec2(left, top);
            q.tr.position = Vec2(left + g.width, top);
            float u0 = g.x / texW, u1 = (g.x + g.width) / texW;
            float v0 = g.y / texH, v1 = (g.y + g.height) / texH;  // v = 0 is the picture's top
            // The bottom corners take the larger v, because v grows downwards in the picture while
            // y grows upwards in the node.
            q.bl.texCoords = Vec2(u0, v1);
            q.br.texCoords = Vec2(u1, v1);
            q.tl.texCoords = Vec2(u0, v0);
            q.tr.texCoords = Vec2(u1, v0);
            m_quads.push_back(q);
            extent = std::max(extent, left + g.width);
        }
        pen += g.xAdvance;
        previous = cp;
        hasPrevious = true;
    }
    // The last line has no line break to close it.
    lines.back().width = std::max(pen, extent);

    float width = 0;
    for (const LineSpan& line : lines) width = std::max(width, line.width);
    // The height lifts the lines from below zero into the content box. With two lines of 40, a
    // glyph on the second with yOffset 5 and height 20 was laid from -65 to -45 and ends up from
    // 15 to 35. Empty text has no height, while a trailing line break counts as one more line.
    float height = text.empty() ? 0 : font.lineHeight * static_cast<float>(lineCount);
    for (size_t i = 0; i < lines.size(); ++i) {
        float shift = 0;
        if (m_alignment == TextHAlignment::Center) shift = (width - lines[i].width) / 2;
        if (m_alignment == TextHAlignment::Right) shift = width - lines[i].width;
        size_t end = i + 1 < lines.size() ? lines[i + 1].firstQuad : m_quads.size();
        for (size_t k = lines[i].firstQuad; k < end; ++k)
            for (QuadVertex* v : {&m_quads[k].bl, &m_quads[k].br, &m_quads[k].tl, &m_quads[k].tr})
                v->position = Vec2(v->position.x + shift, v->position.y + height);
    }
    setContentSize(Size(width, height));
    // The quads were built with zeroed colours, so they would be invisible without this.
    updateColor();
}

void LabelBMFont::draw(Renderer& renderer, const AffineTransform& nodeToWorld) {
    if (m_quads.empty()) return;
    // The buffer is a member so that its memory is reused from frame to frame; m_quads stays in
    // node space for the next draw.
    m_worldQuads.resize(m_quads.size());
    for (size_t i = 0; i < m_quads.size(); ++i) {
        const Quad& from = m_quads[i];
        Quad& to = m_worldQuads[i];
        // Brings over colours and texture coordinates; only the positions are then replaced.
        to = from;
        to.bl.position = nodeToWorld.apply(from.bl.position);
        to.br.position = nodeToWorld.apply(from.br.position);
        to.tl.position = nodeToWorld.apply(from.tl.position);
        to.tr.position = nodeToWorld.apply(from.tr.position);
    }
    renderer.drawQuads(m_worldQuads.data(), m_worldQuads.size(), m_texture.get(), m_blendFunc);
}

}  // namespace engine
