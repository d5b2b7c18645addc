/*
 * Shows one of up to three child pictures according to the item's state. Pictures enter and leave
 * their slots through replaceImage(), and updateImagesVisibility() then works out from the enabled
 * and selected flags which one is visible. State changes set the base class's flag first and
 * refresh afterwards, since the refresh reads the flags.
 */
#include "engine/nodes/MenuItemSprite.h"

#include "engine/base/Log.h"

namespace engine {

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Ref* target,
                                       ObjectFn handler) {
    return autoreleased(new MenuItemSprite(), [&](MenuItemSprite* item) {
        return item->initWithNormalSprite(normal, selected, disabled, target, handler);
    });
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Ref* target,
                                          ObjectFn handler) {
    if (!normal) {
        log::warn("MenuItemSprite", "an item needs a normal picture");
        return false;
    }
    if (!initWithTarget(target, handler)) return false;
    if (!replaceImage(m_normalImage, normal)) return false;
    // The results are ignored on purpose of the optional slots: a refused picture leaves its slot
    // null and the item is still usable.
    replaceImage(m_selectedImage, selected);
    replaceImage(m_disabledImage, disabled);
    updateImagesVisibility();
    return true;
}

bool MenuItemSprite::replaceImage(Node*& slot, Node* image) {
    // Comes before the parent check, since a picture already in the slot has this item as its
    // parent and would be refused.
    if (image == slot) return true;
    if (image && image->getParent()) {
        log::warn("MenuItemSprite", "a picture that already has a parent cannot join an item");
        return false;
    }
    if (slot) removeChild(slot, true);
    slot = image;
    if (image) {
        // Anchor and position at zero line the picture up with the item's origin. Opacity and
        // colour set earlier are passed on, so a picture added later matches the others.
        image->setAnchorPoint(Vec2(0, 0));
        image->setPosition(Vec2(0, 0));
        image->setOpacity(m_opacity);
        image->setColor(m_color);
        addChild(image);
    }
    return true;
}

void MenuItemSprite::setNormalImage(Node* image) {
    if (!image) return;  // an item always has its normal picture
    if (!replaceImage(m_normalImage, image)) return;
    setContentSize(image->getContentSize());
    updateImagesVisibility();
}

void MenuItemSprite::setSelectedImage(Node* image) {
    if (replaceImage(m_selectedImage, image)) updateImagesVisibility();
}

void MenuItemSprite::setDisabledImage(Node* image) {
    if (replaceImage(m_disabledImage, image)) updateImagesVisibility();
}

void MenuItemSprite::selected() {
    MenuItem::selected();
    updateImagesVisibility();
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    updateImagesVisibility();
}

void MenuItemSprite::setEnabled(bool enabled) {
    if (enabled == m_enabled) return;
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

void MenuItemSprite::updateImagesVisibility() {
    // The size is compared at each refresh, so a normal picture that has been resized is followed
    // at the next state change.
    if (m_normalImage && getContentSize() != m_normalImage->getContentSize())
        setContentSize(m_normalImage->getContentSize());
    // The normal picture is the fallback. An item that is disabled while pressed, and has no
    // disabled picture, shows the normal one and not the selected one.
    Node* shown = m_normalImage;
    if (!m_enabled && m_disabledImage) shown = m_disabledImage;
    if (m_enabled && m_selected && m_selectedImage) shown = m_selectedImage;
    for (Node* image : {m_normalImage, m_selectedImage, m_disabledImage})
        if (image) image->setVisible(image == shown);
}

void MenuItemSprite::setOpacity(uint8_t opacity) {
    m_opacity = opacity;
    for (Node* image : {m_normalImage, m_selectedImage, m_disabledImage})
        if (image) image->setOpacity(opacity);
}

void MenuItemSprite::setColor(const Color3B& color) {
    m_color = color;
    for (Node* image : {m_normalImage, m_selectedImage, m_disabledImage})
        if (image) image->setColor(color);
}

}  // namespace engine
