/*
 * Builds the toolbar's buttons and funnels their clicks, and the back key, through onMenuClick,
 * which handles the music button itself before passing the sender to the owner's handler. Menu
 * items live in an inner menu while sprite buttons are direct children, so lookups by tag search
 * both. The music picture is derived from the global mute setting on entering and after each
 * toggle. The menu key bypasses this path and goes to the shell through ZKUtils.
 */
#include "uikit/PVToolbar.h"

#include "engine/base/Log.h"
#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemImage.h"
#include "engine/nodes/Sprite.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/utils/ZKUtils.h"

using namespace engine;

int64_t PVToolbar::s_keyMenuClickedTime = 0;

PVToolbar* PVToolbar::create(Ref* target, ObjectFn handler) {
    return autoreleased(new PVToolbar(), [&](PVToolbar* toolbar) { return toolbar->init(target, handler); });
}

PVToolbar::~PVToolbar() = default;

bool PVToolbar::init(Ref* target, ObjectFn handler) {
    if (!ZKLayer::init()) return false;
    setKeypadEnabled(true);
    m_clickTarget = target;
    m_clickHandler = handler;
    m_menu = Menu::create();
    if (!m_menu) return false;
    // With the menu at the origin, menu items and sprite buttons share the toolbar's coordinates.
    m_menu->setPosition(0, 0);
    // At z 1 the menu draws above sprite buttons added with the default z of 0.
    addChild(m_menu, 1, MENU_TAG);
    return true;
}

void PVToolbar::onEnter() {
    ZKLayer::onEnter();
    // The mute setting is global and may have changed while the toolbar was off stage. A music
    // button added after this point keeps the picture it was created with until the next refresh.
    musicButtonStatus();
}

MenuItemImage* PVToolbar::createMenuItem(const char* normalFile, const char* selectedFile, float x, float y,
                                         int tag, float scale, const char* disabledFile, Ref* target,
                                         ObjectFn handler) {
    if (!normalFile) return nullptr;
    MenuItemImage* item = MenuItemImage::create(normalFile, selectedFile ? selectedFile : "",
                                                disabledFile ? disabledFile : "", target, handler);
    if (!item) return nullptr;
    item->setScale(scale);
    item->setTag(tag);
    item->setPosition(x, y);
    return item;
}

MenuItemImage* PVToolbar::addMenuItem(const char* normalFile, const char* selectedFile, float x, float y,
                                      int tag, float scale, const char* disabledFile, int z) {
    MenuItemImage* item = createMenuItem(normalFile, selectedFile, x, y, tag, scale, disabledFile, this,
                                         objectFn(&PVToolbar::onMenuClick));
    if (item) m_menu->addChild(item, z);
    return item;
}

ZKSprite* PVToolbar::addSpriteMenuItem(const char* file, float x, float y, int tag, float scale,
                                       const char* selectedSuffix, const char* selectedFileName, int z,
                                       int touchPriority) {
    ZKSprite* sprite = ZKSprite::create(file);
    if (!sprite) return nullptr;
    sprite->setPosition(x, y);
    sprite->setScale(scale);
    sprite->setTag(tag);
    sprite->setSelectedSpriteSuffix(selectedSuffix, selectedFileName, false);
    sprite->setSwallowTouches(true);
    sprite->setTouchPriority(touchPriority);
    sprite->setOnClick(this, zkFn(&PVToolbar::onSpriteItemClick));
    addChild(sprite, z);
    return sprite;
}

Node* PVToolbar::getItemByTag(int tag) const {
    // A menu item wins over a direct child with the same tag.
    if (Node* item = m_menu ? m_menu->getChildByTag(tag) : nullptr) return item;
    return getChildByTag(tag);
}

void PVToolbar::setMusicButtonFile(const char* onFile, const char* offFile) {
    m_musicOnFile = onFile ? onFile : "";
    m_musicOffFile = offFile ? offFile : "";
}

void PVToolbar::musicButtonStatus() {
    Node* item = getItemByTag(MUSIC_TAG);
    if (!item) return;
    std::string file;
    if (ZKUtils::getIsBGMusicMute()) {
        file = m_musicOffFile.empty() ? DEFAULT_MUSIC_OFF : m_musicOffFile;
    } else {
        file = m_musicOnFile.empty() ? DEFAULT_MUSIC_ON : m_musicOnFile;
    }
    if (auto* sprite = dynamic_cast<ZKSprite*>(item)) {
        sprite->loadSpriteTexture(file.c_str(), false);
    } else if (auto* menuItem = dynamic_cast<MenuItemSprite*>(item)) {
        // Only the normal picture is replaced; if the new one can't be created, the old one stays.
        if (Sprite* image = Sprite::create(file)) menuItem->setNormalImage(image);
    }
}

void PVToolbar::onSpriteItemClick(Node* node, void*) { onMenuClick(node); }

void PVToolbar::onMenuClick(Ref* sender) {
    auto* node = dynamic_cast<Node*>(sender);
    if (node && node->getTag() == MUSIC_TAG) {
        const bool mute = !ZKUtils::getIsBGMusicMute();
        ZKUtils::setIsBGMusicMute(mute);
        // The new value comes from the music setting alone, so a separately set effect mute is
        // overwritten.
        ZKUtils::setIsEffectMute(mute);  // effects always follow the music
        musicButtonStatus();
    }
    // Runs after the toggle, so the owner's handler already reads the new mute state.
    if (m_clickTarget && m_clickHandler) (m_clickTarget->*m_clickHandler)(sender);
}

void PVToolbar::keyBackClicked() {
    if (Node* back = getItemByTag(BACK_TAG)) onMenuClick(back);
}

void PVToolbar::keyMenuClicked() {
    log::debug("ZKUtils", "%s: %s", "keyMenuClicked", "android on menu button click.");
    const int64_t now = ZKUtils::millisecond();
    // The time is shared by all toolbars, and ignored presses don't move it. After a press
    // accepted at 5000 ms, one at 5999 is dropped and one at 6000 counts.
    if (s_keyMenuClickedTime != 0 && now - s_keyMenuClickedTime <= 999) return;
    s_keyMenuClickedTime = now;
    ZKUtils::callaction_void(16, "");
}
