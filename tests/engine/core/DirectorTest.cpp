/*
 * Checks how the director changes scenes, measures time and runs posted tasks, and how GLView fits
 * the design area into a frame. Scene changes are asked for first and applied on a later frame, so
 * the tests make a request, let TestHost run frames and then compare a journal of scene hooks with
 * the expected order. The journal is shared by the scenes of a test and is cleared between steps
 * to leave only the hooks of the step at hand. Transitions stretch a change over several frames,
 * during which both scenes are on stage and touches are held back.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "engine/actions/ActionTransform.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/core/Layer.h"
#include "engine/core/LayerColor.h"
#include "engine/core/Scene.h"
#include "engine/core/TransitionScene.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/TaskQueue.h"
#include "tests/support/TestHost.h"

using namespace engine;
using testing_host::TestHost;

namespace {

/// A scene that writes its hooks, and whether touches reach it, into a journal.
class JournalScene : public Scene {
public:
    static JournalScene* create(const std::string& name, std::vector<std::string>* journal) {
        auto* s = new JournalScene();
        // Runs while m_journal is still null, so init() must not reach any of the hooks below.
        s->init();
        s->m_name = name;
        s->m_journal = journal;
        s->autorelease();
        return s;
    }
    void onEnter() override {
        // Noted before the base call, so this scene's entry comes ahead of whatever the base hook
        // sets off. The other hooks keep the same order.
        note("enter");
        Scene::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        note("finished");
        Scene::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        note("exitStarted");
        Scene::onExitTransitionDidStart();
    }
    void onExit() override {
        note("exit");
        Scene::onExit();
    }
    void cleanup() override {
        note("cleanup");
        Scene::cleanup();
    }

private:
    // Writes entries such as "A:enter". There is no null check, so scenes have to be made through
    // create().
    void note(const char* hook) { m_journal->push_back(m_name + ":" + hook); }
    std::string m_name;
    std::vector<std::string>* m_journal = nullptr;
};

struct TouchCounter : Layer {
    int began = 0;
    bool onTouchBegan(Touch*) override {
        ++began;
        return true;
    }
};

}  // namespace

TEST(GLViewNoBorder, NumbersForPortraitFrames) {
    struct Case {
        Size frame;
        float scale;
        Size visible;
        Vec2 origin;
        Rect viewport;
    };
    // The larger of the two ratios is used, so the frame is filled and the design area is cropped.
    // For 1080 by 1920 the ratios are 1.40625 and 1.875: the visible width is 1080 / 1.875 = 576,
    // its origin (768 - 576) / 2 = 96, and the viewport is 1440 wide, starting at (1080 - 1440) /
    // 2 = -180.
    for (const auto& c : std::vector<Case>{
             {{768, 1024}, 1, {768, 1024}, {0, 0}, {0, 0, 768, 1024}},
             {{1536, 2048}, 2, {768, 1024}, {0, 0}, {0, 0, 1536, 2048}},
             {{1080, 1920}, 1.875f, {576, 1024}, {96, 0}, {-180, 0, 1440, 1920}},
             {{1200, 1200}, 1.5625f, {768, 768}, {0, 128}, {0, -200, 1200, 1600}},
         }) {
        GLView view;
        view.setFrameSize(c.frame.width, c.frame.height);
        view.setDesignResolutionSize(768, 1024);
        EXPECT_FLOAT_EQ(view.getScaleX(), c.scale) << c.frame.width;
        EXPECT_FLOAT_EQ(view.getScaleY(), c.scale);
        EXPECT_NEAR(view.getVisibleSize().width, c.visible.width, 1e-3) << c.frame.width;
        EXPECT_NEAR(view.getVisibleSize().height, c.visible.height, 1e-3);
        EXPECT_NEAR(view.getVisibleOrigin().x, c.origin.x, 1e-3);
        EXPECT_NEAR(view.getVisibleOrigin().y, c.origin.y, 1e-3);
        EXPECT_NEAR(view.getViewportRect().origin.x, c.viewport.origin.x, 1e-3);
        EXPECT_NEAR(view.getViewportRect().origin.y, c.viewport.origin.y, 1e-3);
        EXPECT_NEAR(view.getViewportRect().size.width, c.viewport.size.width, 1e-3);
    }
}

TEST(GLViewNoBorder, DeviceTouchesMapToDesignPoints) {
    GLView view;
    view.setFrameSize(1080, 1920);
    view.setDesignResolutionSize(768, 1024);
    // The top-left device pixel is the visible area's top-left corner, the bottom-right its other corner.
    Vec2 topLeft = view.convertDeviceToDesign(Vec2(0, 0));
    // Device y runs down and design y runs up, so device y 0 becomes the top of the design area,
    // 1024.
    EXPECT_NEAR(topLeft.x, 96, 1e-3);
    EXPECT_NEAR(topLeft.y, 1024, 1e-3);
    Vec2 bottomRight = view.convertDeviceToDesign(Vec2(1080, 1920));
    // 96 + 1080 / 1.875 = 672, and 1024 - 1920 / 1.875 = 0.
    EXPECT_NEAR(bottomRight.x, 672, 1e-3);
    EXPECT_NEAR(bottomRight.y, 0, 1e-3);
    Vec2 round = view.convertDesignToDevice(view.convertDeviceToDesign(Vec2(123, 456)));
    EXPECT_NEAR(round.x, 123, 1e-3);
    EXPECT_NEAR(round.y, 456, 1e-3);
}

class DirectorTest : public ::testing::Test {
protected:
    std::vector<std::string> journal;  // outlives the host, which takes the scenes down
    // Has to stay declared after the journal: members are destroyed in reverse order, and scenes
    // taken down with the host still write their hooks.
    TestHost host;
};

TEST_F(DirectorTest, ReplaceTakesEffectNextFrameOldExitsBeforeNewEnters) {
    host.director().runWithScene(JournalScene::create("A", &journal));
    EXPECT_TRUE(journal.empty()) << "applied at the next frame";
    host.frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"A:enter", "A:finished"}));
    journal.clear();
    // The journal was cleared just before, so the list below holds only what this replacement
    // causes.
    host.director().replaceScene(JournalScene::create("B", &journal));
    host.frame();
    EXPECT_EQ(journal,
              (std::vector<std::string>{"A:exitStarted", "A:exit", "A:cleanup", "B:enter", "B:finished"}));
}

TEST_F(DirectorTest, ReplaceThroughAFadeOrdersHooksAndBlocksTouches) {
    auto* a = JournalScene::create("A", &journal);
    host.director().runWithScene(a);
    host.frame();
    auto* b = JournalScene::create("B", &journal);
    auto* counter = new TouchCounter();
    counter->init();
    counter->setTouchEnabled(true);
    counter->setTouchMode(Layer::TouchMode::OneByOne);
    counter->autorelease();
    b->addChild(counter);
    journal.clear();
    host.director().replaceScene(TransitionFade::create(1.0f, b));
    host.frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"A:exitStarted", "B:enter"}))
        << "the incoming scene enters while the outgoing one is still shown";
    // Checked before the tap, so that a count of 0 can only come from dispatch being off and not
    // from a layer that was never registered.
    EXPECT_TRUE(host.director().getTouchDispatcher().hasDelegate(counter)) << "registered on enter";
    host.tap(Vec2(100, 100));
    EXPECT_EQ(counter->began, 0) << "no touches during the transition";
    // A replacement asked for meanwhile waits for the end of the fade.
    auto* c = JournalScene::create("C", &journal);
    host.director().replaceScene(c);
    // Halfway through the one-second fade nothing new may happen, so the journal still has its two
    // entries.
    host.advance(0.5);
    EXPECT_EQ(journal.size(), 2u);
    // Brings the total to 1.1 seconds, past the end of the fade, which lets the waiting
    // replacement go ahead as well.
    host.advance(0.6);
    // The first fade is completed in full, with A cleaned up and B told that it has finished,
    // before B is taken down for C. C comes without a transition, so B is gone before C enters.
    std::vector<std::string> expected{"A:exitStarted", "B:enter", "A:exit",    "A:cleanup", "B:finished",
                                      "B:exitStarted", "B:exit",  "B:cleanup", "C:enter",   "C:finished"};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(host.director().getRunningScene(), c);
    EXPECT_TRUE(host.director().getTouchDispatcher().isDispatchEnabled());
}

TEST_F(DirectorTest, AFadeAskedForDuringAFadeTakesDownTheSceneTheFirstBroughtIn) {
    host.director().runWithScene(JournalScene::create("A", &journal));
    host.frame();
    host.director().replaceScene(TransitionFade::create(1.0f, JournalScene::create("B", &journal)));
    host.frame();
    // While a fade runs, the running scene is the transition itself, so B is reached through it.
    // The weak reference lets the test see when B is destroyed without keeping it alive.
    WeakRef<Scene> b = dynamic_cast<TransitionScene*>(host.director().getRunningScene())->getInScene();
    // B leaves again before it is fully in, say by the back key while it fades in.
    auto* c = JournalScene::create("C", &journal);
    host.director().replaceScene(TransitionFade::create(1.0f, c));
    journal.clear();
    // The two advances add up to 2.2 seconds, enough for two one-second fades that run one after
    // the other.
    host.advance(1.1);
    host.advance(1.1);
    // B gets its finished hook only at the end of the first fade and starts to exit right after
    // it. C then enters while B is still shown, so B's exit and cleanup come at the end of the
    // second fade.
    std::vector<std::string> expected{"A:exit",  "A:cleanup", "B:finished", "B:exitStarted",
                                      "C:enter", "B:exit",    "B:cleanup",  "C:finished"};
    EXPECT_EQ(journal, expected);
    EXPECT_EQ(host.director().getRunningScene(), c);
    host.frame();
    EXPECT_FALSE(b) << "B is let go of once it is down";
}

TEST_F(DirectorTest, FadeShowsOutgoingThenIncomingScene) {
    host.director().runWithScene(Scene::create());
    host.frame();
    auto* fade = TransitionFade::create(1.0f, Scene::create());
    host.director().replaceScene(fade);
    host.frame();
    // The colour layer goes from clear to opaque in the first half second and back in the second.
    // At 0.25 s it is at 0.25 / 0.5 of 255, about 128, and at 0.75 s it passes the same value on
    // the way down.
    host.advance(0.25);
    EXPECT_NEAR(fade->getColorLayer()->getOpacity(), 128, 6) << "a quarter of the way: half faded in";
    host.advance(0.5);
    EXPECT_NEAR(fade->getColorLayer()->getOpacity(), 128, 6) << "three quarters: half faded out";
}

TEST_F(DirectorTest, PauseStopsTimeAndResumeStartsWithAZeroDelta) {
    Scene* scene = Scene::create();
    Node* node = Node::create();
    scene->addChild(node);
    host.director().runWithScene(scene);
    host.frame();
    node->runAction(MoveBy::create(1, Vec2(60, 0)));
    // The move covers 60 units in a second, so one frame is worth 1 unit. Eleven frames give 10
    // because the first one only starts the action.
    host.frames(11);
    float x = node->getPositionX();
    EXPECT_NEAR(x, 10, 1e-3);
    host.director().pause();
    // Moves the clock without running frames. If this time were made up on resume, the one-second
    // move would jump straight to its end.
    host.clock().advance(30);  // a long time away
    host.frames(5);
    EXPECT_EQ(node->getPositionX(), x);
    host.director().resume();
    host.frame();
    EXPECT_EQ(host.director().getDeltaTime(), 0) << "no catch-up for the time away";
    EXPECT_EQ(node->getPositionX(), x);
    // The first frame after resume has no length; movement goes on with the second, by the usual 1
    // unit.
    host.frame();
    EXPECT_NEAR(node->getPositionX(), x + 1, 1e-3);

    // Stopping also freezes the frame count, and starting again gives a zero delta just as resume
    // does.
    host.director().stopAnimation();
    unsigned frames = host.director().getTotalFrames();
    host.frames(3);
    EXPECT_EQ(host.director().getTotalFrames(), frames) << "no frames while stopped";
    host.director().startAnimation();
    host.frame();
    EXPECT_EQ(host.director().getDeltaTime(), 0);
}

TEST_F(DirectorTest, PushKeepsTheSceneForPopAndPoppingTheLastEnds) {
    auto* a = JournalScene::create("A", &journal);
    host.director().runWithScene(a);
    host.frame();
    journal.clear();
    host.director().pushScene(JournalScene::create("B", &journal));
    host.frame();
    EXPECT_EQ(journal, (std::vector<std::string>{"A:exitStarted", "A:exit", "B:enter", "B:finished"}))
        << "a pushed-over scene is not cleaned up";
    journal.clear();
    // B is not coming back, so it is cleaned up, while A is entered again as the same object it
    // was before the push.
    host.director().popScene();
    host.frame();
    EXPECT_EQ(journal,
              (std::vector<std::string>{"B:exitStarted", "B:exit", "B:cleanup", "A:enter", "A:finished"}));
    // A is the only scene left, so popping it ends the director instead of showing another scene.
    host.director().popScene();
    host.frame();
    EXPECT_TRUE(host.director().isEnded());
    EXPECT_EQ(host.director().getRunningScene(), nullptr);
}

TEST_F(DirectorTest, TasksPostedFromAnotherThreadRunOnTheNextFrame) {
    int ran = 0;
    // The join makes sure the task has been posted, so the 0 below shows that it is waiting for a
    // frame. The second frame then shows that it runs only once.
    std::thread([&] { TaskQueue::getInstance().post([&] { ++ran; }); }).join();
    EXPECT_EQ(ran, 0);
    host.frame();
    EXPECT_EQ(ran, 1);
    host.frame();
    EXPECT_EQ(ran, 1);
}
