/*
 * Fills a layer from a property-list file: the root's attributes first, then the pictures as
 * children, then the rectangles.
 */
#include "framework/layouts/ZKLayerPList.h"

#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/data/PListReader.h"

using namespace engine;

ZKLayerPList* ZKLayerPList::create(const char* file, bool lazy) {
    return autoreleased(new ZKLayerPList(), [&](ZKLayerPList* layer) {
        return layer->init() && layer->initFromPListFile(file, lazy);
    });
}

bool ZKLayerPList::initFromPListFile(const char* file, bool lazy) {
    // Old children go too, since their tags would clash with the new slots.
    clearLists();
    removeAllChildren(true);
    if (!file || !*file) {
        log::warn("ZKLayerPList", "%s", "no layout file named");
        return false;
    }
    RefPtr<Dictionary> root = PListReader::dictionaryFromFile(file);  // it names a bad file itself
    if (!root) return false;
    applyAttributes(this, root.get(), false);
    bool loaded = loadSubSprites(root.get(), lazy, file) && loadRects(root.get(), file);
    if (!loaded) {
        // Pictures may already be in place when loadRects fails.
        removeAllChildren(true);
        clearLists();
    }
    return loaded;
}
