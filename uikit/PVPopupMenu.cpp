/*
 * Folds two rows of toolbar buttons in and out around a main button. The rows are kept as tags and
 * looked up at each use, so a tag without an item is skipped and nothing folds or unfolds while
 * the main button is missing. Opening and animated closing set m_opened first and then start 0.2 s
 * moves, so the flag tells where the buttons are heading, not where they are. A click on the main
 * button toggles and then goes on to the toolbar; openMenu and closeMenu reach the toolbar only
 * when asked to notify.
 */
#include "uikit/PVPopupMenu.h"

#include <algorithm>

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstants.h"
#include "engine/actions/ActionTransform.h"
#include "engine/actions/DelayTime.h"
#include "engine/core/Director.h"
#include "framework/nodes/ZKActionRemove.h"
#include "framework/nodes/ZKSprite.h"

using namespace engine;

PVPopupMenu* PVPopupMenu::create(Ref* target, ObjectFn handler) {
    return autoreleased(new PVPopupMenu(), [&](PVPopupMenu* menu) { return menu->init(target, handler); });
}

PVPopupMenu::~PVPopupMenu() = default;

// Toggling comes first, so isOpened already gives the new state when the toolbar handles the
// click.
void PVPopupMenu::onMenuClick(Ref* sender) {
    Node* main = getItemByTag(m_mainItemTag);
    if (main && sender == main) toggleMenu();
    PVToolbar::onMenuClick(sender);
}

void PVPopupMenu::setMainItemTag(int tag) {
    m_mainItemTag = tag;
    foldRow(m_horizontalTags);
    foldRow(m_verticalTags);
}

void PVPopupMenu::setHorizontalItemTags(const int* tags, int count) {
    // A null pointer or a count of zero or less gives an empty range and clears the row.
    m_horizontalTags.assign(tags, tags && count > 0 ? tags + count : tags);
    foldRow(m_horizontalTags);
}

void PVPopupMenu::setVerticalItemTags(const int* tags, int count) {
    m_verticalTags.assign(tags, tags && count > 0 ? tags + count : tags);
    foldRow(m_verticalTags);
}

void PVPopupMenu::toggleMenu() {
    if (m_opened) {
        closeAnimated();
    } else {
        open();
    }
}

void PVPopupMenu::openMenu(bool notify) {
    if (m_opened) return;
    open();
    if (notify) notifyMain();
}

void PVPopupMenu::closeMenu(bool notify, bool immediate) {
    // An immediate close goes ahead on a closed menu too, which puts the rows back under a main
    // button that has moved.
    if (!m_opened && !immediate) return;
    if (!getItemByTag(m_mainItemTag)) return;
    if (immediate) {
        m_opened = false;
        foldRow(m_horizontalTags);
        foldRow(m_verticalTags);
        refreshMainItem();
    } else {
        closeAnimated();
    }
    if (notify) notifyMain();
}

void PVPopupMenu::notifyMain() {
    // Straight to the toolbar's handling: the owner hears of it, the menu does not toggle again.
    if (Node* main = getItemByTag(m_mainItemTag)) PVToolbar::onMenuClick(main);
}

void PVPopupMenu::open() {
    Node* main = getItemByTag(m_mainItemTag);
    if (m_opened || !main) return;
    m_opened = true;
    const Size win = Director::getInstance().getWinSize();
    const Rect box = main->getBoundingBox();
    const Vec2 at = main->getPosition();
    const float space = static_cast<float>(m_buttonSpace);
    // Each row heads away from the window edge nearer to the main button. In a window 1000 wide, a
    // button 80 wide at x = 900 with a space of 10 gives a step of -90, so the items land at 810
    // and 720.
    const Vec2 horizontal(at.x > win.width * 0.5f ? -(space + box.size.width) : space + box.size.width, 0);
    const Vec2 vertical(0, at.y > win.height * 0.5f ? -(space + box.size.height) : space + box.size.height);
    unfoldRow(m_horizontalTags, horizontal);
    unfoldRow(m_verticalTags, vertical);
    refreshMainItem();
}

// Needs the main button to exist; open has checked that.
void PVPopupMenu::unfoldRow(const std::vector<int>& tags, const Vec2& step) {
    Vec2 position = getItemByTag(m_mainItemTag)->getPosition();
    for (int tag : tags) {
        Node* item = getItemByTag(tag);
        if (!item) continue;  // the next item takes its place
        position = position + step;
        // A fold still under way ends in Hide, which would make the reopened item vanish.
        item->stopAllActions();
        item->runAction(Sequence::create(
            {Show::create(), ActionEase::create(MoveTo::create(0.2f, position), Tween::BackOut)}));
    }
}

// The z order needs no restoring, since unfolding leaves it as foldRow set it.
void PVPopupMenu::closeAnimated() {
    Node* main = getItemByTag(m_mainItemTag);
    if (!main) return;
    m_opened = false;
    const Vec2 home = main->getPosition();
    for (const std::vector<int>* row : {&m_horizontalTags, &m_verticalTags}) {
        for (int tag : *row) {
            Node* item = getItemByTag(tag);
            if (!item) continue;
            item->stopAllActions();
            item->runAction(Sequence::create({MoveTo::create(0.2f, home), Hide::create()}));
        }
    }
    refreshMainItem();
}

// With the main button at z 10, the first item of a row goes to 9 and the second to 8; a missing
// item still uses up its number.
void PVPopupMenu::foldRow(const std::vector<int>& tags) {
    Node* main = getItemByTag(m_mainItemTag);
    if (!main) return;
    for (size_t i = 0; i < tags.size(); ++i) {
        Node* item = getItemByTag(tags[i]);
        if (!item) continue;
        item->stopAllActions();
        item->setVisible(false);
        item->setPosition(main->getPosition());
        // Folded buttons lie under the main button in row order.
        const int z = main->getZOrder() - 1 - static_cast<int>(i);
        if (Node* parent = item->getParent()) {
            parent->reorderChild(item, z);
        } else {
            item->setZOrder(z);
        }
    }
}

void PVPopupMenu::removeItem(int tag) {
    Node* item = getItemByTag(tag);
    if (!item) return;
    if (m_opened) {
        closeMenu(true, false);
        // Started after closeMenu, because closing stops the item's actions and would cancel the
        // removal. The 0.5 s leave time for the 0.2 s move home.
        item->runAction(Sequence::create({DelayTime::create(0.5f), ZKActionRemove::create()}));
    } else {
        item->removeFromParent(true);
    }
    // Done last, so that the closing above still moves this item in with its row.
    for (std::vector<int>* row : {&m_horizontalTags, &m_verticalTags})
        row->erase(std::remove(row->begin(), row->end(), tag), row->end());
}

void PVPopupMenu::refreshMainItem() {
    // A main item that is not a ZKSprite keeps its picture.
    auto* main = dynamic_cast<ZKSprite*>(getItemByTag(m_mainItemTag));
    if (!main) return;
    if (m_opened) {
        main->loadSpriteTextureAddSuffix("_", "opened", false);
    } else {
        main->loadSpriteTextureRemoveSuffix("_", false);
    }
}
