/*
 * Checks how a menu unfolds a horizontal and a vertical row of items from its main button and
 * folds them back beneath it. A test adds the items, names the main one, sets the row tags and
 * puts the menu in the scene. It then opens, closes or taps the menu and waits about 0.3 s for the
 * items to arrive before reading positions. The click log receives the main button's tag on a tap
 * and on calls that ask to notify, so it shows which calls changed the state.
 */
#include "uikit/PVPopupMenu.h"

#include <gtest/gtest.h>

#include "framework/nodes/ZKSprite.h"
#include "tests/support/UiTest.h"

using namespace engine;

namespace {

class PVPopupMenuTest : public testing_host::UiTest {
protected:
    PVPopupMenuTest() { picture("b60.png", 60, 60, {40, 90, 200, 255}); }

    /// A menu whose main button ("button/menu.png", 90 points) stands at `at`, with items 1 and 2 in
    /// the horizontal row and 3 and 4 in the vertical one (60 points each), added to the scene.
    PVPopupMenu* menuAt(const Vec2& at, std::vector<int> horizontal = {1, 2},
                        std::vector<int> vertical = {3, 4}) {
        PVPopupMenu* menu = PVPopupMenu::create(clicks.get(), objectFn(&testing_host::ClickLog::onClick));
        menu->addSpriteMenuItem("button/menu.png", at.x, at.y, PVToolbar::MAIN_ITEM_TAG, 1, nullptr, nullptr,
                                10);
        // The starting place of these items does not matter, because setting the rows moves them
        // under the main button.
        for (int tag : {1, 2, 3, 4}) menu->addSpriteMenuItem("b60.png", 0, 0, tag, 1);
        // The items and the main tag come before the rows: setting a row folds its items at once,
        // and without a main button there is no place to fold them to.
        menu->setMainItemTag(PVToolbar::MAIN_ITEM_TAG);
        // The vectors are gone when this helper returns while the menu goes on using its rows, so
        // the menu must not keep these pointers.
        menu->setHorizontalItemTags(horizontal.data(), static_cast<int>(horizontal.size()));
        menu->setVerticalItemTags(vertical.data(), static_cast<int>(vertical.size()));
        scene->addChild(menu);
        host.frame();
        return menu;
    }
    // Gives null for an unknown tag or an item that is not a sprite, so callers use it only for
    // tags they have added.
    static ZKSprite* item(PVPopupMenu* menu, int tag) {
        return dynamic_cast<ZKSprite*>(menu->getItemByTag(tag));
    }
};

}  // namespace

// The main button's place picks the directions. At (700, 900) it is right of and above the middle
// (384, 512), so the rows run left and down. The step follows the 90-point button, since the
// 60-point items would give only 70.
TEST_F(PVPopupMenuTest, RowsUnfoldTowardsTheMiddleOfTheScreen) {
    struct Case {
        Vec2 main;
        Vec2 first, second;  // horizontal row
        Vec2 third, fourth;  // vertical row
    };
    // Main button 90 wide and high, space 10: the steps are 100 points.
    for (const Case& c : std::vector<Case>{
             {{700, 900}, {600, 900}, {500, 900}, {700, 800}, {700, 700}},  // top right: left and down
             {{100, 100}, {200, 100}, {300, 100}, {100, 200}, {100, 300}},  // bottom left: right and up
         }) {
        PVPopupMenu* menu = menuAt(c.main);
        menu->openMenu(false);
        EXPECT_TRUE(menu->isOpened());
        host.advance(0.3);
        EXPECT_EQ(item(menu, 1)->getPosition(), c.first);
        EXPECT_EQ(item(menu, 2)->getPosition(), c.second);
        EXPECT_EQ(item(menu, 3)->getPosition(), c.third);
        EXPECT_EQ(item(menu, 4)->getPosition(), c.fourth);
        for (int tag : {1, 2, 3, 4}) EXPECT_TRUE(item(menu, tag)->isVisible()) << tag;
        menu->removeFromParent();
    }
}

TEST_F(PVPopupMenuTest, ButtonSpaceAndAMissingItemLeaveNoGap) {
    PVPopupMenu* menu = PVPopupMenu::create(nullptr, nullptr);
    menu->addSpriteMenuItem("b60.png", 100, 100, PVToolbar::MAIN_ITEM_TAG, 1);
    menu->addSpriteMenuItem("b60.png", 0, 0, 1, 1);
    menu->addSpriteMenuItem("b60.png", 0, 0, 2, 1);
    // No item has tag 99. It still counts among the three tags but takes up no place: with steps
    // of 60 + 10, item 1 lands at 170 and item 2 at 240, not 310.
    const int row[] = {1, 99, 2};
    menu->setHorizontalItemTags(row, 3);
    EXPECT_EQ(menu->getHorizontalItemCount(), 3);
    EXPECT_EQ(menu->getVerticalItemCount(), 0);
    scene->addChild(menu);
    menu->openMenu(false);
    host.advance(0.3);
    EXPECT_EQ(item(menu, 1)->getPosition(), Vec2(170, 100));
    EXPECT_EQ(item(menu, 2)->getPosition(), Vec2(240, 100));
}

TEST_F(PVPopupMenuTest, SettersFoldTheRowsUnderTheMainButtonInRowOrder) {
    PVPopupMenu* menu = menuAt(Vec2(100, 900));
    EXPECT_FALSE(menu->isOpened());
    // Nothing has opened or closed the menu yet, so the hiding and the placing come from the row
    // setters alone.
    for (int tag : {1, 2, 3, 4}) {
        EXPECT_FALSE(item(menu, tag)->isVisible()) << tag;
        EXPECT_EQ(item(menu, tag)->getPosition(), Vec2(100, 900)) << tag;
    }
    // The z order drops by one along each row, so while folded an earlier item lies above a later
    // one.
    EXPECT_EQ(item(menu, 1)->getZOrder(), 9);
    EXPECT_EQ(item(menu, 2)->getZOrder(), 8);
    EXPECT_EQ(item(menu, 3)->getZOrder(), 9);
    EXPECT_EQ(item(menu, 4)->getZOrder(), 8);

    menu->openMenu(false);
    const int row[] = {2};
    menu->setHorizontalItemTags(row, 1);  // folds that row, the menu stays opened
    EXPECT_TRUE(menu->isOpened());
    EXPECT_FALSE(item(menu, 2)->isVisible());
}

TEST_F(PVPopupMenuTest, TwoTapsOnTheMainButtonOpenAndCloseItWithItsPictures) {
    PVPopupMenu* menu = menuAt(Vec2(100, 900));
    host.tap(Vec2(100, 900));
    EXPECT_TRUE(menu->isOpened());
    // The picture changes together with the state, before the items have finished moving.
    EXPECT_EQ(item(menu, PVToolbar::MAIN_ITEM_TAG)->getSpriteFileName(), "button/menu_opened.png");
    host.advance(0.3);
    EXPECT_EQ(item(menu, 1)->getPosition(), Vec2(200, 900));

    host.tap(Vec2(100, 900));
    EXPECT_FALSE(menu->isOpened());
    EXPECT_EQ(item(menu, PVToolbar::MAIN_ITEM_TAG)->getSpriteFileName(), "button/menu.png");
    host.advance(0.3);
    for (int tag : {1, 2, 3, 4}) {
        EXPECT_FALSE(item(menu, tag)->isVisible()) << tag;
        EXPECT_EQ(item(menu, tag)->getPosition(), Vec2(100, 900)) << tag;
    }
    EXPECT_EQ(clicks->tags(), (std::vector<int>{PVToolbar::MAIN_ITEM_TAG, PVToolbar::MAIN_ITEM_TAG}));
}

// The first argument of both calls asks for a notification, and the second one of closeMenu folds
// the rows without an animation. A call that finds the menu already in the wanted state notifies
// nobody.
TEST_F(PVPopupMenuTest, OpenAndCloseCallsNotifyOnlyWhenTheyChangeSomething) {
    PVPopupMenu* menu = menuAt(Vec2(100, 900));
    menu->closeMenu(true, false);  // already closed
    EXPECT_TRUE(clicks->senders.empty());
    menu->openMenu(true);
    EXPECT_TRUE(menu->isOpened());  // notified without toggling back
    menu->openMenu(true);
    EXPECT_EQ(clicks->tags(), std::vector<int>{PVToolbar::MAIN_ITEM_TAG});
    menu->closeMenu(false, false);
    EXPECT_FALSE(menu->isOpened());
    EXPECT_EQ(clicks->senders.size(), 1u);

    // Only 0.05 s into the closing the items are still under way. The next call must finish the
    // folding although the menu already counts as closed.
    host.advance(0.05);
    menu->closeMenu(false, true);  // folds at once though already closed
    EXPECT_FALSE(item(menu, 3)->isVisible());
    EXPECT_EQ(item(menu, 3)->getPosition(), Vec2(100, 900));
}

TEST_F(PVPopupMenuTest, RemovingFromAnOpenedMenuClosesItAndRemovesTheItemHalfASecondLater) {
    PVPopupMenu* menu = menuAt(Vec2(100, 900));
    menu->openMenu(false);
    host.advance(0.3);
    // Held so that its parent can still be asked for after the menu has let it go.
    RefPtr<ZKSprite> removed = item(menu, 3);
    menu->removeItem(3);
    // On an opened menu the removal first closes it and notifies. The row's count drops at once,
    // but the item stays a child while the rows fold: still there after 0.4 s, gone after 0.6 s.
    EXPECT_FALSE(menu->isOpened());
    EXPECT_EQ(clicks->tags(), std::vector<int>{PVToolbar::MAIN_ITEM_TAG});
    EXPECT_EQ(menu->getVerticalItemCount(), 1);
    host.advance(0.4);
    EXPECT_EQ(removed->getParent(), menu);
    host.advance(0.2);
    EXPECT_EQ(removed->getParent(), nullptr);

    menu->removeItem(1);  // closed: at once
    EXPECT_EQ(menu->getItemByTag(1), nullptr);
    EXPECT_EQ(menu->getHorizontalItemCount(), 1);
    // An unknown tag is ignored, and on a closed menu neither removal adds a notification.
    menu->removeItem(77);
    EXPECT_EQ(clicks->senders.size(), 1u);

    menu->openMenu(false);  // the rest still unfolds without gaps
    host.advance(0.3);
    // With 1 and 3 gone, items 2 and 4 move up to the first place of their rows, one 100-point
    // step from the main button.
    EXPECT_EQ(item(menu, 2)->getPosition(), Vec2(200, 900));
    EXPECT_EQ(item(menu, 4)->getPosition(), Vec2(100, 800));
}

// No main tag is set here, so toggling and closing leave the item visible where it was added, and
// even a close that asks to notify stays silent.
TEST_F(PVPopupMenuTest, WithoutAMainButtonNothingMoves) {
    PVPopupMenu* menu = PVPopupMenu::create(clicks.get(), objectFn(&testing_host::ClickLog::onClick));
    menu->addSpriteMenuItem("b60.png", 300, 300, 1, 1);
    const int row[] = {1};
    menu->setHorizontalItemTags(row, 1);
    scene->addChild(menu);
    menu->toggleMenu();
    menu->closeMenu(true, true);
    EXPECT_FALSE(menu->isOpened());
    EXPECT_TRUE(item(menu, 1)->isVisible());
    EXPECT_EQ(item(menu, 1)->getPosition(), Vec2(300, 300));
    EXPECT_TRUE(clicks->senders.empty());
}
