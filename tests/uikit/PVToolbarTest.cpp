/*
 * Drives a toolbar and a menu description reader through a simulated host and checks what a user
 * or owner would notice. The toolbar tests put a bar in the scene, run a frame, then send taps or
 * key presses and compare the click log, the mute flags and the pictures shown. The plist tests
 * write small files into the fixture's folder and query the reader built from them. Mute flags and
 * the menu key's time stamp are static state outside any one bar, so expected values depend on the
 * order of steps within a test.
 */
#include "uikit/PVToolbar.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/nodes/Menu.h"
#include "engine/nodes/MenuItemImage.h"
#include "engine/render/TextureCache.h"
#include "framework/nodes/ZKSprite.h"
#include "tests/support/UiTest.h"
#include "uikit/PVMenuPListInfo.h"

using namespace engine;

namespace {

class PVToolbarTest : public testing_host::UiTest {
protected:
    // The time stamp is static and outlives each bar; without the reset, a press in one test could
    // be measured against a press in the one before.
    PVToolbarTest() { PVToolbar::s_keyMenuClickedTime = 0; }

    // Without a handler both the target and the callback are null, which leaves the bar nobody to
    // report clicks to.
    PVToolbar* toolbar(bool withHandler = true) {
        PVToolbar* bar = withHandler
                             ? PVToolbar::create(clicks.get(), objectFn(&testing_host::ClickLog::onClick))
                             : PVToolbar::create(nullptr, nullptr);
        return bar;
    }
    // Pictures are compared by texture pointer, so this relies on the cache returning the same
    // object for the same file.
    static Texture2D* texture(const char* file) { return TextureCache::getInstance().addImage(file); }
};

}  // namespace

TEST_F(PVToolbarTest, MenuKeyAsksTheShellAtMostOncePerSecond) {
    scene->addChild(toolbar());
    host.frame();
    struct Step {
        double wait;
        size_t requests;
    };
    // The first press counts whatever the clock says; then only presses more than 999 ms apart.
    for (const Step& step : std::vector<Step>{{0, 1}, {0.5, 1}, {0.5, 2}, {1.0, 3}, {0.9, 3}}) {
        // Waits add up, so the presses fall at 0, 0.5, 1.0, 2.0 and 2.9 s. The refused press at
        // 0.5 must not restart the interval: the one at 1.0 counts because it is 1000 ms after the
        // accepted press at 0. The last is only 900 ms after the one at 2.0.
        host.advance(step.wait);
        host.keyMenu();
        EXPECT_EQ(shell.count(16), step.requests) << "after " << step.wait << " s";
    }
    EXPECT_EQ(shell.lastArgument(16), "");
    // All five presses are logged, including the two that send no request.
    EXPECT_EQ(host.countLog("keyMenuClicked: android on menu button click.", "ZKUtils"), 5u);
}

TEST_F(PVToolbarTest, MusicButtonTogglesMusicWithEffectsFollowingAndStillReachesTheOwner) {
    PVToolbar* bar = toolbar();
    bar->setMusicButtonFile("x.png", "z.png");
    ZKSprite* music = bar->addSpriteMenuItem("y.png", 200, 300, PVToolbar::MUSIC_TAG, 4);
    ASSERT_NE(music, nullptr);
    scene->addChild(bar);
    host.frame();
    EXPECT_EQ(music->getSpriteFileName(), "x.png");  // entering the scene shows the music state

    struct Case {
        bool effectMute;  // before the click; music is on
        // Expected mute flags after the tap, where true means silent.
        bool music, effects;
    };
    for (const Case& c : std::vector<Case>{{false, true, true}, {true, true, true}}) {
        // The first case leaves the music muted; unless it is turned on again, the second tap
        // would unmute it.
        ZKUtils::setIsBGMusicMute(false);
        ZKUtils::setIsEffectMute(c.effectMute);
        clicks->senders.clear();
        host.tap(Vec2(200, 300));
        EXPECT_EQ(ZKUtils::getIsBGMusicMute(), c.music);
        // Effects take the music's new state instead of flipping their own: in the second case
        // they start muted and stay muted.
        EXPECT_EQ(ZKUtils::getIsEffectMute(), c.effects);
        EXPECT_EQ(music->getSpriteFileName(), "z.png");
        EXPECT_EQ(clicks->tags(), std::vector<int>{PVToolbar::MUSIC_TAG});
    }
    host.tap(Vec2(200, 300));  // the next click turns both back on
    EXPECT_FALSE(ZKUtils::getIsBGMusicMute());
    EXPECT_FALSE(ZKUtils::getIsEffectMute());
    EXPECT_EQ(music->getSpriteFileName(), "x.png");
}

TEST_F(PVToolbarTest, MenuItemsClickThroughTheMenuAndTheMusicItemSwapsItsNormalPicture) {
    PVToolbar* bar = toolbar();
    MenuItemImage* item = bar->addMenuItem("x.png", "x_selected.png", 100, 100, 42, 5);
    MenuItemImage* music = bar->addMenuItem("y.png", "y.png", 400, 100, PVToolbar::MUSIC_TAG, 5);
    ASSERT_NE(item, nullptr);
    ASSERT_NE(music, nullptr);
    EXPECT_EQ(item->getParent(), bar->getMenu());
    EXPECT_EQ(bar->getMenu()->getTag(), PVToolbar::MENU_TAG);
    EXPECT_EQ(bar->getItemByTag(42), item);
    scene->addChild(bar);
    host.frame();
    // Fetches the normal image anew on each call, so it still holds if a click replaces the image
    // object.
    auto shown = [&]() { return dynamic_cast<Sprite*>(music->getNormalImage())->getTexture(); };
    EXPECT_EQ(shown(), texture(PVToolbar::DEFAULT_MUSIC_ON));  // no files set: the defaults

    host.tap(Vec2(100, 100));
    host.tap(Vec2(400, 100));
    EXPECT_EQ(clicks->tags(), (std::vector<int>{42, PVToolbar::MUSIC_TAG}));
    EXPECT_TRUE(ZKUtils::getIsBGMusicMute());
    EXPECT_EQ(shown(), texture(PVToolbar::DEFAULT_MUSIC_OFF));
}

TEST_F(PVToolbarTest, BackKeyClicksTheBackItemWhereverItLives) {
    PVToolbar* bar = toolbar();
    scene->addChild(bar);
    host.frame();
    host.keyBack();  // no back item: nothing
    EXPECT_TRUE(clicks->senders.empty());

    // The item joins a bar that is already running, so the key has to look it up when pressed.
    ZKSprite* back = bar->addSpriteMenuItem("x.png", 50, 50, PVToolbar::BACK_TAG, 1);
    host.frame();
    host.keyBack();
    ASSERT_EQ(clicks->senders.size(), 1u);
    EXPECT_EQ(clicks->senders[0], back);
}

TEST_F(PVToolbarTest, WithoutAHandlerOnlyTheMusicToggleHappens) {
    PVToolbar* bar = toolbar(false);
    bar->addSpriteMenuItem("y.png", 200, 300, PVToolbar::MUSIC_TAG, 4);
    scene->addChild(bar);
    host.frame();
    host.tap(Vec2(200, 300));
    EXPECT_TRUE(ZKUtils::getIsBGMusicMute());
}

TEST_F(PVToolbarTest, SpriteItemsSwallowAtTheirPriority) {
    PVToolbar* bar = toolbar();
    // The "_" and "selected" arguments give the pressed picture's name: x.png becomes
    // x_selected.png.
    ZKSprite* item = bar->addSpriteMenuItem("x.png", 300, 300, 7, 10, "_", "selected", 3, -128);
    ZKSprite* under = box(Vec2(300, 300));
    under->setOnClick(recorder.get(), zkFn(&testing_host::Recorder::onClick));
    // Both nodes cover the same point; the item at -128 gets the touch ahead of this box at -10
    // and swallows it, so the box records no click.
    under->setTouchPriority(-10);
    scene->addChild(under);
    scene->addChild(bar);
    host.frame();
    EXPECT_EQ(item->getTouchPriority(), -128);
    EXPECT_TRUE(item->isSwallowTouches());
    EXPECT_EQ(item->getZOrder(), 3);
    // Press and release are sent separately, with a frame between, so the pressed picture can be
    // observed.
    host.touchDown(0, Vec2(300, 300));
    host.frame();
    EXPECT_EQ(item->getSpriteFileName(), "x_selected.png");  // the pressed picture
    host.touchUp(0, Vec2(300, 300));
    host.frame();
    EXPECT_EQ(clicks->tags(), std::vector<int>{7});
    EXPECT_EQ(recorder->count("click"), 0u);
}

class PVMenuPListInfoTest : public testing_host::UiTest {};

TEST_F(PVMenuPListInfoTest, ReadsItemsNamesCountsAndBackButtons) {
    std::filesystem::create_directories(folder() + "/menus");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before the reader opens it.
    std::ofstream(folder() + "/menus/menu.plist")
        << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist "
           "version=\"1.0\"><dict><key>menuItems</key><array>"
           "<dict><key>name</key><string>stickers</string><key>count</key><string>12</string>"
           "<key>subItems</key><dict/><key>back</key><string>yes</string></dict>"
           "<dict><key>name</key><string>pens</string><key>count</key><integer>4</integer></dict>"
           "<dict><key>name</key><string>stickers</string><key>back</key><string>false</string></dict>"
           "<dict><key>name</key><string>paper</string><key>back</key><string></string></dict>"
           "<dict><key>name</key><string>bg</string><key>back</key><string>0</string></dict>"
           "</array></dict></plist>";
    PVMenuPListInfo info("menus/menu.plist");
    ASSERT_TRUE(info.isLoaded());
    EXPECT_EQ(info.getMenuPath(), "menus/");
    EXPECT_EQ(info.getMenuCount(), 5);
    EXPECT_EQ(info.getMenuItemName(1), "pens");
    EXPECT_EQ(info.getMenuItemPath(0), "menus/stickers/");
    EXPECT_EQ(info.getMenuItemPath(info.getMenuItemInfo(1)), "menus/pens/");
    // A count may be stored as a string, as here, or as an integer, as in the next item; a missing
    // one reads as 0.
    EXPECT_EQ(info.getMenuItemCount(0), 12);
    EXPECT_EQ(info.getMenuItemCount(1), 4);
    EXPECT_EQ(info.getMenuItemCount(2), 0);
    EXPECT_EQ(info.getMenuItemIndexByName("stickers"), 0);  // the first of two
    EXPECT_EQ(info.getMenuItemIndexByName("paint"), -1);
    // The item's subItems dictionary is empty: having the key is enough.
    EXPECT_TRUE(info.haveSubMenuItems(0));
    EXPECT_FALSE(info.haveSubMenuItems(1));
    // Only "yes" counts here; a missing key, "false", an empty string and "0" all mean no back
    // button.
    const bool back[] = {true, false, false, false, false};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(info.haveBackButton(i), back[i]) << i;
    // Valid indexes are 0 to 4; outside them the lookups give null or an empty name.
    EXPECT_EQ(info.getMenuItemInfo(5), nullptr);
    EXPECT_EQ(info.getMenuItemName(-1), "");
}

TEST_F(PVMenuPListInfoTest, ACountOutOfRangeReadsAsZeroWithALogLine) {
    std::string items;
    for (const char* count : {"-1", "10001", "99999999999", "1e39", "10000"})
        items += std::string("<dict><key>name</key><string>a</string><key>count</key><string>") + count +
                 "</string></dict>";
    std::ofstream(folder() + "/counts.plist")
        << "<plist><dict><key>menuItems</key><array>" << items << "</array></dict></plist>";
    PVMenuPListInfo info("counts.plist");
    const int expected[] = {0, 0, 0, 1, 10000};  // "1e39" is 1 as atoi reads it
    const size_t lines[] = {1, 1, 1, 0, 0};
    for (int i = 0; i < 5; ++i) {
        // Clearing after construction shows that the log line comes from reading the count, not
        // from loading the file. The limit of 10000 is itself accepted.
        host.clearLog();
        EXPECT_EQ(info.getMenuItemCount(i), expected[i]) << i;
        EXPECT_EQ(host.logLines().size(), lines[i]) << i;
    }
}

TEST_F(PVMenuPListInfoTest, AFileWithoutAFolderOrThatIsMissing) {
    std::ofstream(folder() + "/flat.plist")
        << "<plist><dict><key>menuItems</key><array><dict><key>name</key><string>a</string></dict>"
           "</array></dict></plist>";
    PVMenuPListInfo flat("flat.plist");
    EXPECT_EQ(flat.getMenuPath(), "");
    // With no folder the item path stays relative, without a leading slash.
    EXPECT_EQ(flat.getMenuItemPath(0), "a/");

    // A failed load still leaves an object that can be queried: it answers like an empty menu.
    PVMenuPListInfo missing("nowhere/menu.plist");
    EXPECT_FALSE(missing.isLoaded());
    EXPECT_EQ(missing.getMenuCount(), 0);
    EXPECT_EQ(missing.getMenuItemIndexByName("a"), -1);
    EXPECT_FALSE(missing.haveBackButton(0));
}
