// Sprite sheets under arbitrary input, read from a file as the game reads them: the reader, the
// frames' geometry strings, the sheet's picture name and sprites made from every frame. Never a
// crash; only names the sheet lists become frames, each on a texture with a size that is not
// negative, and the sheet's frames go again with it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Values.h"
#include "engine/data/PListReader.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/render/TextureCache.h"
#include "fuzzers/FuzzGl.h"
#include "fuzzers/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::CountingSink sink;
    fuzz::install(sink);
    static bool ready = (fuzz::glContext(), fuzz::writePicture("sheet.png", 64, 32), true);
    (void)ready;

    fuzz::writeScratch("sheet.plist", data, size);
    // An input that is itself a picture and names itself must not leave its texture to the next.
    engine::TextureCache& textures = engine::TextureCache::getInstance();
    textures.removeTextureForKey(textures.fullPathForFile("sheet.plist"));
    engine::SpriteFrameCache& cache = engine::SpriteFrameCache::getInstance();
    cache.removeSpriteFrames();
    engine::Dictionary* sheet = engine::PListReader::dictionaryFromBuffer(data, size, "fuzz");
    const bool added = cache.addSpriteFramesWithFile("sheet.plist");
    if (!sheet) fuzz::check(!added);

    engine::Dictionary* frames = sheet ? sheet->dictionaryForKey("frames") : nullptr;
    size_t listed = 0;
    if (added && frames) {
        for (const auto& entry : frames->entries()) {
            engine::SpriteFrame* frame = cache.getSpriteFrameByName(entry.first);
            if (!frame) continue;
            ++listed;
            fuzz::check(frame->getTexture() != nullptr);
            fuzz::check(frame->getRect().size.width >= 0 && frame->getRect().size.height >= 0);
            engine::Sprite* sprite = engine::Sprite::createWithSpriteFrame(frame);
            fuzz::check(sprite != nullptr);
        }
    }
    fuzz::check(cache.getSpriteFrameCount() == listed);
    cache.removeSpriteFramesFromFile("sheet.plist");
    fuzz::check(cache.getSpriteFrameCount() == 0);
    engine::AutoreleasePool::getInstance().drain();
    return 0;
}
