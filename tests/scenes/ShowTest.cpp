// The show scene with the game's layouts and pictures, real touches, the recording shell and audio:
// what the touch guard lets through, the cycle of backgrounds with their music and animations, the
// snowman carried back and forgotten at home, photos, and the camera view's answers.
#include "scenes/Show.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/services/Common.h"
#include "app/services/Globals.h"
#include "engine/base/Ref.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/ParticleSystem.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/nodes/ZKSpriteAni.h"
#include "framework/utils/ZKUtils.h"
#include "scenes/EyeSprite.h"
#include "scenes/Garden.h"
#include "scenes/Houses.h"
#include "scenes/LayerExpand.h"
#include "scenes/P006.h"
#include "scenes/Street.h"
#include "scenes/Welcome.h"
#include "tests/support/GameServices.h"
#include "tests/support/UiTest.h"

using namespace engine;

namespace {

// Plays the show scene through its real buttons and reads the outcome from the recorded sounds,
// the recorded shell calls and the node tree. Most tests begin with open(), which dresses a
// snowman, leaves it in g_modelToShow and makes Show the running scene, and they wait with
// host.frame() or host.advance() before they look again. Recorded sounds add up over a test, so a
// count holds from the last audio.clearCalls() or is compared with an earlier one. Node positions
// are measured just before each tap, because menus unfold and backgrounds are replaced.
const char* const CHEER = "sound/effect/cheer.mp3";

// GameServicesReset is listed first, so it is constructed before UiTest and destroyed after it.
// Keep that order if bases are added.
class ShowTest : private testing_host::GameServicesReset, public testing_host::UiTest {
protected:
    explicit ShowTest(Size frame = Size(768, 1024)) : UiTest(frame) {
        // The game's own placeholder, so that the layouts' marks keep their size.
        std::filesystem::remove(folder() + "/base/none.png");
        Common::loadEffect();
    }

    /// Starts the scene with model `model` dressed by the decoration scene's fixed recipe.
    Show* open(int model = 1) {
        // Must be set before Show::scene(), which takes its snowman from this global. The checks
        // here are EXPECT, as ASSERT cannot be used in a function that returns a value; callers
        // therefore test the returned pointer themselves.
        g_modelToShow = P006::dressedModelForShow(model);
        EXPECT_NE(g_modelToShow, nullptr);
        host.director().replaceScene(Show::scene());
        host.frames(2);
        Show* show = running<Show>();
        EXPECT_NE(show, nullptr);
        return show;
    }
    // Looks only at direct children of the running scene and returns the first of type T, or null.
    // After a scene change it finds the new layer only once the director has switched, so advance
    // the host first.
    template <class T>
    static T* running() {
        Scene* running = Director::getInstance().getRunningScene();
        if (!running) return nullptr;
        for (Node* child : running->getChildren())
            if (auto* layer = dynamic_cast<T*>(child)) return layer;
        return nullptr;
    }
    // Taps are given in world coordinates, so the middle is taken from the node's world box,
    // whatever parents and scales lie above it.
    static Vec2 centre(Node* node) {
        Rect box = ZKUtils::calculateAABBInWorld(node);
        return Vec2(box.getMidX(), box.getMidY());
    }
    /// Taps the change-background button until background `number` is shown.
    void showBackground(Show* show, int number) {
        // The button steps through three backgrounds in a cycle, so two taps reach any of them:
        // from 1 to 3 the taps show 2, then 3, and the loop ends. If the wanted one is already up,
        // nothing is tapped.
        for (int i = 0; i < 3 && show->getBackgroundNumber() != number; ++i) {
            host.advance(0.1);
            host.tap(centre(show->getChangeButton()));
        }
        // A failed ASSERT leaves only this helper; the calling test goes on with whatever
        // background is shown.
        ASSERT_EQ(show->getBackgroundNumber(), number);
        host.frame();
    }
    void tapMenu(Show* show, int tag) {
        Node* item = show->getShowMenu()->getItemByTag(tag);
        ASSERT_NE(item, nullptr) << tag;
        if (!item->isVisible()) {  // in the folded column: open the menu first
            host.tap(centre(show->getShowMenu()->getItemByTag(SnowBase::TAG_MENU)));
            // The column needs time to unfold, and the item's centre is measured only after that,
            // in the tap below.
            host.advance(0.3);
        }
        host.tap(centre(item));
        host.frame();
    }
    // Counts exact matches of the path, so pass the full name with its folder and extension.
    size_t effects(const std::string& file) const {
        size_t n = 0;
        for (const std::string& played : effectsPlayed()) n += played == file;
        return n;
    }
    // Gives null for a null model, for a missing child and for a child of another type, which lets
    // eyes() pass on whatever it is given.
    static LayerExpand* snowman(Node* model) {
        return model ? dynamic_cast<LayerExpand*>(model->getChildByTag(ShowBackground::SNOWMAN_TAG))
                     : nullptr;
    }
    // Returns the eyes among the layer's direct children, in child order, or an empty list when
    // there is no snowman.
    static std::vector<EyeSprite*> eyes(Node* model) {
        std::vector<EyeSprite*> out;
        if (LayerExpand* layer = snowman(model))
            for (Node* child : layer->getChildren())
                if (auto* eye = dynamic_cast<EyeSprite*>(child)) out.push_back(eye);
        return out;
    }
    /// True when every eye of the snowman is blinking within the next `seconds`.
    bool blinksWithin(Node* model, double seconds) {
        const std::vector<EyeSprite*> all = eyes(model);
        // Without this, a model with no eyes would pass, since the loop over them would leave
        // blinking true.
        if (all.empty()) return false;
        // Counts each frame as 1/60 s, so half a second is about 30 frames. The eye pointers are
        // kept across these frames, so the snowman must stay alive throughout.
        for (double t = 0; t < seconds; t += 1.0 / 60) {
            host.frame();
            bool blinking = true;
            // The eyes have to be animated in the same frame; one after the other does not count.
            for (EyeSprite* eye : all)
                blinking = blinking && eye->getEyeAni() && eye->getEyeAni()->getNumberOfRunningActions() > 0;
            if (blinking) return true;
        }
        return false;
    }
    /// The camera view answered with `answer` after the next button was tapped.
    void answerCameraView(Show* show, const std::string& answer) {
        // The answer is set before the tap, so that it is ready when the scene makes shell call
        // 30. The frames after the tap give the scene time to act on it.
        shell.setCallbackAnswer(30, answer);
        tapMenu(show, SnowBase::TAG_NEXT);
        host.frames(2);
    }
    // The opposite of the photo state needs all three: a menu that is visible but still disabled
    // counts as not shown.
    bool controlsShown(Show* show) const {
        return show->getShowMenu()->isVisible() && show->getShowMenu()->isEnabled() &&
               show->getButtonLayer()->isVisible();
    }
};

/// A 9:16 screen, which sees 576 of the design's 768 points across.
class ShowTallTest : public ShowTest {
protected:
    // 0.75 is 576 / 768, the share of the design width in view. The body runs after ShowTest's
    // constructor but before a test opens the scene, which is when the scale matters.
    ShowTallTest() : ShowTest(Size(1080, 1920)) { TO_SCALE_WIDTH = 0.75f; }
};

}  // namespace

TEST_F(ShowTest, SetsUpTheSnowmanInsideTheFirstBackground) {
    Show* show = open();
    ASSERT_NE(show, nullptr);
    // The first background is not fixed, so the tests accept any from 1 to 3 and work out their
    // expectations from its number.
    ASSERT_TRUE(show->getBackgroundNumber() >= 1 && show->getBackgroundNumber() <= 3);
    ShowBackground* background = show->getBackground();
    ASSERT_NE(background, nullptr);
    EXPECT_EQ(background->getZOrder(), Show::BACKGROUND_Z_ORDER);
    EXPECT_EQ(show->getButtonLayer()->getZOrder(), Show::BUTTON_LAYER_Z_ORDER);
    EXPECT_EQ(show->getTouchGuard()->getZOrder(), Show::TOUCH_GUARD_Z_ORDER);
    EXPECT_EQ(show->getShowMenu()->getZOrder(), SnowBase::POP_MENU_Z_ORDER);
    EXPECT_EQ(show->getShowSnapshot()->getZOrder(), SnowBase::SNAPSHOT_Z_ORDER);

    // Found through the two tags, at z-order 15 of the layout, given back its extra reference.
    Node* model = show->getChildByTag(Show::BACKGROUND_TAG)
                      ->getChildByTag(ShowBackground::LAYOUT_TAG)
                      ->getChildByTag(ShowBackground::MODEL_TAG);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model, g_modelToShow);
    EXPECT_EQ(model->getZOrder(), ShowBackground::MODEL_Z_ORDER);
    // One reference means that the layout alone keeps the snowman alive; g_modelToShow points to
    // it without counting.
    EXPECT_EQ(model->getReferenceCount(), 1u);
    EXPECT_FLOAT_EQ(model->getPositionY(), -40);
    ZKBase* zk = ZKBase::convertToZKBase(model);
    EXPECT_FALSE(zk->isMoveAble());
    EXPECT_FALSE(zk->isClickAble());
    EXPECT_EQ(eyes(model).size(), 2u);

    // Indexed by background number, which starts at 1, so entry 0 is only filler. Background 2,
    // for example, plays sound/background3.mp3.
    const int music[] = {0, 4, 3, 5};
    EXPECT_EQ(audio.getMusicFile(),
              "sound/background" + std::to_string(music[show->getBackgroundNumber()]) + ".mp3");
    EXPECT_EQ(effects(CHEER), 1u);
    EXPECT_EQ(shell.count(31), 1u);  // the interstitial once the scene is in
}

TEST_F(ShowTest, ButtonCyclesTheBackgroundsWithTheirMusicAndTheSameSnowman) {
    Show* show = open(3);
    ASSERT_NE(show, nullptr);
    Node* model = show->getModel();
    // Taken before the first change, so that the comparison at the end shows pieces lost or
    // doubled while the snowman moves between backgrounds.
    const size_t pieces = snowman(model)->getChildren().size();
    const int first = show->getBackgroundNumber();
    const int music[] = {0, 4, 3, 5};
    std::vector<int> seen;
    for (int i = 0; i < 3; ++i) {
        host.advance(0.5);
        host.tap(centre(show->getChangeButton()));
        host.frame();
        seen.push_back(show->getBackgroundNumber());
        EXPECT_EQ(audio.getMusicFile(), "sound/background" + std::to_string(music[seen.back()]) + ".mp3");
        EXPECT_EQ(show->getModel(), model);
    }
    // Three taps come full circle: starting from 2 they show 2 % 3 + 1 = 3, then 3 % 3 + 1 = 1,
    // then 2 again.
    EXPECT_EQ(seen, (std::vector<int>{first % 3 + 1, (first + 1) % 3 + 1, first}));
    EXPECT_EQ(effects(CHEER), 1u);  // the first background's alone
    EXPECT_EQ(snowman(model)->getChildren().size(), pieces);
    // The extra half second makes the wait longer than one full blink interval, wherever in the
    // interval it starts.
    EXPECT_TRUE(blinksWithin(model, LayerExpand::EYE_BLINK_INTERVAL + 0.5));
}

TEST_F(ShowTest, EveryBackgroundAnimatesWithSnowInFrontOfTheSnowman) {
    Show* show = open();
    ASSERT_NE(show, nullptr);
    for (int number : {Show::HOUSES, Show::STREET, Show::GARDEN}) {
        showBackground(show, number);
        ZKLayerPList* layout = show->getBackground()->getLayout();
        host.advance(2);
        size_t animated = 0;
        bool snowInFront = false;
        for (Node* child : layout->getChildren()) {
            // Adds one for each direct child that has an action running at this moment, however
            // many actions it has.
            animated += child->getNumberOfRunningActions() > 0;
            // One above the snowman's z-order draws the snow in front of it.
            if (dynamic_cast<ParticleSystem*>(child))
                snowInFront = child->getZOrder() == ShowBackground::MODEL_Z_ORDER + 1;
        }
        const size_t expected[] = {0, 6, 2, 1};  // light, clouds, vane (idle), sleigh; lamps; ball
        // The houses need only 6 - 1 = 5, because the vane may be at rest when the children are
        // counted. The check is a minimum, so further moving children do no harm.
        EXPECT_GE(animated, expected[number] - (number == Show::HOUSES ? 1 : 0)) << number;
        EXPECT_EQ(snowInFront, number != Show::HOUSES) << number;
        EXPECT_TRUE(blinksWithin(show->getModel(), LayerExpand::EYE_BLINK_INTERVAL + 0.5)) << number;
    }
}

TEST_F(ShowTest, TouchGuardSwallowsTheSnowmanButNotTheBackgroundsButtonOrMenu) {
    Show* show = open();
    ASSERT_NE(show, nullptr);
    // A worn piece that would answer a touch in the decoration scene.
    auto* nose = dynamic_cast<ZKSprite*>(snowman(show->getModel())->getChildByTag(101));
    ASSERT_NE(nose, nullptr);
    // Gives the nose all it needs to answer: a priority, swallowing and two callbacks into the
    // recorder. Any touch that got past the guard would then leave an event.
    nose->setTouchPriority(-13);
    nose->setSwallowTouches(true);
    nose->setOnTouchAble(recorder.get(), zkFn(&testing_host::Recorder::onTouchAble));
    nose->setOnClick(recorder.get(), zkFn(&testing_host::Recorder::onClick));
    show->toChangeBg(nullptr, nullptr);  // the rebuilt background registers it from its new settings
    host.frame();
    host.tap(centre(nose));
    // A drag is tried as well as a tap, because the nose has separate callbacks for touch and
    // click.
    host.drag(centre(nose), centre(nose) + Vec2(80, 0));
    EXPECT_TRUE(recorder->events.empty());

    showBackground(show, Show::HOUSES);
    auto* houses = dynamic_cast<Houses*>(show->getBackground());
    ZKSprite* town = houses->getLayout()->getSubSpriteByKey("town");
    // The point is in the town sprite's own coordinates and has to be converted, since taps are in
    // world coordinates.
    const Vec2 roofs = town->convertToWorldSpace(Vec2(133, 187));
    host.advance(2.3);  // past the click gate
    audio.clearCalls();
    host.tap(roofs);
    EXPECT_EQ(effects("sound/effect/tree_move.mp3"), 1u);
    // The tap on the roofs was a click too, so the same wait comes before the vane.
    host.advance(2.3);
    host.tap(centre(houses->getIndicator()));
    EXPECT_EQ(effects("sound/effect/bar_move.mp3"), 1u);

    showBackground(show, Show::GARDEN);
    host.advance(2.1);
    // Drops the sounds recorded so far, so that the count below belongs to the tap on the tree.
    audio.clearCalls();
    host.tap(centre(show->getBackground()->getLayout()->getSubSpriteByKey("treeSnow")));
    EXPECT_EQ(effects("sound/effect/snow_down.mp3"), 1u);

    // The menu above everything, the button above the guard.
    tapMenu(show, SnowBase::TAG_HOME);
    EXPECT_EQ(shell.count(3), 1u);
}

TEST_F(ShowTest, VaneTappedTwiceWobblesOnceThenIdlesEveryThirteenSeconds) {
    Show* show = open();
    ASSERT_NE(show, nullptr);
    showBackground(show, Show::HOUSES);
    auto* houses = dynamic_cast<Houses*>(show->getBackground());
    host.advance(2.3);  // past the click gate
    audio.clearCalls();
    host.tap(centre(houses->getIndicator()));
    host.advance(0.5);
    host.tap(centre(houses->getIndicator()));
    // The second tap comes while the vane is still wobbling and adds no sound.
    EXPECT_EQ(effects("sound/effect/bar_move.mp3"), 1u);
    // Now about 12.5 s after the first tap, short of the 13 s interval. The next step reaches 13.5
    // s and brings the second sound, and the last reaches 26.6 s, past 2 x 13 = 26, for the third.
    host.advance(12);
    EXPECT_EQ(effects("sound/effect/bar_move.mp3"), 1u);  // no idle wobble at 10 s
    host.advance(1);
    EXPECT_EQ(effects("sound/effect/bar_move.mp3"), 2u);
    host.advance(13.1);
    EXPECT_EQ(effects("sound/effect/bar_move.mp3"), 3u);
}

TEST_F(ShowTest, BackCarriesTheSameDressedSnowmanStillBlinking) {
    Show* show = open(2);
    ASSERT_NE(show, nullptr);
    Node* model = show->getModel();
    // Copies the pointers in child order, so the later comparison shows that the pieces are the
    // same objects in the same order, not just equally many.
    std::vector<Node*> pieces(snowman(model)->getChildren().begin(), snowman(model)->getChildren().end());
    tapMenu(show, SnowBase::TAG_BACK);
    tapMenu(show, SnowBase::TAG_BACK);  // a second tap during the fade does nothing
    // Long enough for the fade to end, after which the decoration scene is the running one.
    host.advance(1);
    P006* decoration = running<P006>();
    ASSERT_NE(decoration, nullptr);
    EXPECT_EQ(decoration->getModelLayer(), model);
    EXPECT_EQ(audio.getMusicFile(), "sound/background2.mp3");
    EXPECT_EQ(std::vector<Node*>(snowman(model)->getChildren().begin(), snowman(model)->getChildren().end()),
              pieces);
    // A single message shows that the second tap did not start the decoration scene again.
    EXPECT_EQ(host.countLog(P006::SHOWN_MESSAGE), 1u);

    // Next again: the same snowman in the show scene, still blinking.
    Node* next = decoration->getPopMenu()->getItemByTag(SnowBase::TAG_NEXT);
    ASSERT_NE(next, nullptr);
    host.tap(centre(next));
    host.advance(1);
    // The pointer from the first visit belongs to a scene that has been replaced, so the new layer
    // has to be looked up.
    show = running<Show>();
    ASSERT_NE(show, nullptr);
    EXPECT_EQ(show->getModel(), model);
    EXPECT_EQ(effects(CHEER), 2u);  // once for each visit
    EXPECT_TRUE(blinksWithin(model, LayerExpand::EYE_BLINK_INTERVAL + 0.5));
}

TEST_F(ShowTest, HomeAfterYesForgetsTheSnowman) {
    Show* show = open();
    ASSERT_NE(show, nullptr);
    // A weak reference does not keep the snowman alive and turns false when it is destroyed, which
    // a plain pointer could not show.
    WeakRef<Node> model(show->getModel());
    // After a no, both the scene and the global must be as before, so the second round starts from
    // the same state.
    shell.setCallbackAnswer(3, "N");
    tapMenu(show, SnowBase::TAG_HOME);
    host.advance(1);
    EXPECT_EQ(running<Show>(), show);
    EXPECT_EQ(g_modelToShow, model.get());

    shell.setCallbackAnswer(3, "Y");
    tapMenu(show, SnowBase::TAG_HOME);
    // Checked before time passes: the global is cleared with the answer, not when the welcome
    // scene arrives. The snowman's own end is checked after the change of scene.
    EXPECT_EQ(g_modelToShow, nullptr);
    host.advance(1);
    EXPECT_NE(running<Welcome>(), nullptr);
    EXPECT_FALSE(model);
    EXPECT_EQ(audio.getMusicFile(), "sound/background1.mp3");
}

TEST_F(ShowTest, PhotoHidesTheControlsUntilThePreviewCloses) {
    Show* show = open();
    ASSERT_NE(show, nullptr);
    tapMenu(show, SnowBase::TAG_CAMERA);
    // Gives the shot and its preview time to finish before the state is read.
    host.advance(0.7);
    EXPECT_TRUE(show->getShowSnapshot()->isVisible());
    EXPECT_FALSE(show->getShowMenu()->isVisible());
    EXPECT_FALSE(show->getButtonLayer()->isVisible());
    // tapMenu() may have unfolded the column to reach the camera item, so the photo has to fold it
    // again as well as hide the menu.
    EXPECT_FALSE(show->getShowMenu()->isOpened());
    EXPECT_EQ(effects("sound/camera.wav"), 1u);

    host.tap(centre(show->getShowSnapshot()->getChildByTag(SnowBase::TAG_PHOTOS)));
    host.frame();
    ASSERT_EQ(shell.count(17), 1u);
    // The argument of call 17 is a path, checked both for its folder name and for a file that
    // really exists there.
    EXPECT_NE(shell.lastArgument(17).find("/HollyStudio"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(shell.lastArgument(17)));
    host.tap(centre(show->getShowSnapshot()->getCloseButton()));
    // The controls are checked only after the preview has had time to close.
    host.advance(0.5);
    EXPECT_FALSE(show->getShowSnapshot()->isVisible());
    EXPECT_TRUE(controlsShown(show));
}

TEST_F(ShowTest, CameraViewAnswerBecomesThePhotosBackground) {
    Show* show = open();
    ASSERT_NE(show, nullptr);
    const int number = show->getBackgroundNumber();
    // A real picture file is needed, since the answer is a path that the scene loads.
    picture("camera.png", 300, 400, {20, 120, 200, 255});
    answerCameraView(show, folder() + "/camera.png");
    ASSERT_EQ(shell.count(30), 1u);
    // The snowman alone, as a picture the camera view can lay over its image.
    const std::string overlay = shell.lastArgument(30).substr(0, shell.lastArgument(30).find('|'));
    EXPECT_TRUE(std::filesystem::exists(overlay)) << overlay;
    EXPECT_NE(overlay.find(".png"), std::string::npos);
    // The camera's picture serves the photo only; the scene keeps its own background number and
    // its snowman.
    EXPECT_EQ(show->getBackgroundNumber(), number);
    EXPECT_NE(show->getModel(), nullptr);
    EXPECT_TRUE(show->getShowSnapshot()->isVisible());
    EXPECT_FALSE(show->getShowMenu()->isVisible());
}

TEST_F(ShowTest, CameraViewAnswersNamingNoPictureLeaveTheSceneWorking) {
    Show* show = open();
    ASSERT_NE(show, nullptr);
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the scene tries to load it as a picture.
    std::ofstream(folder() + "/broken.png") << "not a picture at all";
    const std::string answers[] = {"", folder() + "/missing.png", folder() + "/broken.png"};
    for (const std::string& answer : answers) {
        // Starts the shell counts afresh for each answer, so that exactly one call 30 is expected
        // in every pass.
        shell.clear();
        // The sounds are not cleared between passes, so the camera sound is compared with its
        // count before the answer.
        const size_t photos = effects("sound/camera.wav");
        answerCameraView(show, answer);
        EXPECT_EQ(shell.count(30), 1u) << answer;
        EXPECT_FALSE(show->getShowSnapshot()->isVisible()) << answer;
        EXPECT_TRUE(controlsShown(show)) << answer;
        EXPECT_EQ(effects("sound/camera.wav"), photos) << answer;
        EXPECT_NE(show->getModel(), nullptr) << answer;
        // No photo was made, so nothing may be handed to the shell either; 17 is the call behind
        // the preview's photos button.
        for (int share : {2, 8, 17}) EXPECT_EQ(shell.count(share), 0u) << answer;
    }
    // Still working: the button changes the background, the camera takes a photo.
    const int number = show->getBackgroundNumber();
    host.tap(centre(show->getChangeButton()));
    EXPECT_EQ(show->getBackgroundNumber(), number % 3 + 1);
    tapMenu(show, SnowBase::TAG_CAMERA);
    host.advance(0.7);
    EXPECT_TRUE(show->getShowSnapshot()->isVisible());
}

TEST_F(ShowTest, CameraViewIsNotOpenedWhenTheSnowmanCannotBeSaved) {
    Show* show = open();
    ASSERT_NE(show, nullptr);
    // Set before the tap, because the snowman's picture is saved on the way to the camera view.
    // With no file to hand over, call 30 must not be made.
    shell.setAnswer(40, "");  // no temporary folder
    tapMenu(show, SnowBase::TAG_NEXT);
    host.frames(2);
    EXPECT_EQ(shell.count(30), 0u);
    EXPECT_NE(show->getModel(), nullptr);
    EXPECT_TRUE(controlsShown(show));
}

TEST_F(ShowTallTest, ButtonsStayOnTheVisibleWidthAndWork) {
    Show* show = open();
    ASSERT_NE(show, nullptr);
    const Vec2 origin = Director::getInstance().getVisibleOrigin();
    const Size visible = Director::getInstance().getVisibleSize();
    const Rect screen(origin.x, origin.y, visible.width, visible.height);
    auto inView = [&](Node* node) {
        const Rect box = ZKUtils::calculateAABBInWorld(node);
        // The box is parallel to the screen's edges, so two opposite corners inside mean that the
        // whole node is inside.
        return screen.containsPoint(Vec2(box.getMinX(), box.getMinY())) &&
               screen.containsPoint(Vec2(box.getMaxX(), box.getMaxY()));
    };
    EXPECT_TRUE(inView(show->getChangeButton()));
    for (int tag : {SnowBase::TAG_MENU, SnowBase::TAG_BACK, SnowBase::TAG_NEXT})
        EXPECT_TRUE(inView(show->getShowMenu()->getItemByTag(tag))) << tag;
    // The snowman at the scale of the screen, the background at one point a pixel as drawn.
    EXPECT_FLOAT_EQ(show->getModel()->getScale(), 0.75f);
    EXPECT_FLOAT_EQ(show->getBackground()->getLayout()->getScale(), 1);

    const int number = show->getBackgroundNumber();
    // Being in view is not enough: the button and the camera item must also answer touches at
    // their places on this narrower screen.
    host.tap(centre(show->getChangeButton()));
    EXPECT_EQ(show->getBackgroundNumber(), number % 3 + 1);
    tapMenu(show, SnowBase::TAG_CAMERA);
    host.advance(0.7);
    EXPECT_TRUE(show->getShowSnapshot()->isVisible());
}
