#pragma once

#include <vector>

#include "uikit/PVToolbar.h"

/// A toolbar whose main button folds out a horizontal and a vertical row of its other buttons,
/// each row unfolding from under the main button towards the middle of the screen.
class PVPopupMenu : public PVToolbar {
public:
    static PVPopupMenu* create(engine::Ref* target, engine::ObjectFn handler);
    ~PVPopupMenu() override;

    void onMenuClick(engine::Ref* sender) override;

    /// The setters fold their rows in at once and leave the opened state alone.
    void setMainItemTag(int tag);
    int getMainItemTag() const { return m_mainItemTag; }
    void setHorizontalItemTags(const int* tags, int count);
    void setVerticalItemTags(const int* tags, int count);
    int getHorizontalItemCount() const { return static_cast<int>(m_horizontalTags.size()); }
    int getVerticalItemCount() const { return static_cast<int>(m_verticalTags.size()); }
    int getButtonSpace() const { return m_buttonSpace; }
    void setButtonSpace(int space) { m_buttonSpace = space; }
    bool isOpened() const { return m_opened; }

    void toggleMenu();
    /// With `notify`, the owner's handler receives the main button as if it had been clicked.
    void openMenu(bool notify);
    /// `immediate` folds the rows in at once, even when the menu counts as closed.
    void closeMenu(bool notify, bool immediate);
    /// Takes the item out of the rows; an opened menu closes first and the item goes half a second
    /// later.
    void removeItem(int tag);
    /// Shows the main sprite's "_opened" picture while opened, its plain one while closed.
    void refreshMainItem();

protected:
    PVPopupMenu() = default;

private:
    void open();
    void closeAnimated();
    void foldRow(const std::vector<int>& tags);
    void unfoldRow(const std::vector<int>& tags, const engine::Vec2& step);
    void notifyMain();

    int m_mainItemTag = MAIN_ITEM_TAG;
    std::vector<int> m_horizontalTags;
    std::vector<int> m_verticalTags;
    bool m_opened = false;
    int m_buttonSpace = 10;
};
