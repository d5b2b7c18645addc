/*
 * Turns an atlas text into pages and regions, loads a texture for each page and works out where
 * each region lies in texture coordinates. Files and texts both go through initWithText, which
 * calls parse, then the page loader, then computeRegionTexCoords. parse alone loads nothing and
 * takes page sizes from the text; after loading, the textures' real sizes replace them and the
 * coordinates are computed again. The page loader is a single function pointer shared by all
 * atlases.
 */
#include "engine/skeleton/SkeletonAtlas.h"

#include <cmath>
#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"

namespace engine {

namespace {

const char* const TAG = "SkeletonAtlas";

Texture2D* loadWithTextureCache(const std::string& path) {
    return TextureCache::getInstance().addImage(path);
}

// Never null: setTextureLoader swaps null for the default, so initWithText calls it unchecked.
AtlasTextureLoader s_loader = loadWithTextureCache;

// Cutting "\r" makes files with CRLF line ends parse like the rest, and turns a line of blanks
// into the empty line that ends a page.
std::string trim(const std::string& s) {
    size_t begin = s.find_first_not_of(" \t\r");
    if (begin == std::string::npos) return "";
    size_t end = s.find_last_not_of(" \t\r");
    return s.substr(begin, end - begin + 1);
}

// "a" or "a, b": numbers within the side limit (negative only where `allowNegative`), written whole
// or with a fraction, which is dropped: generated texts print sizes as "64.000000".
bool parseInts(const std::string& value, int* out, int count, bool allowNegative) {
    const char* p = value.c_str();
    for (int i = 0; i < count; ++i) {
        while (*p == ' ' || *p == '\t') ++p;
        char* end = nullptr;
        const double n = std::strtod(p, &end);
        // The range is checked on the double, before the cast, since casting a value an int cannot
        // hold is undefined. 65536 passes, 65537 fails, and 64.9 becomes 64.
        if (end == p || !std::isfinite(n) || n > SkeletonAtlas::MAX_SIDE ||
            n < (allowNegative ? -SkeletonAtlas::MAX_SIDE : 0))
            return false;
        out[i] = static_cast<int>(n);
        p = end;
        while (*p == ' ' || *p == '\t') ++p;
        if (i + 1 < count) {
            if (*p != ',') return false;
            ++p;
        }
    }
    // Anything left over fails the whole value: "96, 64, 5" is refused when two numbers are
    // wanted. `out` may be partly written by then, so callers read into a scratch array.
    return *p == '\0';
}

}  // namespace

void AtlasRegion::cornerTexCoords(Vec2 out[4]) const {
    if (rotate) {
        // Turned a quarter clockwise: the picture's bottom-left corner is the stored top-left.
        out[0] = Vec2(u, v);
        out[1] = Vec2(u, v2);
        out[2] = Vec2(u2, v);
        out[3] = Vec2(u2, v2);
    } else {
        // v grows downwards, so the bottom corners take v2.
        out[0] = Vec2(u, v2);
        out[1] = Vec2(u2, v2);
        out[2] = Vec2(u, v);
        out[3] = Vec2(u2, v);
    }
}

// Each region's page must index into `pages`. Regions on a page without a size keep the
// coordinates they had, which avoids dividing by zero.
void computeRegionTexCoords(const std::vector<AtlasPage>& pages, std::vector<AtlasRegion>& regions) {
    for (AtlasRegion& r : regions) {
        const AtlasPage& page = pages[static_cast<size_t>(r.page)];
        if (page.width <= 0 || page.height <= 0) continue;
        const float w = static_cast<float>(page.width), h = static_cast<float>(page.height);
        // A rotated region swaps its sides on the page: 96 × 64 covers 64 × 96 pixels, so at (0,
        // 0) on a 256 × 256 page u2 is 0.25 and v2 is 0.375.
        const int coveredW = r.rotate ? r.height : r.width, coveredH = r.rotate ? r.width : r.height;
        r.u = static_cast<float>(r.x) / w;
        r.v = static_cast<float>(r.y) / h;
        r.u2 = static_cast<float>(r.x + coveredW) / w;
        r.v2 = static_cast<float>(r.y + coveredH) / h;
    }
}

// Works line by line with two flags. Outside a page, a line is taken whole as a page name, even
// with a colon in it; inside one, a line without a colon starts a region and a line with one sets
// a field. On failure the vectors keep what was read so far.
bool SkeletonAtlas::parse(const std::string& text, std::vector<AtlasPage>& pages,
                          std::vector<AtlasRegion>& regions, std::string& error) {
    pages.clear();
    regions.clear();
    bool inPage = false;
    bool inRegion = false;
    bool origSeen = false;
    int lineNo = 0;
    auto fail = [&](const std::string& what) {
        error = "line " + std::to_string(lineNo) + ": " + what;
        return false;
    };
    // A region without an "orig" line counts as untrimmed, so its own size is used. It runs
    // wherever a region can end: at an empty line, at the next region and after the last line.
    auto closeRegion = [&]() {
        if (inRegion && !origSeen) {
            regions.back().origWidth = regions.back().width;
            regions.back().origHeight = regions.back().height;
        }
        inRegion = false;
    };
    size_t pos = 0;
    // `<=` lets an empty text pass through once as an empty line. Without a further newline `end`
    // is the text's size, so `pos` lands one past it and the loop stops.
    while (pos <= text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        const std::string raw = text.substr(pos, end - pos);
        pos = end + 1;
        ++lineNo;
        const std::string line = trim(raw);
        if (line.empty()) {
            closeRegion();
            inPage = false;
            if (end == text.size()) break;
            continue;
        }
        if (!inPage) {
            if (pages.size() >= MAX_PAGES) return fail("too many pages");
            pages.emplace_back();
            pages.back().name = line;
            inPage = true;
            continue;
        }
        const size_t colon = line.find(':');
        if (colon == std::string::npos) {
            closeRegion();
            if (regions.size() >= MAX_REGIONS) return fail("too many regions");
            regions.emplace_back();
            regions.back().name = line;
            regions.back().page = static_cast<int>(pages.size() - 1);
            inRegion = true;
            origSeen = false;
            continue;
        }
        const std::string key = trim(line.substr(0, colon));
        const std::string value = trim(line.substr(colon + 1));
        // Until the first region, keys describe the page; "size" therefore means the page's size
        // here and the picture's further down.
        if (!inRegion) {
            AtlasPage& page = pages.back();
            if (key == "format") {
                page.format = value;
            } else if (key == "filter") {
                page.filter = value;
            } else if (key == "repeat") {
                page.repeat = value;
            } else if (key == "size") {
                int v[2];
                if (!parseInts(value, v, 2, false)) return fail("bad page size \"" + value + "\"");
                page.width = v[0];
                page.height = v[1];
            }
            continue;
        }
        AtlasRegion& r = regions.back();
        int v[2];
        if (key == "rotate") {
            // Only a quarter turn can be represented, so another angle such as "180" is an error.
            if (value == "true" || value == "90") {
                r.rotate = true;
            } else if (value == "false" || value == "0") {
                r.rotate = false;
            } else {
                return fail("bad rotate \"" + value + "\"");
            }
        } else if (key == "xy") {
            if (!parseInts(value, v, 2, false)) return fail("bad xy \"" + value + "\"");
            r.x = v[0];
            r.y = v[1];
        } else if (key == "size") {
            if (!parseInts(value, v, 2, false)) return fail("bad size \"" + value + "\"");
            r.width = v[0];
            r.height = v[1];
        } else if (key == "orig") {
            if (!parseInts(value, v, 2, false)) return fail("bad orig \"" + value + "\"");
            r.origWidth = v[0];
            r.origHeight = v[1];
            origSeen = true;
        } else if (key == "offset") {
            if (!parseInts(value, v, 2, true)) return fail("bad offset \"" + value + "\"");
            r.offsetX = v[0];
            r.offsetY = v[1];
        } else if (key == "index") {
            if (!parseInts(value, v, 1, true)) return fail("bad index \"" + value + "\"");
            r.index = v[0];
        }
    }
    closeRegion();
    if (pages.empty()) {
        lineNo = 0;
        return fail("no page");
    }
    computeRegionTexCoords(pages, regions);
    return true;
}

AtlasTextureLoader SkeletonAtlas::setTextureLoader(AtlasTextureLoader loader) {
    AtlasTextureLoader previous = s_loader;
    s_loader = loader ? loader : loadWithTextureCache;
    return previous;
}

AtlasTextureLoader SkeletonAtlas::getTextureLoader() { return s_loader; }

RefPtr<SkeletonAtlas> SkeletonAtlas::loadFile(const std::string& path) {
    const std::string text = FileUtils::getInstance().getStringFromFile(path);
    if (text.empty()) {
        log::warn(TAG, "%s: cannot read the atlas", path.c_str());
        return nullptr;
    }
    const size_t slash = path.rfind('/');
    // Keeps the slash, since page names are appended directly: "ui/hero.atlas" gives "ui/".
    const std::string directory = slash == std::string::npos ? "" : path.substr(0, slash + 1);
    RefPtr<SkeletonAtlas> atlas = RefPtr<SkeletonAtlas>::adopt(new SkeletonAtlas());
    if (!atlas->initWithText(text, directory, path)) return nullptr;
    return atlas;
}

SkeletonAtlas* SkeletonAtlas::createWithFile(const std::string& path) { return autoreleased(loadFile(path)); }

SkeletonAtlas* SkeletonAtlas::createWithText(const std::string& text, const std::string& directory) {
    return autoreleased(new SkeletonAtlas(), [&](SkeletonAtlas* atlas) {
        return atlas->initWithText(text, directory, "atlas text");
    });
}

bool SkeletonAtlas::initWithText(const std::string& text, const std::string& directory,
                                 const std::string& source) {
    std::string error;
    if (!parse(text, m_pages, m_regions, error)) {
        log::warn(TAG, "%s: %s", source.c_str(), error.c_str());
        return false;
    }
    for (AtlasPage& page : m_pages) {
        Texture2D* texture = s_loader(directory + page.name);
        if (!texture) {
            log::warn(TAG, "%s: no texture for the page %s", source.c_str(), page.name.c_str());
            return false;
        }
        page.texture = texture;
        page.width = texture->getPixelsWide();
        page.height = texture->getPixelsHigh();
    }
    // parse used the sizes in the text. If a page says 512 but its texture is 1024 wide, a region
    // 256 wide at x 0 goes from u2 0.5 to 0.25.
    computeRegionTexCoords(m_pages, m_regions);
    return true;
}

// A linear search in which the first of several equal names wins. The pointer leads into
// m_regions, so it is valid only while the atlas lives; RegionAttachment stores the atlas beside
// it.
const AtlasRegion* SkeletonAtlas::findRegion(const std::string& name) const {
    for (const AtlasRegion& r : m_regions)
        if (r.name == name) return &r;
    return nullptr;
}

Texture2D* SkeletonAtlas::getTexture(const AtlasRegion& region) const {
    // A negative page becomes a huge size_t, so the one comparison below covers both ends of the
    // range.
    const size_t page = static_cast<size_t>(region.page);
    return page < m_pages.size() ? m_pages[page].texture.get() : nullptr;
}

}  // namespace engine
