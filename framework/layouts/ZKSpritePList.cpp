/*
 * Builds a sprite from a property-list file: its own picture and attributes, then the child
 * pictures, then the rectangles.
 */
#include "framework/layouts/ZKSpritePList.h"

#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/data/PListReader.h"

using namespace engine;

ZKSpritePList* ZKSpritePList::create(const char* file, bool lazy) {
    return autoreleased(new ZKSpritePList(), [&](ZKSpritePList* sprite) {
        return sprite->init() && sprite->initFromPListFile(file, lazy);
    });
}

bool ZKSpritePList::initFromPListFile(const char* file, bool lazy) {
    // loadSubSprites leaves the key list alone when the file has no pictures.
    m_subNodeKeys.clear();
    if (!file || !*file) {
        log::warn("ZKSpritePList", "%s", "no layout file named");
        return false;
    }
    RefPtr<Dictionary> root = PListReader::dictionaryFromFile(file);  // it names a bad file itself
    if (!root) return false;
    loadSpriteFromDict(this, root.get(), lazy);
    bool loaded = loadSubSprites(root.get(), lazy, file) && loadRects(root.get(), file);
    if (!loaded) {
        // This also removes children from before the load.
        removeAllChildren(true);
        clearLists();
    }
    return loaded;
}

void ZKSpritePList::loadVisibleSpriteTexture(bool async) {
    // A hidden root skips only its own picture; visible children still load.
    if (isVisible()) loadSpriteTexture(async);
    ZKNodePList::loadVisibleSpriteTexture(async);
}
