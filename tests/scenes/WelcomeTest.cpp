/*
 * Plays through the home screen with simulated taps: the play button of a first visit, the choice
 * of a model, the bird and its snowball, the information panel, the toolbar and the tree. show()
 * sets the static play-button flag, builds a Welcome layer and puts it on the running scene; the
 * tests then tap points worked out from the layout and let time pass. Sounds, shell requests, node
 * states and the running scene tell what a tap did. Because much of the screen is gated by timers
 * and animations, the waits between the taps are part of what is tested. A test that leaves the
 * home screen must clear m_home, since that pointer does not keep the layer alive.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/services/Common.h"
#include "app/services/Globals.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/TransitionScene.h"
#include "framework/layouts/ZKLayerPList.h"
#include "framework/layouts/ZKSpritePList.h"
#include "framework/nodes/ZKSkeletonAnimation.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/utils/ZKSettings.h"
#include "framework/utils/ZKUtils.h"
#include "scenes/P001.h"
#include "scenes/Welcome.h"
#include "tests/support/GameServices.h"
#include "tests/support/UiTest.h"
#include "uikit/PVModalDialog.h"
#include "uikit/PVToolbar.h"

using namespace engine;

namespace {

constexpr double FRAME = 1.0 / 60;

// The services reset is built first and destroyed last, so it encloses both the UI host and the
// work of this fixture.
class WelcomeTest : private testing_host::GameServicesReset, public testing_host::UiTest {
protected:
    WelcomeTest() { Common::loadEffect(); }
    // The flag is static and outlives the layer and the test, so it is put back for whichever test
    // runs next.
    ~WelcomeTest() override { Welcome::setPlayButtonPending(true); }

    /// A home screen on the running scene, as on a visit with or without the play button; the
    /// transition's end has been run.
    Welcome* show(bool firstVisit) {
        // Set before create(), because the layer decides while it is built whether it gets a play
        // button.
        Welcome::setPlayButtonPending(firstVisit);
        // A second call in one test replaces the earlier home screen, so two of them never compete
        // for the same taps.
        if (m_home) m_home->removeFromParent(true);
        m_home = Welcome::create();
        EXPECT_NE(m_home, nullptr);
        if (!m_home) return nullptr;
        scene->addChild(m_home);
        host.frame();
        return m_home;
    }
    /// Frames until the bird rests in its idle loop.
    void waitForIdleBird() {
        // The limit of 600 frames makes a bird that never settles fail the assertion below instead
        // of hanging the test.
        for (int i = 0; i < 600 && m_home->getBirdState() != Welcome::BIRD_IDLE; ++i) host.frame();
        ASSERT_EQ(m_home->getBirdState(), Welcome::BIRD_IDLE);
    }
    // Looks the node up by its key in the layout file.
    Node* sub(const std::string& key) const { return m_home->getLayout()->getSubNodeByKey(key.c_str()); }
    // A node's position is given in its parent's coordinates, so it is the parent that converts
    // it.
    static Vec2 world(Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }
    /// The middle of a model's touch area on the screen.
    Vec2 modelPoint(int model) const {
        // The touch areas are rectangles of the layout without nodes of their own, so the middle
        // is converted through the layout.
        const Rect* area =
            m_home->getLayout()->getRectByKey(ZKUtils::stringAddInt("rect_", model, 3).c_str());
        EXPECT_NE(area, nullptr);
        return m_home->getLayout()->convertToWorldSpace(Vec2(area->getMidX(), area->getMidY()));
    }
    size_t effects(const std::string& key) const {
        size_t n = 0;
        // The slash in front keeps a longer name with the same ending from matching.
        const std::string file = "/" + key + ".mp3";
        for (const std::string& played : effectsPlayed())
            n += played.size() > file.size() &&
                 played.compare(played.size() - file.size(), file.size(), file) == 0;
        return n;
    }
    static Node* runningLayer() {
        Scene* running = Director::getInstance().getRunningScene();
        // Gives null when no scene runs or when the scene is empty. Tests compare the result with
        // m_home or cast it to the layer they expect.
        return running && !running->getChildren().empty() ? running->getChildren().front() : nullptr;
    }
    std::vector<int> codes() const {
        // Keeps the order of sending, so a test can check the sequence as well as the set of
        // requests.
        std::vector<int> out;
        for (const auto& r : shell.requests()) out.push_back(r.code);
        return out;
    }

    // Not owned: the scene holds the layer. It is set to null once that scene has been replaced,
    // so that show() does not call into a freed layer.
    Welcome* m_home = nullptr;
};

TEST_F(WelcomeTest, TheFirstVisitCoversTheModelsWithThePlayButtonUntilItIsPressed) {
    Welcome* home = show(true);
    ZKSprite* play = home->getPlayButton();
    ASSERT_NE(play, nullptr);
    host.advance(0.6);  // its entrance
    EXPECT_TRUE(play->isVisible());
    EXPECT_EQ(world(play), world(sub("begin")));

    // Model 1 lies outside the button: before the press it does nothing.
    host.tap(modelPoint(1));
    // Longer than the 0.7 s after which a chosen model starts the scene change, so a tap that had
    // been accepted would show here.
    host.advance(1.5);
    EXPECT_EQ(effects("snow_head"), 0u);
    EXPECT_EQ(runningLayer(), home);

    host.tap(world(play));
    host.frame();
    // The press itself clears the flag, not the end of the animation, so a return home at any
    // later moment is already a later visit.
    EXPECT_FALSE(Welcome::isPlayButtonPending());
    EXPECT_FALSE(play->isEnabled());
    EXPECT_EQ(effects("button"), 1u);
    host.advance(0.3);
    EXPECT_NEAR(play->getScale(), 0, 0.05);
    for (int i = 1; i <= 4; ++i)
        EXPECT_GT(sub("00" + std::to_string(i))->getRotation(), 0.5f) << i;  // they wobble
    // About 1.7 s after the press the wobble is over, and the rotation is back at exactly 0 with
    // nothing left over.
    host.advance(1.4);
    EXPECT_EQ(sub("001")->getRotation(), 0);

    host.tap(modelPoint(1));
    host.frame();
    EXPECT_EQ(effects("snow_head"), 1u);
}

TEST_F(WelcomeTest, LaterVisitsShowNoPlayButtonAndTheModelsAnswerAtOnce) {
    show(true);
    host.advance(0.6);
    host.tap(world(m_home->getPlayButton()));
    host.frame();
    ASSERT_FALSE(Welcome::isPlayButtonPending());
    // Home again in the same session.
    Welcome* home = show(Welcome::isPlayButtonPending());
    EXPECT_EQ(home->getPlayButton(), nullptr);
    EXPECT_TRUE(home->getLayout()->isEnabled());
    EXPECT_TRUE(home->getSkeletonLayer()->isEnabled());
    // The home screen plays track 1; the building scene switches to 2, as the tests below check.
    EXPECT_EQ(Common::s_bgMusicIndex, 1);
    host.tap(modelPoint(3));
    host.frame();
    EXPECT_EQ(effects("snow_head"), 1u);
    EXPECT_EQ(g_modelNo, 3);
}

TEST_F(WelcomeTest, EachModelStartsTheBuildingSceneWithThatModel) {
    for (int model = 1; model <= 4; ++model) {
        // Cleared so that a number left from the previous round cannot pass for the new choice.
        g_modelNo = 0;
        show(false);
        shell.clear();
        host.tap(modelPoint(model));
        host.frame();
        EXPECT_EQ(g_modelNo, model);
        // The press plays out before the scene changes, through a fade of half a second.
        host.advance(0.5);
        // Half a second after the tap the home screen is still there; at 0.7 s the fade is
        // running, and 0.6 s later its half second has passed and the building scene stands alone.
        EXPECT_EQ(runningLayer(), m_home) << model;
        host.advance(0.2);
        auto* fade = dynamic_cast<TransitionFade*>(Director::getInstance().getRunningScene());
        ASSERT_NE(fade, nullptr) << model;
        EXPECT_FLOAT_EQ(fade->getDuration(), 0.5f);
        host.advance(0.6);
        auto* building = dynamic_cast<P001*>(runningLayer());
        ASSERT_NE(building, nullptr) << model;
        auto* body = building->getLayerPList()->getSubSpriteByKey("snowman");
        ASSERT_NE(body, nullptr);
        // The chosen number reaches the building scene as part of the picture's path: model 3
        // gives "snow/model3/001.png".
        EXPECT_EQ(body->getSpriteFileName(), "snow/model" + std::to_string(model) + "/001.png");
        EXPECT_EQ(Common::s_bgMusicIndex, 2);
        EXPECT_GE(shell.count(20), 1u) << "the more-games button was not hidden";

        // Back to a running scene of the test's own for the next model.
        m_home = nullptr;
        // The scene the fixture began with has been replaced, so the next show() needs a new one
        // to add its layer to.
        scene = Scene::create();
        Director::getInstance().replaceScene(scene);
        host.frames(2);
    }
}

TEST_F(WelcomeTest, ASecondModelTapDuringThePressChangesNothing) {
    show(false);
    host.tap(modelPoint(2));
    host.advance(0.2);
    // Arrives 0.2 s into the first press, while the home screen is still on stage, so the refusal
    // comes from the layer and not from the scene change.
    host.tap(modelPoint(4));
    host.advance(0.2);
    EXPECT_EQ(g_modelNo, 2);
    EXPECT_EQ(effects("snow_head"), 1u);
    host.advance(0.4);
    Scene* fading = Director::getInstance().getRunningScene();
    ASSERT_NE(dynamic_cast<TransitionFade*>(fading), nullptr);
    host.advance(1.5);
    auto* building = dynamic_cast<P001*>(runningLayer());
    ASSERT_NE(building, nullptr);
    // Checked at the end as well, since a second choice accepted late would show up in the picture
    // rather than in the sound count.
    EXPECT_EQ(building->getLayerPList()->getSubSpriteByKey("snowman")->getSpriteFileName(),
              "snow/model2/001.png");
    EXPECT_EQ(Common::s_bgMusicIndex, 2);
    m_home = nullptr;
}

TEST_F(WelcomeTest, TheSnowballHitsTheBirdOnlyInsideItsAreaAroundTheBird) {
    Welcome* home = show(false);
    // "birdPos" stands at (262, 668) in the layout, 8 points above the screen's bottom, 118 x 112:
    // the area starts half its width left of it and 56 below its top.
    const Rect expected(262 - 59, 676 + 56 - 56, 118, 75);
    // Worked out, the expected area runs from x = 262 - 59 = 203 to 321 and from y = 668 + 8 = 676
    // to 751. The top of the holder is 676 + 56 = 732, and 56 below that is 676 again.
    const Rect area = home->getBirdHitArea();
    // The area is given in the skeleton layer's coordinates, so its corner is converted before it
    // is compared with screen positions.
    const Vec2 corner = home->getSkeletonLayer()->convertToWorldSpace(area.origin);
    EXPECT_FLOAT_EQ(corner.x, expected.origin.x);
    EXPECT_FLOAT_EQ(corner.y, expected.origin.y);
    EXPECT_FLOAT_EQ(area.size.width, Welcome::HIT_AREA_WIDTH);
    EXPECT_FLOAT_EQ(area.size.height, Welcome::HIT_AREA_HEIGHT);

    struct Case {
        Vec2 at;
        bool hits;
    };
    // With these edges the inside points are (262, 713.5), (204, 677) and (320, 750). The others
    // miss by 2 points on one side: x = 201, x = 323, y = 674 and y = 753; the last lies at y =
    // 781.
    const float x0 = expected.getMinX(), x1 = expected.getMaxX(), y0 = expected.getMinY(),
                y1 = expected.getMaxY();
    const float mx = expected.getMidX(), my = expected.getMidY();
    const Case cases[] = {
        {{mx, my}, true},      {{x0 + 1, y0 + 1}, true}, {{x1 - 1, y1 - 1}, true},
        {{x0 - 2, my}, false}, {{x1 + 2, my}, false},    {{mx, y0 - 2}, false},
        {{mx, y1 + 2}, false}, {{mx, y1 + 30}, false},  // the bird's head top is not in it
    };
    // A running total, because the audio record is not cleared between the cases; a miss must
    // leave it unchanged.
    size_t throws = 0;
    for (const Case& c : cases) {
        // After a hit the bird goes through its hit and entrance animations and takes no snowball
        // until it idles again, so each case waits for that first.
        waitForIdleBird();
        host.advance(1.1);  // the click gate is open again
        host.tap(c.at);
        host.frame();
        throws += c.hits;
        EXPECT_EQ(effects("bird_bit"), throws) << c.at.x << "," << c.at.y;
        if (!c.hits) continue;
        EXPECT_EQ(home->getBirdState(), Welcome::BIRD_IDLE);  // the snowball is on its way
        // The snowball flies for half a second, and the bird reacts when it lands, not when it is
        // thrown.
        host.advance(0.5);
        EXPECT_EQ(home->getBirdState(), Welcome::BIRD_HIT);
        ZKSkeletonAnimation* bird = home->getSkeletonByTag(Welcome::BIRD_TAG);
        EXPECT_EQ(bird->getAnimationName(0), "bird3");
    }
}

TEST_F(WelcomeTest, TheBirdIgnoresTapsWhileItComesInAndTakesOneSnowballASecond) {
    Welcome* home = show(false);
    const Rect area = home->getBirdHitArea();
    const Vec2 bird = home->getSkeletonLayer()->convertToWorldSpace(Vec2(area.getMidX(), area.getMidY()));
    // Makes sure that the tap below really comes during the entrance; otherwise the silence would
    // prove nothing.
    ASSERT_EQ(home->getBirdState(), Welcome::BIRD_ENTERING);
    host.tap(bird);
    host.frame();
    EXPECT_EQ(effects("bird_bit"), 0u);
    waitForIdleBird();
    host.advance(1.1);
    // Taken just before the throw, so the snowball is the one node that can change the number.
    const size_t layoutChildren = home->getLayout()->getChildrenCount();
    host.tap(bird);
    host.advance(0.3);
    // Comes 0.3 s after the first throw, with that snowball still in the air and the bird still
    // idle, so it is the one-second gate that refuses it.
    host.tap(bird);
    host.frame();
    EXPECT_EQ(effects("bird_bit"), 1u);
    EXPECT_EQ(home->getLayout()->getChildrenCount(), layoutChildren + 1);  // one snowball
    host.advance(0.3);
    EXPECT_EQ(home->getLayout()->getChildrenCount(), layoutChildren);  // gone after half a second
    EXPECT_EQ(effects("p006_bird"), 2u);                               // at the entrance and the hit
    // The bird recovers: hit, entrance, idle again.
    for (int i = 0; i < 600 && home->getBirdState() != Welcome::BIRD_ENTERING; ++i) host.frame();
    // Recovery goes through the same entrance animation as the first arrival, not straight from
    // the hit to the idle loop.
    EXPECT_EQ(home->getSkeletonByTag(Welcome::BIRD_TAG)->getAnimationName(0), "bird1");
    waitForIdleBird();
}

TEST_F(WelcomeTest, TheInformationPanelsButtonsSendTheirRequestsInOrder) {
    // This answer turns up again as "V2.4" at the end of the feedback mail's subject.
    shell.setAnswer(18, "2.4");
    Welcome* home = show(false);
    PVToolbar* toolbar = home->getToolbar();
    Node* info = toolbar->getItemByTag(Welcome::TAG_INFO);
    ASSERT_NE(info, nullptr);
    host.advance(0.6);
    shell.clear();
    audio.clearCalls();
    // Taps 20 points in from the lower-left corner of the button's box.
    host.tap(ZKUtils::calculateAABBInWorld(info).origin + Vec2(20, 20));
    host.advance(1);
    ASSERT_TRUE(home->getInfoDialog()->isShowing());
    ZKSpritePList* panel = home->getInfoPanel();
    for (const char* key : {"btnLikeUs", "btnContactUs", "btnRateForUs", "btnClose"}) {
        Node* button = panel->getSubNodeByKey(key);
        ASSERT_NE(button, nullptr) << key;
        host.tap(world(button));
        host.advance(0.2);
    }
    // The contact button sends two requests: it asks for the version with 18 and then opens the
    // mail with 2. The close button sends none, so four taps give four requests.
    EXPECT_EQ(codes(), (std::vector<int>{1, 18, 2, 23}));
    const auto requests = shell.requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[0].argument, settings::SOCIAL_PAGE_URL);
    EXPECT_EQ(requests[2].argument,
              std::string(settings::SUPPORT_ADDRESS) + "|Feedback about Frostbud!(Android) V2.4");
    EXPECT_NE(requests[3].argument.find("If you like this game please rate it"), std::string::npos);
    EXPECT_NE(requests[3].argument.find(settings::STORE_PAGE_URL), std::string::npos);
    // Four button sounds, one for the information button and three for the panel's requests, and
    // then the close button's own sound.
    EXPECT_EQ(effectsPlayed(),
              (std::vector<std::string>{"sound/button.mp3", "sound/button.mp3", "sound/button.mp3",
                                        "sound/button.mp3", "sound/close.mp3"}));
    host.advance(1);
    EXPECT_FALSE(home->getInfoDialog()->isShowing());
    // Not showing and not visible are checked apart, as the dialog takes time to go away after its
    // close button.
    EXPECT_FALSE(home->getInfoDialog()->isVisible());
    // The panel took every tap: no model was chosen under it.
    EXPECT_EQ(effects("snow_head"), 0u);
}

TEST_F(WelcomeTest, TheMusicButtonSwitchesTheMusicAndTheBackKeyAsksTheShell) {
    Welcome* home = show(false);
    auto* music = dynamic_cast<ZKSprite*>(home->getToolbar()->getItemByTag(Welcome::TAG_MUSIC));
    ASSERT_NE(music, nullptr);
    // Music starts switched on; the picture has to change together with the mute setting.
    EXPECT_EQ(music->getSpriteFileName(), "welcome/music_on.png");
    host.advance(0.6);
    shell.clear();
    host.tap(ZKUtils::calculateAABBInWorld(music).origin + Vec2(20, 20));
    host.frame();
    EXPECT_TRUE(ZKUtils::getIsBGMusicMute());
    EXPECT_EQ(music->getSpriteFileName(), "welcome/music_off.png");
    host.keyBack();
    host.frame();
    // The record was cleared before the music button was tapped, so this also shows that switching
    // the music sends no request.
    EXPECT_EQ(codes(), std::vector<int>{16});
}

TEST_F(WelcomeTest, TheTrunkShakesTheTreeEveryTimeTheTopAtMostEveryTwoSeconds) {
    Welcome* home = show(false);
    ZKLayerPList* layout = home->getLayout();
    const Rect* top = layout->getRectByKey("Rect1");
    const Rect* trunk = layout->getRectByKey("Rect2");
    ASSERT_TRUE(top && trunk);
    const Vec2 topPoint = layout->convertToWorldSpace(Vec2(top->getMidX(), top->getMidY()));
    const Vec2 trunkPoint = layout->convertToWorldSpace(Vec2(trunk->getMidX(), trunk->getMidY()));
    // Passes the two-second limit, so that nothing from the entrance can hold back the taps that
    // follow.
    host.advance(2.1);
    for (int i = 0; i < 3; ++i) {
        host.tap(trunkPoint);
        host.advance(0.3);
    }
    // The trunk has no waiting time: three taps 0.3 s apart give three sounds.
    EXPECT_EQ(effects("tree_move"), 3u);
    host.advance(2.1);
    host.tap(topPoint);
    host.advance(0.5);
    host.tap(topPoint);
    host.advance(0.5);
    // The two taps on the top are 0.5 s apart, so the second is ignored and the total goes from 3
    // to 4.
    EXPECT_EQ(effects("tree_move"), 4u);
    // One second after the shake began the tree is still skewed.
    EXPECT_NE(layout->getSubNodeByKey("tree")->getSkewX(), 0);  // still shaking
    // Now more than two seconds have passed since the accepted tap, so the top answers again.
    host.advance(2.1);
    host.tap(topPoint);
    host.frame();
    EXPECT_EQ(effects("tree_move"), 5u);
}

}  // namespace
