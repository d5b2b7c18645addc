/*
 * Loads up to three picture files as sprites and hands them to initWithNormalSprite(), which
 * builds the item from them.
 */
#include "engine/nodes/MenuItemImage.h"

#include "engine/base/Log.h"
#include "engine/nodes/Sprite.h"

namespace engine {

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     Ref* target, ObjectFn handler) {
    // The empty third name means no disabled picture.
    return create(normalFile, selectedFile, std::string(), target, handler);
}

MenuItemImage* MenuItemImage::create(const std::string& normalFile, const std::string& selectedFile,
                                     const std::string& disabledFile, Ref* target, ObjectFn handler) {
    return autoreleased(new MenuItemImage(), [&](MenuItemImage* item) {
        return item->initWithFiles(normalFile, selectedFile, disabledFile, target, handler);
    });
}

bool MenuItemImage::initWithFiles(const std::string& normalFile, const std::string& selectedFile,
                                  const std::string& disabledFile, Ref* target, ObjectFn handler) {
    Sprite* normal = Sprite::create(normalFile);
    // Tested here, although the base also refuses a null normal picture, so that the warning can
    // name the file.
    if (!normal) {
        log::warn("MenuItemImage", "no item without its picture %s", normalFile.c_str());
        return false;
    }
    // An empty name and a failed load both end as null, which the base takes as no picture for
    // that state: the item then keeps its normal look.
    Sprite* selected = selectedFile.empty() ? nullptr : Sprite::create(selectedFile);
    Sprite* disabled = disabledFile.empty() ? nullptr : Sprite::create(disabledFile);
    return initWithNormalSprite(normal, selected, disabled, target, handler);
}

}  // namespace engine
