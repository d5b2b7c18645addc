/*
 * Drives a play scene with simulated taps and scripted shell answers, and checks its menu,
 * dialogs, photo preview, layout clicks and banner requests. HookScene writes the calls it
 * receives from its base class into a list, together with the state it saw, so a test can check
 * both that a hook ran and when. The fixture writes a small scene.plist, show() puts a HookScene
 * built from it on the running scene, and the helpers tap its buttons. Results come back through
 * three recorders: the shell's requests, the audio calls and the hooks list. A shell answer has to
 * be set before the step that asks for it, and the recorders are cleared just before the step
 * whose output is counted.
 */
#include "scenes/SnowBase.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/services/Common.h"
#include "app/services/Globals.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "framework/layouts/ZKLayerPList.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/utils/ZKSettings.h"
#include "scenes/Welcome.h"
#include "tests/support/GameServices.h"
#include "tests/support/UiTest.h"
#include "uikit/PVPopupMenu.h"
#include "uikit/PVSnapshotLayer.h"

using namespace engine;

namespace {

/// A play scene that writes down its hooks, with what it saw of the scene when each ran.
class HookScene : public SnowBase {
public:
    // A menu tag that the scene gives no meaning to, for the button that must do nothing but
    // click.
    static constexpr int OTHER_TAG = 4242;
    static HookScene* create(const char* file, bool withResetNextAndBack) {
        auto* scene = new HookScene();
        // Set ahead of both init steps, so that initNextAndBack() finds the flag in place
        // whichever step leads to it.
        scene->m_extraButtons = withResetNextAndBack;
        // A failure in either step drops the one reference that new gave and returns null; a
        // missing layout file ends here.
        if (!scene->init() || !scene->initWithPList(file)) {
            scene->release();
            return nullptr;
        }
        // From here on the caller owns nothing: the layer lives on only if it is added to a parent
        // or retained before the pool is drained.
        scene->autorelease();
        return scene;
    }
    // Without the flag the menu keeps its standard column of three rows; with it the column has
    // four. The test of the more-games button counts on these two numbers.
    void initNextAndBack() override {
        if (!m_extraButtons) return;
        // As the decoration scene does: reset in the column, next and back beside the menu.
        PVPopupMenu* menu = getPopMenu();
        menu->addSpriteMenuItem("button/reset.png", 0, 0, TAG_RESET, 1, nullptr, nullptr, 0, -128);
        // The order of the tags is the order of the rows, and the count passed below must match
        // the array. Next and back are left out of the list, so they stay at their own positions.
        const int column[] = {TAG_MUSIC, TAG_RESET, TAG_CAMERA, TAG_RATE};
        menu->setVerticalItemTags(column, 4);
        menu->addSpriteMenuItem("button/next.png", 700, 900, TAG_NEXT, 1, nullptr, nullptr, 0, -128);
        menu->addSpriteMenuItem("button/back.png", 600, 900, TAG_BACK, 1, nullptr, nullptr, 0, -128);
        menu->addSpriteMenuItem("button/rate.png", 500, 900, OTHER_TAG, 1, nullptr, nullptr, 0, -128);
    }

    // Records whether the menu was open at the moment of the call, which shows whether the base
    // class closed it first.
    void resetCallBack() override {
        hooks.push_back(std::string("reset, menu ") + (menuOpen() ? "open" : "closed"));
    }
    void onScreenShotBegin() override {
        // Looks at visibility rather than at opened or closed: the menu must be out of the picture
        // as a whole while the photo is taken.
        hooks.push_back(std::string("shotBegin, menu ") + (getPopMenu()->isVisible() ? "shown" : "hidden"));
    }
    void onScreenShotEnded() override { hooks.push_back("shotEnded"); }
    void gotoNextGameScene() override { hooks.push_back("next"); }
    void gotoLastGameScene() override { hooks.push_back("last"); }
    void gotoHomeSceneBefore() override {
        // The comparison works because show() adds the layer directly to the scene, so its parent
        // is the scene that was running before the change.
        const bool stillHere = Director::getInstance().getRunningScene() == getParent();
        hooks.push_back(std::string("homeBefore, ") + (stillHere ? "still here" : "gone"));
    }
    void onLayerClick(const char* key, Touch*) override { hooks.push_back(std::string("layer ") + key); }

    bool menuOpen() const { return getPopMenu()->isOpened(); }
    std::vector<std::string> hooks;

private:
    bool m_extraButtons = false;
};

// Bases are built in the order listed and destroyed in reverse, so the services reset is
// constructed before the UI host and outlives it.
class SnowBaseTest : private testing_host::GameServicesReset, public testing_host::UiTest {
protected:
    /// The home scene asks for its more-games button each time it has come in.
    size_t homeShown() const { return shell.count(19); }
    // Runs before each test body, so a test can still override an answer given here as long as it
    // does so before show().
    SnowBaseTest() {
        Common::loadEffect();
        shell.setAnswer(79, "1");  // more games on unless a test says otherwise
        // The stream is a temporary and closes at the end of this statement, so the file is
        // complete before any scene reads it. clickRectTree and dropRect cover the same square
        // from (100,100) to (300,300), and clickRectAll covers the whole 768 x 1024 screen, so one
        // tap can lie in several rectangles.
        std::ofstream(folder() + "/scene.plist")
            << "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>"
               "<key>subSprite</key><dict><key>ground</key><dict><key>filename</key><string>z.png</string>"
               "<key>position</key><string>{384,100}</string></dict></dict>"
               "<key>rects</key><dict>"
               "<key>clickRectTree</key><dict><key>position</key><string>{100,100}</string>"
               "<key>size</key><string>{200,200}</string></dict>"
               "<key>dropRect</key><dict><key>position</key><string>{100,100}</string>"
               "<key>size</key><string>{200,200}</string></dict>"
               "<key>clickRectAll</key><dict><key>position</key><string>{0,0}</string>"
               "<key>size</key><string>{768,1024}</string></dict>"
               "</dict></dict></plist>";
    }

    // Uses EXPECT and a null return because ASSERT needs a function that returns void. The pointer
    // handed back is not retained; the scene graph keeps the layer alive.
    HookScene* show(bool extraButtons = false) {
        HookScene* layer = HookScene::create("scene.plist", extraButtons);
        EXPECT_NE(layer, nullptr);
        if (!layer) return nullptr;
        scene->addChild(layer);
        // One frame lets the layer finish entering before the test touches it.
        host.frame();
        return layer;
    }
    Node* item(SnowBase* layer, int tag) { return layer->getPopMenu()->getItemByTag(tag); }
    // The box is in world coordinates, so scale, anchor and parents are already accounted for and
    // the result can be tapped as it is.
    static Vec2 centre(Node* node) {
        Rect box = ZKUtils::calculateAABBInWorld(node);
        return Vec2(box.getMidX(), box.getMidY());
    }
    /// Taps the menu's main button and lets the rows unfold.
    void openMenu(SnowBase* layer) {
        // The main button toggles, so the menu must be closed when this is called; on an open menu
        // the tap would close it and the assertion below would fail.
        host.tap(centre(item(layer, SnowBase::TAG_MENU)));
        host.advance(0.3);
        ASSERT_TRUE(layer->getPopMenu()->isOpened());
    }
    void tapItem(SnowBase* layer, int tag) {
        Node* node = item(layer, tag);
        // A failed ASSERT leaves only this helper, not the test that called it. The visibility
        // check catches a row of a menu that was never opened, where the tap would land on
        // something else.
        ASSERT_NE(node, nullptr) << tag;
        ASSERT_TRUE(node->isVisible()) << tag;
        host.tap(centre(node));
        host.frame();  // late answers arrive a tick later
    }
    size_t effects(const std::string& file) const {
        size_t n = 0;
        // The comparison counts as 0 or 1, and the name must match in full, folder and extension
        // included.
        for (const std::string& played : effectsPlayed()) n += played == file;
        return n;
    }
    /// Takes a photo through the camera button and waits for the flash to end.
    void takePhoto(SnowBase* layer) {
        // Needs a closed menu, as openMenu() does. The menu is hidden afterwards and the preview
        // stands in its place.
        openMenu(layer);
        tapItem(layer, SnowBase::TAG_CAMERA);
        host.advance(0.7);
    }
    // The preview's buttons use tags from the same set as the menu's, but they are children of the
    // snapshot layer, so item() cannot find them.
    Node* preview(SnowBase* layer, int tag) { return layer->getSnapshotLayer()->getChildByTag(tag); }
};

}  // namespace

TEST_F(SnowBaseTest, LayoutStandsBottomCentredAndFailsTheSceneWhenMissing) {
    // Must be set before the scene is built, since the layout takes its scale from it then.
    TO_SCALE_WIDTH = 0.5f;
    HookScene* layer = show();
    ZKLayerPList* layout = layer->getLayerPList();
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->getParent(), layer);
    EXPECT_FLOAT_EQ(layout->getScale(), 0.5f);
    EXPECT_EQ(layout->getAnchorPoint(), Vec2(0.5f, 0));
    // The middle of the 768 point wide screen; with the anchor at (0.5, 0) the layout grows
    // upwards from the bottom edge whatever its scale.
    EXPECT_EQ(layout->getPosition(), Vec2(384, 0));
    EXPECT_EQ(layout->getTouchPriority(), -10);
    EXPECT_FALSE(layout->isSwallowTouches());
    EXPECT_EQ(layer->getPopMenu()->getZOrder(), SnowBase::POP_MENU_Z_ORDER);
    EXPECT_EQ(layer->getSnapshotLayer()->getZOrder(), SnowBase::SNAPSHOT_Z_ORDER);

    // No layer at all comes back, rather than one without a layout.
    EXPECT_EQ(HookScene::create("missing/scene.plist", false), nullptr);
}

TEST_F(SnowBaseTest, MenuOffsetLeavesRoomForTheBanner) {
    struct Case {
        bool adsRemoved;
        const char* device;
        float y;
    };
    // With the banner gone the menu is not moved. With it the shift depends on the device answer:
    // 120 points for the Android case and 100 for the other one.
    for (const Case& c :
         std::vector<Case>{{true, "Android 12", 0}, {false, "Android 12", -120}, {false, "Linux", -100}}) {
        // Clears what the previous round left behind; the thread, the start and the ads setting
        // have to be set up again after it, and before the scene is created.
        ZKUtils::resetState();
        ZKUtils::setGLThread();
        ZKUtils::start();
        ZKUtils::setAdsDisabled(c.adsRemoved);
        shell.setAnswer(33, c.device);
        // The layer is never put on stage: the offset is already in place when create() returns.
        HookScene* layer = HookScene::create("scene.plist", false);
        ASSERT_NE(layer, nullptr);
        EXPECT_FLOAT_EQ(layer->getPopMenu()->getPositionY(), c.y) << c.device << " " << c.adsRemoved;
    }
}

TEST_F(SnowBaseTest, MoreGamesButtonSlidesBelowTheOpenedColumnAndBack) {
    for (bool withReset : {false, true}) {
        HookScene* layer = show(withReset);
        auto* more = dynamic_cast<ZKSprite*>(item(layer, SnowBase::TAG_MORE_GAMES));
        ASSERT_NE(more, nullptr);
        const Vec2 saved = more->getSavedPosition();
        // 1014 is the top edge of the column, less a 90 point button and a 10 point gap, which
        // gives y = 914.
        EXPECT_EQ(saved, Vec2(10, 1014 - 90 - 10));
        EXPECT_EQ(more->getAnchorPoint(), Vec2(0, 1));
        openMenu(layer);
        const float items = withReset ? 4 : 3;
        // The button moves down by one row of 90 + 10 points for each item in the column: 914 -
        // 300 = 614 with three rows, and 914 - 400 = 514 with the reset row.
        EXPECT_EQ(more->getPosition(), Vec2(10, saved.y - (90 + 10) * items)) << items;
        host.tap(centre(item(layer, SnowBase::TAG_MENU)));
        host.advance(0.3);
        EXPECT_EQ(more->getPosition(), saved);
        // Takes the first layer off the stage, so that its menu does not share the touches with
        // the one of the second round.
        layer->removeFromParent();
    }
}

TEST_F(SnowBaseTest, MoreGamesButtonIsInertWhenTheServiceIsOff) {
    // Overrides the fixture's answer, and must come before show() because the button is set up
    // along with the scene.
    shell.setAnswer(79, "0");
    HookScene* layer = show();
    auto* more = dynamic_cast<ZKSprite*>(item(layer, SnowBase::TAG_MORE_GAMES));
    EXPECT_FALSE(more->isVisible());
    EXPECT_FALSE(more->isEnabled());
    // Hidden, disabled and fully transparent are checked separately, since any one of them alone
    // could be undone by the menu unfolding.
    EXPECT_EQ(more->getOpacity2(), 0);
    openMenu(layer);  // the menu still works
}

TEST_F(SnowBaseTest, MenuButtonsSendTheirRequestsWithTheClickSound) {
    HookScene* layer = show();
    openMenu(layer);
    struct Case {
        int tag;
        int code;
        std::string argument;
    };
    // Holds just the beginning of the argument. The loop compares prefixes, so whatever follows
    // the last comma is left open.
    const std::string rating =
        std::string(",If you like this game please rate it to keep free updates coming. Thanks!,") +
        settings::STORE_PAGE_URL + ",";
    for (const Case& c : std::vector<Case>{
             {SnowBase::TAG_HOME, 3, "Are you sure you want to start over? All changes will be lost."},
             {SnowBase::TAG_RATE, 23, rating},
             {SnowBase::TAG_MORE_GAMES, 25, std::string("H8KQ3NRVPZ5JCL,") + settings::MAKER_APPS_URL},
         }) {
        // A refusal keeps the scene and leaves the menu open, so the next case can tap its own
        // button without opening it again.
        shell.setCallbackAnswer(3, "N");  // the scene stays as it is
        shell.clear();
        audio.clearCalls();
        tapItem(layer, c.tag);
        ASSERT_EQ(shell.count(c.code), 1u) << c.tag;
        // rfind with start position 0 can match only at the very beginning, which makes this a
        // test for a prefix.
        EXPECT_EQ(shell.lastArgument(c.code).rfind(c.argument, 0), 0u)
            << c.tag << ": " << shell.lastArgument(c.code);
        EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"sound/button.mp3"}) << c.tag;
        if (c.code == 3) {
            // The request carries the button's tag, and the dialog's answer comes back with it;
            // this is how the scene tells the home question from the reset question.
            EXPECT_EQ(shell.requestsWithCode(3).back().tag, SnowBase::TAG_HOME);
        }
    }
    EXPECT_TRUE(layer->hooks.empty());

    // Music: the click sound and the menu's own toggle, nothing more.
    shell.clear();
    audio.clearCalls();
    tapItem(layer, SnowBase::TAG_MUSIC);
    EXPECT_EQ(effects("sound/button.mp3"), 1u);
    EXPECT_TRUE(ZKUtils::getIsBGMusicMute());
    // The music button may still ask the shell for values, but it must send no request of another
    // kind.
    for (const auto& request : shell.requests())
        EXPECT_EQ(request.kind, shell::RecordingShell::Kind::RetString);
}

TEST_F(SnowBaseTest, ResetClosesTheMenuBeforeTheScenesReset) {
    HookScene* layer = show(true);
    openMenu(layer);
    // First the refusal: nothing is reset and the menu stays open, which the second tap on the
    // same row depends on.
    shell.setCallbackAnswer(3, "N");
    tapItem(layer, SnowBase::TAG_RESET);
    EXPECT_EQ(shell.lastArgument(3), "Reset?|Are you sure you want to reset?");
    EXPECT_TRUE(layer->hooks.empty());
    EXPECT_TRUE(layer->menuOpen());

    shell.setCallbackAnswer(3, "Yes");
    tapItem(layer, SnowBase::TAG_RESET);
    // The menu already counts as closed when the hook runs, though its rows are still folding;
    // they are gone after the 0.3 s below.
    EXPECT_EQ(layer->hooks, std::vector<std::string>{"reset, menu closed"});
    host.advance(0.3);
    EXPECT_FALSE(item(layer, SnowBase::TAG_RESET)->isVisible());
    auto* more = dynamic_cast<ZKSprite*>(item(layer, SnowBase::TAG_MORE_GAMES));
    EXPECT_EQ(more->getPosition(), more->getSavedPosition());  // the close told the scene
}

TEST_F(SnowBaseTest, HomeAsksFirstThenCallsTheHookBeforeTheHomeSceneShows) {
    HookScene* layer = show();
    RefPtr<HookScene> keep = layer;
    openMenu(layer);
    shell.setCallbackAnswer(3, "Y");
    shell.clear();
    tapItem(layer, SnowBase::TAG_HOME);
    ASSERT_EQ(layer->hooks, std::vector<std::string>{"homeBefore, still here"});
    // At this point the hook has run and the home scene has not come in yet; the count rises to
    // one once the change is over.
    EXPECT_EQ(homeShown(), 0u);
    EXPECT_EQ(shell.count(13), 1u);  // the banner goes
    host.advance(1.0);
    EXPECT_NE(Director::getInstance().getRunningScene(), scene);
    EXPECT_EQ(homeShown(), 1u);
}

TEST_F(SnowBaseTest, ALeavingSceneAsksForNoSecondChangeUntilItIsBackOnStage) {
    HookScene* layer = show();
    // The layer's scene is replaced further down, and the hooks are read after that, so the test
    // holds its own reference.
    RefPtr<HookScene> keep = layer;
    // A scene pushed over this one and popped again leaves it free to go.
    Director::getInstance().pushScene(Scene::create());
    host.frame();
    Director::getInstance().popScene();
    host.frame();
    // Going off stage under a pushed scene must not count as leaving, or the home button would be
    // dead after coming back.
    EXPECT_FALSE(layer->isLeaving());
    // Calls the answer handler directly, without the dialog, so that it can arrive at moments a
    // user's tap could not reach.
    layer->onDialogCallBack(SnowBase::TAG_HOME, "Yes");
    EXPECT_TRUE(layer->isLeaving());
    layer->onDialogCallBack(SnowBase::TAG_HOME, "Yes");  // a second answer to a second question
    host.advance(0.2);
    layer->onDialogCallBack(SnowBase::TAG_HOME, "Yes");  // during the fade
    host.advance(1);
    // Three positive answers, one at once, one right after it and one during the fade, lead to a
    // single hook call and a single home scene.
    EXPECT_EQ(layer->hooks, std::vector<std::string>{"homeBefore, still here"});
    EXPECT_EQ(homeShown(), 1u);
    EXPECT_NE(dynamic_cast<Welcome*>(Director::getInstance().getRunningScene()->getChildren().front()),
              nullptr);
}

TEST_F(SnowBaseTest, NextAndBackLeaveTheSceneOnceHoweverOftenTapped) {
    HookScene* layer = show(true);
    // The position is taken before the taps, and no frame runs between the two, so the first tap
    // itself must disable the button.
    for (int tag : {SnowBase::TAG_NEXT, SnowBase::TAG_BACK}) {
        const Vec2 at = centre(item(layer, tag));
        host.tap(at);
        host.tap(at);
        host.frame();
    }
    // The second taps find the buttons disabled and fall through to the layout.
    std::vector<std::string> changes;
    // The layer clicks from the taps that fell through are in the same list, so the scene changes
    // are picked out before comparing.
    for (const std::string& hook : layer->hooks)
        if (hook == "next" || hook == "last") changes.push_back(hook);
    EXPECT_EQ(changes, (std::vector<std::string>{"next", "last"}));
    EXPECT_FALSE(dynamic_cast<ZKSprite*>(item(layer, SnowBase::TAG_NEXT))->isEnabled());
}

TEST_F(SnowBaseTest, AnyOtherButtonOnlyClicks) {
    HookScene* layer = show(true);
    shell.clear();
    audio.clearCalls();
    tapItem(layer, HookScene::OTHER_TAG);
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"sound/button.mp3"});
    // Neither a shell request nor a hook may come from a tag the scene does not know.
    EXPECT_TRUE(shell.requests().empty());
    EXPECT_TRUE(layer->hooks.empty());
}

TEST_F(SnowBaseTest, CameraShowsThePreviewWithAWatermarkAndCloseBringsTheMenuBack) {
    HookScene* layer = show();
    openMenu(layer);
    audio.clearCalls();
    shell.clear();
    // Counted before the photo, so that a watermark left behind would show up as one child too
    // many.
    const size_t children = layer->getChildrenCount();
    tapItem(layer, SnowBase::TAG_CAMERA);
    EXPECT_EQ(effectsPlayed(), (std::vector<std::string>{"sound/button.mp3", "sound/camera.wav"}));
    EXPECT_EQ(shell.count(13), 1u);
    // The hook runs once the menu is hidden; a scene that prepares itself for the photo can rely
    // on that.
    EXPECT_EQ(layer->hooks, std::vector<std::string>{"shotBegin, menu hidden"});
    EXPECT_EQ(layer->getChildrenCount(), children);  // the watermark is gone again
    PVSnapshotLayer* snapshot = layer->getSnapshotLayer();
    EXPECT_TRUE(snapshot->isVisible());
    ASSERT_NE(snapshot->getFlash(), nullptr);
    EXPECT_TRUE(snapshot->getFlash()->isVisible());
    ASSERT_NE(ZKUtils::getLastScreenShotTexture(), nullptr);
    EXPECT_EQ(ZKUtils::getLastScreenShotTexture()->getPixelsWide(), 768);

    // The watermark is in the photo: its bottom-right corner is the icon's, not the scene's.
    Image* photo = ZKUtils::getLastScreenShotImage();
    ASSERT_NE(photo, nullptr);
    // Samples the photo at (700, 956), 68 pixels in from the right and bottom edges, against a
    // spot at (384, 600) that the watermark does not reach.
    const Color4B corner = photo->getPixel(768 - 20 - 48, 1024 - 20 - 48);
    const Color4B empty = photo->getPixel(384, 600);
    // Packs the three channels into one number, so a difference in any of them is enough.
    EXPECT_NE(corner.r + corner.g * 256 + corner.b * 65536, empty.r + empty.g * 256 + empty.b * 65536);

    // Lets the flash end before the close button is tapped.
    host.advance(0.7);
    shell.clear();
    host.tap(centre(preview(layer, SnowBase::TAG_SNAPSHOT_CLOSE)));
    host.frame();
    EXPECT_FALSE(snapshot->isVisible());
    EXPECT_TRUE(layer->getPopMenu()->isVisible());
    EXPECT_EQ(layer->hooks.back(), "shotEnded");
    // Closing asks for the banner again, the counterpart of the request 13 sent when the photo was
    // taken.
    EXPECT_EQ(shell.count(12), 1u);
    EXPECT_EQ(shell.count(31), 1u);
}

TEST_F(SnowBaseTest, SharingWritesThePhotoAndNamesIt) {
    HookScene* layer = show();
    takePhoto(layer);
    auto tapPreview = [&](int tag) {
        host.tap(centre(preview(layer, tag)));
        host.frame();
    };

    shell.clear();
    // The camera tap was about 0.7 s ago, so this tap falls inside the wait; after 3 more seconds
    // the same button works.
    tapPreview(SnowBase::TAG_PHOTOS);  // within 3 s of the camera: ignored
    EXPECT_EQ(shell.count(17), 0u);
    host.advance(3.0);
    tapPreview(SnowBase::TAG_PHOTOS);
    ASSERT_EQ(shell.count(17), 1u);
    const std::string albumPhoto = shell.lastArgument(17);
    EXPECT_NE(albumPhoto.find("/Frostbud"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(albumPhoto)) << albumPhoto;

    tapPreview(SnowBase::TAG_EMAIL);
    ASSERT_EQ(shell.count(2), 1u);
    const std::string mail = shell.lastArgument(2);
    const std::string head =
        std::string(
            "|Frostbud!|Look at the best app for you!\n\nIt's the most fun DressUp game.\n\n"
            "Here is a link to Frostbud in the App Store: ") +
        settings::MAKER_APPS_URL + "|";
    ASSERT_EQ(mail.rfind(head, 0), 0u) << mail;
    // The photo's path is all that follows the fixed text, so cutting off the head leaves the file
    // name to check.
    const std::string attachment = mail.substr(head.size());
    EXPECT_TRUE(std::filesystem::exists(attachment)) << attachment;
    EXPECT_EQ(attachment.substr(attachment.size() - 4), ".jpg");

    tapPreview(SnowBase::TAG_FACEBOOK);
    ASSERT_EQ(shell.count(8), 1u);
    // The upload names the very file that the e-mail attached.
    EXPECT_EQ(shell.lastArgument(8), "730295146038817|" + attachment + "|");
    EXPECT_EQ(effects("sound/button.mp3"), 6u);  // menu, camera, both album taps, e-mail, upload
}

TEST_F(SnowBaseTest, NothingIsSharedWhenNoPhotoWasWritten) {
    HookScene* layer = show();
    takePhoto(layer);
    // Changed after the photo was taken, so the failure comes when the picture is to be written
    // for sharing.
    shell.setAnswer(40, "");  // no temporary folder
    shell.clear();
    for (int tag : {SnowBase::TAG_EMAIL, SnowBase::TAG_FACEBOOK}) {
        host.tap(centre(preview(layer, tag)));
        host.frame();
    }
    EXPECT_EQ(shell.count(2), 0u);
    EXPECT_EQ(shell.count(8), 0u);
}

TEST_F(SnowBaseTest, LayoutTapsReachTheClickRectanglesInOrder) {
    HookScene* layer = show();
    // (150,150) lies in the tree's square and in the full-screen rectangle, so it gives two hooks,
    // the smaller one first. (600,600) lies in the full-screen one alone. dropRect covers the
    // first point too but reports no click.
    host.tap(Vec2(150, 150));
    host.tap(Vec2(600, 600));
    EXPECT_EQ(layer->hooks,
              (std::vector<std::string>{"layer clickRectTree", "layer clickRectAll", "layer clickRectAll"}));
}

TEST_F(SnowBaseTest, EnteringAsksForTheBannerAndDropsUnusedTextures) {
    // Drops the requests made so far, so the single banner request counted below belongs to this
    // entrance.
    shell.clear();
    HookScene* layer = show();
    EXPECT_EQ(shell.count(12), 1u);
    EXPECT_EQ(host.countLog("removeUnusedTextures..."), 1u);
    shell.clear();
    // Taking the layer off the stage is enough to have the banner removed; no scene change is
    // needed.
    layer->removeFromParent();
    EXPECT_EQ(shell.count(13), 1u);
}
