// Atlas text reader under arbitrary input, parsed as text and read from a file as the game reads
// it: never a crash; pages and regions with no log line, or null with exactly one; every region it
// keeps lies on a page it read, within the side limit, with texture coordinates that are numbers.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"
#include "engine/skeleton/SkeletonAtlas.h"
#include "fuzzers/FuzzSupport.h"

namespace {

// Stands for every page picture, whatever the input names: no GL context, no file looked up.
engine::Texture2D* anyPage(const std::string&) {
    static engine::Texture2D* s_page = new engine::Texture2D();
    return s_page;
}

bool inBounds(int value, bool allowNegative) {
    const int limit = engine::SkeletonAtlas::MAX_SIDE;
    return value <= limit && value >= (allowNegative ? -limit : 0);
}

void checkRegions(const std::vector<engine::AtlasPage>& pages,
                  const std::vector<engine::AtlasRegion>& regions) {
    fuzz::check(!pages.empty() && pages.size() <= engine::SkeletonAtlas::MAX_PAGES);
    fuzz::check(regions.size() <= engine::SkeletonAtlas::MAX_REGIONS);
    for (const engine::AtlasRegion& r : regions) {
        fuzz::check(r.page >= 0 && static_cast<size_t>(r.page) < pages.size());
        fuzz::check(inBounds(r.x, false) && inBounds(r.y, false) && inBounds(r.width, false) &&
                    inBounds(r.height, false) && inBounds(r.origWidth, false) &&
                    inBounds(r.origHeight, false) && inBounds(r.offsetX, true) && inBounds(r.offsetY, true));
        engine::Vec2 uv[4];
        r.cornerTexCoords(uv);
        for (const engine::Vec2& p : uv) fuzz::check(fuzz::finite(p.x) && fuzz::finite(p.y));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::CountingSink sink;
    fuzz::install(sink);
    static bool ready = (engine::SkeletonAtlas::setTextureLoader(anyPage), true);
    (void)ready;

    const std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<engine::AtlasPage> pages;
    std::vector<engine::AtlasRegion> regions;
    std::string error;
    const bool parsed = engine::SkeletonAtlas::parse(text, pages, regions, error);
    fuzz::check(parsed == error.empty());
    if (parsed) checkRegions(pages, regions);

    sink.lines = 0;
    engine::SkeletonAtlas* atlas = engine::SkeletonAtlas::createWithText(text, "pages/");
    fuzz::check(atlas ? sink.lines == 0 : sink.lines == 1);
    fuzz::check((atlas != nullptr) == parsed);  // every page has a picture here
    if (atlas) {
        checkRegions(atlas->getPages(), atlas->getRegions());
        fuzz::check(atlas->getRegions().size() == regions.size());
        for (const engine::AtlasRegion& r : atlas->getRegions()) {
            const engine::AtlasRegion* found = atlas->findRegion(r.name);
            fuzz::check(found && found->name == r.name && atlas->getTexture(*found));
        }
    }

    // From a file: an empty one cannot be read, anything else reads as the text did.
    fuzz::writeScratch("bird.atlas", data, size);
    sink.lines = 0;
    engine::SkeletonAtlas* fromFile = engine::SkeletonAtlas::createWithFile("bird.atlas");
    fuzz::check(sink.lines == (fromFile ? 0 : 1));
    fuzz::check((fromFile != nullptr) == (parsed && size > 0));
    if (fromFile) fuzz::check(fromFile->getRegions().size() == regions.size());
    engine::AutoreleasePool::getInstance().drain();
    return 0;
}
