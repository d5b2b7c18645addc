#pragma once

#include "engine/nodes/MenuItem.h"

namespace engine {

/// A menu item shown by nodes of its own (usually sprites): the normal picture, a selected one shown
/// while pressed and a disabled one shown while disabled (each optional but the normal one). The
/// pictures are the item's children at its origin; the content size is the normal picture's.
/// Colour and opacity go to every picture.
class MenuItemSprite : public MenuItem {
public:
    /// Null without a normal picture.
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr,
                                  Ref* target = nullptr, ObjectFn handler = nullptr);
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Ref* target, ObjectFn handler);

    Node* getNormalImage() const { return m_normalImage; }
    /// Replaces the normal picture (the old one is removed); the content size follows the new one.
    void setNormalImage(Node* image);
    Node* getSelectedImage() const { return m_selectedImage; }
    void setSelectedImage(Node* image);
    Node* getDisabledImage() const { return m_disabledImage; }
    void setDisabledImage(Node* image);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    uint8_t getOpacity() const override { return m_opacity; }
    void setOpacity(uint8_t opacity) override;
    const Color3B& getColor() const override { return m_color; }
    void setColor(const Color3B& color) override;

protected:
    /// Puts `image` in `slot`; false (and the slot unchanged) when the image belongs to another parent.
    bool replaceImage(Node*& slot, Node* image);
    void updateImagesVisibility();

    Node* m_normalImage = nullptr;  // children: the node holds them
    Node* m_selectedImage = nullptr;
    Node* m_disabledImage = nullptr;
    uint8_t m_opacity = 255;
    Color3B m_color = Color3B::white();
};

}  // namespace engine
