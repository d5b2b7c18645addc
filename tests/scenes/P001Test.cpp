#include "scenes/P001.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/services/Common.h"
#include "app/services/Globals.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/TransitionScene.h"
#include "engine/nodes/ParticleSystem.h"
#include "engine/render/TextureCache.h"
#include "framework/layouts/ZKLayerPList.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/utils/ZKSettings.h"
#include "framework/utils/ZKUtils.h"
#include "scenes/P006.h"
#include "scenes/Welcome.h"
#include "tests/support/GameServices.h"
#include "tests/support/UiTest.h"
#include "uikit/PVPopupMenu.h"

using namespace engine;

namespace {

constexpr double FRAME = 1.0 / 60;
const char* const HOME = "the home scene";

class P001Test : private testing_host::GameServicesReset, public testing_host::UiTest {
protected:
    P001Test() { Common::loadEffect(); }

    P001* show(int model = 1) {
        g_modelNo = model;
        P001* layer = P001::create();
        EXPECT_NE(layer, nullptr);
        if (!layer) return nullptr;
        scene->addChild(layer);
        host.frame();
        m_scene = layer;
        return layer;
    }
    /// The home scene asks for its more-games button each time it has come in.
    size_t homeShown() const { return shell.count(19); }
    ZKLayerPList* layout() const { return m_scene->getLayerPList(); }
    ZKSprite* sprite(const char* key) const { return layout()->getSubSpriteByKey(key); }
    static Vec2 world(Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }
    Vec2 layoutToWorld(const Vec2& p) const { return layout()->convertToWorldSpace(p); }

    /// Frames until `done` holds; false after `seconds`.
    bool runUntil(const std::function<bool()>& done, double seconds) {
        for (double t = 0; t < seconds; t += FRAME) {
            if (done()) return true;
            host.frame();
        }
        return done();
    }
    /// A finger put down at `from` and moved by `by` in `steps` moves, then lifted.
    void drag(const Vec2& from, const Vec2& by, int steps = 6) {
        host.touchDown(0, from);
        for (int i = 1; i <= steps; ++i) {
            host.touchMove(0, from + by * (float(i) / steps));
            host.frame();
        }
        host.touchUp(0, from + by);
        host.frame();
    }
    /// A stroke of the shovel, waited out until the shovel may be dragged again (or is gone).
    void stroke() {
        const int before = m_scene->getStrokeCount();
        ZKSprite* shovel = sprite("shovel");
        drag(world(shovel), Vec2(0, -60));
        ASSERT_TRUE(runUntil([&] { return m_scene->getStrokeCount() == before + 1; }, 2)) << before;
        ASSERT_TRUE(runUntil([&] { return shovel->isMoveAble() || m_scene->getHeadLayer(); }, 2)) << before;
    }
    void shovelAll() {
        for (int i = 0; i < 5; ++i) stroke();
        host.advance(0.9);  // the pan to the head
    }
    /// Rubs inside "rect_head" on the head until it is finished.
    void makeHead() {
        ZKSprite* head = m_scene->getHeadSprite();
        ASSERT_NE(head, nullptr);
        for (int i = 0; i < 10 && int(head->getUserTag()) != P001::HEAD_DONE; ++i) {
            drag(world(m_scene->getHeadLayer()), Vec2(30, 0));
            ASSERT_TRUE(runUntil([&] { return int(head->getUserTag()) != P001::HEAD_RUBBING; }, 1.5));
        }
        ASSERT_EQ(int(head->getUserTag()), P001::HEAD_DONE);
    }
    void placeHead() {
        host.advance(0.4);  // the gloves show the way once
        ZKLayer* holder = m_scene->getHeadLayer();
        const Vec2 target = layoutToWorld(sprite("head_locate")->getPosition());
        drag(world(holder), target - world(holder), 12);
        ASSERT_EQ(int(holder->getUserTag()), P001::HEAD_LAYER_PLACED);
        ASSERT_TRUE(runUntil([&] { return m_scene->getTrashLayer() != nullptr; }, 4));
        host.advance(0.6);  // the can slides in
    }
    /// Every piece that may still be thrown: the three on the head and those on the ground.
    std::vector<ZKSprite*> throwable() const {
        std::vector<ZKSprite*> pieces;
        auto take = [&](Node* parent) {
            for (Node* child : parent->getChildren()) {
                auto* piece = dynamic_cast<ZKSprite*>(child);
                if (piece && reinterpret_cast<intptr_t>(piece->getUserData2()) == P001::PIECE_THROWABLE)
                    pieces.push_back(piece);
            }
        };
        take(m_scene->getHeadLayer());
        take(layout());
        return pieces;
    }
    Vec2 canCentre() const {
        ZKLayer* trash = m_scene->getTrashLayer();
        const Rect accept = P001::trashAcceptRect();
        return trash->convertToWorldSpace(Vec2(accept.getMidX(), accept.getMidY()));
    }
    void throwPiece(ZKSprite* piece) { drag(world(piece), canCentre() - world(piece), 10); }
    void tidyAll() {
        for (int i = 0; i < 20 && !throwable().empty(); ++i) {
            throwPiece(throwable().front());
            host.advance(0.2);
        }
        ASSERT_TRUE(throwable().empty());
        ASSERT_TRUE(runUntil([&] { return m_scene->getSmoothLayer() != nullptr; }, 3));
        host.advance(0.4);
    }
    size_t effects(const std::string& file) const {
        size_t n = 0;
        for (const std::string& played : effectsPlayed()) n += played == file;
        return n;
    }
    /// A finger rubbing to and fro at `at` for `seconds`, then lifted.
    void rub(const Vec2& at, double seconds) {
        host.touchDown(0, at);
        for (int i = 0; i < seconds / FRAME; ++i) {
            host.touchMove(0, at + Vec2(i % 2 ? 6.0f : -6.0f, 0));
            host.frame();
        }
        host.touchUp(0, at);
        host.frame();
    }
    /// Plays the scene up to the last smoothing step, which is left to the test.
    void playToSmoothing(int model = 1) {
        show(model);
        shovelAll();
        makeHead();
        placeHead();
        tidyAll();
    }
    /// Rubs the snowman until it is finished.
    void smoothAll() {
        const Vec2 at = layoutToWorld(Vec2(314, 300));
        for (int i = 0; i < 80 && m_scene->getSmoothLayer()->isMoveAble(); ++i) rub(at, 0.12);
        ASSERT_FALSE(m_scene->getSmoothLayer()->isMoveAble());
    }
    static Node* runningLayer() {
        Scene* running = Director::getInstance().getRunningScene();
        return running && !running->getChildren().empty() ? running->getChildren().front() : nullptr;
    }
    Node* menuItem(int tag) const { return m_scene->getPopMenu()->getItemByTag(tag); }
    static Vec2 middleOf(Node* node) {
        const Rect box = ZKUtils::calculateAABBInWorld(node);
        return Vec2(box.getMidX(), box.getMidY());
    }

    P001* m_scene = nullptr;
};

TEST_F(P001Test, OnlyADownwardDragOfMoreThanTwentyPointsStartsOneStroke) {
    struct Case {
        Vec2 by;
        int strokes;
    };
    const Case cases[] = {
        {Vec2(0, -20), 0}, {Vec2(0, -10), 0}, {Vec2(0, 60), 0},
        {Vec2(80, 0), 0},  {Vec2(0, -21), 1}, {Vec2(0, -150), 1},  // a long drag is still one stroke
    };
    for (const Case& c : cases) {
        P001* layer = show();
        ZKSprite* shovel = sprite("shovel");
        drag(world(shovel), c.by, 15);
        const Vec2 frozen = shovel->getPosition();
        host.advance(1.8);
        EXPECT_EQ(layer->getStrokeCount(), c.strokes) << c.by.x << "," << c.by.y;
        // Without a stroke the shovel stays where its bobbing stopped; a stroke brings it back.
        EXPECT_EQ(shovel->getPosition(), c.strokes ? shovel->getSavedPosition() : frozen) << c.by.y;
        EXPECT_EQ(effects("sound/effect/shovel_hold.mp3"), size_t(c.strokes));
        layer->removeFromParent();
        audio.clearCalls();
        host.frame();
    }
}

TEST_F(P001Test, StrokesShowTheChosenModelsBodyPictures) {
    for (int model : {1, 2, 4}) {
        P001* layer = show(model);
        ZKSprite* body = sprite("snowman");
        EXPECT_FALSE(body->isVisible());
        for (int n = 1; n <= 5; ++n) {
            stroke();
            char name[32];
            std::snprintf(name, sizeof name, "snow/model%d/%03d.png", model, n);
            EXPECT_EQ(body->getSpriteFileName(), name) << n;
            EXPECT_TRUE(body->isVisible()) << n;
            EXPECT_TRUE(sprite("shadow")->isVisible());
        }
        EXPECT_EQ(sprite("shadow")->getZOrder(), -5);
        host.advance(0.4);
        EXPECT_FALSE(sprite("shovel")->isVisible()) << "the shovel leaves after the fifth stroke";
        EXPECT_TRUE(sprite("leaf1")->isVisible());
        EXPECT_TRUE(sprite("branch2")->isVisible());
        EXPECT_NE(layer->getHeadLayer(), nullptr);
        layer->removeFromParent();
        host.frame();
    }
}

TEST_F(P001Test, PromptsRestartTwoAndThreeSecondsAfterAStroke) {
    show();
    stroke();  // returns at the frame the shovel may be dragged again
    ZKSprite* gloves = sprite("gloves");
    ZKSprite* shovel = sprite("shovel");
    host.advance(1.9);
    EXPECT_FALSE(gloves->isVisible());
    host.advance(0.5);
    EXPECT_TRUE(gloves->isVisible()) << "gloves 2 s after the stroke";
    host.advance(0.45);  // 2.85 s
    EXPECT_EQ(shovel->getPosition(), shovel->getSavedPosition());
    host.advance(0.2);  // 3.05 s
    EXPECT_GT(shovel->getPositionY(), shovel->getSavedPosition().y) << "bobbing 3 s after the stroke";
}

TEST_F(P001Test, RubbingGrowsTheHeadOnlyInsideTheAreaAndNotDuringARub) {
    show();
    shovelAll();
    ZKSprite* head = m_scene->getHeadSprite();
    ASSERT_NE(head, nullptr);
    const float start = head->getScaleX();
    ZKLayer* holder = m_scene->getHeadLayer();
    const Vec2 at = world(holder);

    // Outside "rect_head": a finger put down on the head and moved far to the right.
    host.touchDown(0, at);
    host.touchMove(0, layoutToWorld(Vec2(200, 240)));
    host.frame();
    host.touchUp(0, layoutToWorld(Vec2(200, 240)));
    host.advance(1);
    EXPECT_FLOAT_EQ(head->getScaleX(), start);
    EXPECT_EQ(int(head->getUserTag()), P001::HEAD_READY);

    // Inside, with many moves while the rub runs: one rub only.
    drag(at, Vec2(20, 0), 20);
    EXPECT_EQ(int(head->getUserTag()), P001::HEAD_RUBBING);
    host.advance(1);
    EXPECT_NEAR(head->getScaleX(), start + 0.1f, 1e-4);
    EXPECT_EQ(world(holder), at) << "the head does not move while it is rubbed";
    EXPECT_EQ(effects("sound/effect/snow_rub.mp3"), 1u);

    makeHead();
    host.advance(0.6);
    EXPECT_FLOAT_EQ(head->getScaleX(), 0.7f);
}

TEST_F(P001Test, TheHeadIsDraggedOnlyAfterTheGlovesShowAndSlidesBackWhenDroppedOutside) {
    show();
    shovelAll();
    makeHead();
    ZKLayer* holder = m_scene->getHeadLayer();
    const Vec2 saved = holder->getSavedPosition();
    drag(world(holder), Vec2(80, 80));
    EXPECT_EQ(holder->getPosition(), saved) << "no drag before the gloves prompt shows";

    host.advance(0.4);
    host.touchDown(0, world(holder));
    for (int i = 1; i <= 6; ++i) {
        host.touchMove(0, world(holder) + Vec2(15, 15));
        host.frame();
    }
    EXPECT_NE(holder->getPosition(), saved);
    host.touchUp(0, world(holder));
    host.advance(0.15);
    EXPECT_NE(holder->getPosition(), saved) << "still sliding";
    host.advance(0.2);
    EXPECT_EQ(holder->getPosition(), saved);

    const Vec2 target = sprite("head_locate")->getPosition();
    placeHead();
    EXPECT_EQ(holder->getPosition(), target);
}

TEST_F(P001Test, EveryPieceIncludingTheHeadsGoesIntoTheCanAndThePromptsStopAfterTheLast) {
    show();
    shovelAll();
    // Before the can is there the pieces take no touch.
    ZKSprite* leaf = sprite("leaf1");
    const Vec2 leafAt = leaf->getPosition();
    drag(world(leaf), Vec2(40, 40));
    EXPECT_EQ(leaf->getPosition(), leafAt);

    makeHead();
    placeHead();
    // Held here so that their removal from the can can be seen.
    std::vector<RefPtr<ZKSprite>> pieces;
    for (ZKSprite* piece : throwable()) pieces.emplace_back(piece);
    ASSERT_EQ(pieces.size(), 7u);
    EXPECT_EQ(m_scene->getPendingPieces(), 7);
    int onHead = 0;
    for (const RefPtr<ZKSprite>& piece : pieces) onHead += int(piece->getUserTag()) == P001::PIECE_ON_HEAD;
    EXPECT_EQ(onHead, 3);

    // A piece let go outside the can returns to its place and z-order.
    ZKSprite* first = pieces.front().get();
    const Vec2 home = first->getPosition();
    const int z = first->getZOrder();
    drag(world(first), Vec2(0, 60));
    host.advance(0.35);
    EXPECT_EQ(first->getPosition(), home);
    EXPECT_EQ(first->getZOrder(), z);

    // Taken while the finger is still down.
    host.touchDown(0, world(first));
    const Vec2 start = world(first);
    for (int i = 1; i <= 10; ++i) {
        host.touchMove(0, start + (canCentre() - start) * (i / 10.0f));
        host.frame();
    }
    EXPECT_EQ(reinterpret_cast<intptr_t>(first->getUserData2()), P001::PIECE_FALLING);
    EXPECT_EQ(first->getParent(), m_scene->getTrashLayer());
    host.touchUp(0, canCentre());
    host.advance(1.5);
    EXPECT_EQ(m_scene->getPendingPieces(), 6);
    EXPECT_EQ(effects("sound/effect/can_in2.mp3"), 1u);

    // The prompt comes back 5 s after a piece while pieces remain.
    ZKSprite* hand = sprite("hand_trash");
    host.advance(3.7);  // 5.2 s after the piece went in
    EXPECT_TRUE(hand->getNumberOfRunningActions() > 0);

    tidyAll();
    EXPECT_EQ(m_scene->getPendingPieces(), 0);
    for (const RefPtr<ZKSprite>& piece : pieces)
        EXPECT_EQ(piece->getParent(), nullptr) << "removed from the can";
    host.advance(6);
    EXPECT_FALSE(hand->isVisible()) << "no prompt after the last piece";
}

TEST_F(P001Test, SmoothingStepsAtMostEveryHundredMillisecondsAndTheFortyFirstFinishes) {
    show(3);
    shovelAll();
    makeHead();
    placeHead();
    tidyAll();
    ZKSprite* head = m_scene->getHeadSprite();
    ZKSprite* smooth = sprite("smooth_snowman");
    EXPECT_EQ(smooth->getSpriteFileName(), "snow/model3/snow.png");
    ASSERT_EQ(head->getOpacity(), 255);

    const Vec2 at = layoutToWorld(Vec2(314, 300));
    audio.clearCalls();
    host.touchDown(0, at);
    std::vector<int64_t> stepTimes;
    int last = head->getOpacity();
    bool finished = false;
    for (int i = 0; i < 60 * 8 && !finished; ++i) {
        host.touchMove(0, at + Vec2(i % 2 ? 6.0f : -6.0f, 0));
        host.frame();
        const int now = head->getOpacity();
        if (now != last) {
            stepTimes.push_back(ZKUtils::millisecond());
            if (stepTimes.size() == 1) {
                EXPECT_EQ(smooth->getOpacity(), 5);
            } else if (stepTimes.size() == 2) {
                EXPECT_EQ(smooth->getOpacity(), 255);
            } else if (stepTimes.size() == 40) {
                EXPECT_EQ(now, 55) << "not finished after forty steps";
            }
            finished = now == 0;
            last = now;
        }
    }
    host.touchUp(0, at);
    ASSERT_TRUE(finished);
    EXPECT_EQ(stepTimes.size(), 41u);
    for (size_t i = 1; i < stepTimes.size(); ++i) EXPECT_GT(stepTimes[i] - stepTimes[i - 1], 100) << i;
    EXPECT_EQ(sprite("snowman")->getOpacity(), 0);
    EXPECT_FALSE(m_scene->getSmoothLayer()->isMoveAble());
    EXPECT_EQ(effects("sound/effect/nice.mp3"), 1u);
    EXPECT_EQ(effects("sound/effect/snow_all2.mp3"), 1u);
    const size_t rubs = effects("sound/effect/snow_rub.mp3");
    EXPECT_GE(rubs, 1u);
    EXPECT_LE(rubs, size_t((stepTimes.back() - stepTimes.front()) / 1500 + 1)) << "one rub sound per 1.5 s";

    host.advance(1.1);
    EXPECT_NE(dynamic_cast<TransitionFade*>(Director::getInstance().getRunningScene()), nullptr);
    host.advance(1.2);
    Scene* next = Director::getInstance().getRunningScene();
    ASSERT_NE(next, nullptr);
    ASSERT_FALSE(next->getChildren().empty());
    EXPECT_NE(dynamic_cast<P006*>(next->getChildren().front()), nullptr);
}

TEST_F(P001Test, RandomTouchesAndDragsNeverBreakTheScene) {
    P001* layer = show(2);
    std::mt19937 random(20261222);
    std::uniform_real_distribution<float> x(0, 768), y(0, 1024);
    std::uniform_int_distribution<int> steps(0, 8), fingers(0, 1);
    int furthest = 0;
    for (int i = 0; i < 4000; ++i) {
        const int finger = fingers(random);
        Vec2 at(x(random), y(random));
        host.touchDown(finger, at);
        for (int n = steps(random); n > 0; --n) {
            at = at + Vec2(x(random) - 384, y(random) - 512) * 0.1f;
            host.touchMove(finger, at);
            host.frame();
        }
        host.touchUp(finger, at);
        host.frame();
        if (Director::getInstance().getRunningScene() != scene) break;  // played through by chance
        const int stage = layer->getSmoothLayer()  ? 6
                          : layer->getTrashLayer() ? 5
                          : layer->getHeadLayer()  ? 2
                                                   : 1;
        furthest = std::max(furthest, stage);
    }
    EXPECT_GE(furthest, 2) << "random drags shovel the body sooner or later";
}

/// The question of the home button asked in the second between the last smoothing step and the
/// fade to the next scene: the building scene is destroyed at the end of the fade, before the
/// shell answers. Run it under the sanitizers.
class P001LateAnswerTest : public P001Test, public testing::WithParamInterface<bool> {};

TEST_P(P001LateAnswerTest, TheAnswerToASceneThatIsGoneReachesNothing) {
    const bool otherThread = GetParam();
    shell.setAutoAnswer(false);
    show(3);
    shovelAll();
    makeHead();
    placeHead();
    tidyAll();
    ZKSprite* head = m_scene->getHeadSprite();
    const Vec2 at = layoutToWorld(Vec2(314, 300));
    host.touchDown(0, at);
    for (int i = 0; i < 60 * 8 && head->getOpacity() != 0; ++i) {
        host.touchMove(0, at + Vec2(i % 2 ? 6.0f : -6.0f, 0));
        host.frame();
    }
    host.touchUp(0, at);
    host.frame();
    ASSERT_EQ(head->getOpacity(), 0);

    auto centre = [](Node* node) {
        const Rect box = ZKUtils::calculateAABBInWorld(node);
        return Vec2(box.getMidX(), box.getMidY());
    };
    PVPopupMenu* menu = m_scene->getPopMenu();
    host.tap(centre(menu->getItemByTag(SnowBase::TAG_MENU)));
    host.advance(0.3);
    ASSERT_TRUE(menu->isOpened()) << "the menu still works";
    host.tap(centre(menu->getItemByTag(SnowBase::TAG_HOME)));
    ASSERT_EQ(shell.count(3), 1u);
    ASSERT_EQ(shell.waitingAnswerCount(), 1u);
    EXPECT_EQ(dynamic_cast<TransitionFade*>(Director::getInstance().getRunningScene()), nullptr);

    WeakRef<P001> left = m_scene;
    m_scene = nullptr;
    ASSERT_TRUE(runUntil([&] { return !left; }, 3)) << "the fade takes the scene down";
    Scene* next = Director::getInstance().getRunningScene();
    ASSERT_NE(next, nullptr);
    ASSERT_FALSE(next->getChildren().empty());
    ASSERT_NE(dynamic_cast<P006*>(next->getChildren().front()), nullptr);

    if (otherThread) {
        std::thread([&] { EXPECT_TRUE(shell.answerNext()); }).join();
    } else {
        ASSERT_TRUE(shell.answerNext());
    }
    host.advance(1);
    EXPECT_EQ(Director::getInstance().getRunningScene(), next);
    EXPECT_EQ(homeShown(), 0u);
    EXPECT_EQ(ZKUtils::getCallbackTarget(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(AnsweredOn, P001LateAnswerTest, testing::Values(false, true),
                         [](const testing::TestParamInfo<bool>& param) {
                             return param.param ? "AnotherThread" : "TheGLThread";
                         });

TEST_F(P001Test, RubbingAnywhereOnTheDrawnSnowmanSmoothsIt) {
    playToSmoothing();
    ZKSprite* smooth = sprite("smooth_snowman");
    ZKSprite* body = sprite("snowman");
    ZKSprite* head = m_scene->getHeadSprite();
    // The smooth snowman stands where the rough one does.
    const Rect drawn = ZKUtils::calculateAABBInWorld(smooth);
    const Rect rough = ZKUtils::calculateAABBInWorld(body);
    EXPECT_NEAR(drawn.getMinY(), rough.getMinY(), 0.01f);
    EXPECT_NEAR(drawn.getMidX(), rough.getMidX(), 0.01f);
    EXPECT_NEAR(drawn.size.height, 660, 0.01f);
    // From its feet to the top of its head, a short rub at each height takes a step.
    for (float y = drawn.getMinY() + 8; y < drawn.getMaxY() - 4; y += 40) {
        const int before = head->getOpacity();
        rub(Vec2(drawn.getMidX(), y), 0.15);
        EXPECT_LT(head->getOpacity(), before) << "no smoothing " << y - drawn.getMinY() << " above the feet";
    }
    EXPECT_TRUE(m_scene->getSmoothLayer()->isMoveAble()) << "more heights than steps are needed";
}

TEST_F(P001Test, HomeChosenInTheLastSecondWinsAndTheNextSceneWinsOnceItHasBegun) {
    // When the home answer arrives, after the snowman is finished: before the change to the
    // decoration scene, at 1 s, the scene goes home; during that change's fade it goes on.
    struct Case {
        double answerAt;
        const char* endsIn;
    };
    const Case cases[] = {{0.6, HOME}, {1.4, P006::SHOWN_MESSAGE}};
    for (const Case& c : cases) {
        playToSmoothing();
        shell.setCallbackAnswer(3, "Y");
        shell.setAutoAnswer(false);
        smoothAll();
        host.tap(middleOf(menuItem(SnowBase::TAG_MENU)));
        host.advance(0.3);
        host.tap(middleOf(menuItem(SnowBase::TAG_HOME)));
        ASSERT_EQ(shell.requestsWithCode(3).size(), 1u);
        host.advance(c.answerAt - 0.3 - 3 * FRAME);
        EXPECT_TRUE(shell.answerNext());
        host.advance(4);
        const bool home = c.endsIn == HOME;
        EXPECT_EQ(homeShown(), home ? 1u : 0u) << c.answerAt;
        EXPECT_EQ(host.countLog(P006::SHOWN_MESSAGE), home ? 0u : 1u) << c.answerAt;
        Node* now = runningLayer();
        EXPECT_TRUE(home ? dynamic_cast<Welcome*>(now) != nullptr : dynamic_cast<P006*>(now) != nullptr)
            << c.answerAt;

        // The next round starts on a scene of its own.
        shell.setAutoAnswer(true);
        shell.clear();
        host.clearLog();
        scene = Scene::create();
        Director::getInstance().replaceScene(scene);
        host.frame();
    }
}

TEST_F(P001Test, APieceTakenFromTheHeadPassesOverTheCan) {
    show();
    shovelAll();
    makeHead();
    placeHead();
    ZKLayer* holder = m_scene->getHeadLayer();
    ZKLayer* trash = m_scene->getTrashLayer();
    const int headDepth = holder->getZOrder();
    ASSERT_LT(headDepth, trash->getZOrder());
    std::vector<ZKSprite*> onHead, onGround;
    for (ZKSprite* piece : throwable())
        (int(piece->getUserTag()) == P001::PIECE_ON_HEAD ? onHead : onGround).push_back(piece);
    ASSERT_EQ(onHead.size(), 3u);
    // The depth, among the layout's children, at which a piece is drawn.
    auto depth = [&](ZKSprite* piece) {
        return piece->getParent() == holder ? holder->getZOrder() : piece->getZOrder();
    };

    // Held and let go outside the can; then held into the can, a head piece and a ground one.
    for (ZKSprite* piece : {onHead[0], onGround[0]}) {
        const Vec2 from = world(piece);
        host.touchDown(0, from);
        host.touchMove(0, from + Vec2(0, 30));
        host.frame();
        EXPECT_GT(depth(piece), trash->getZOrder()) << "held";
        host.touchUp(0, from + Vec2(0, 30));
        host.advance(0.4);
        EXPECT_EQ(holder->getZOrder(), headDepth) << "let go";
    }
    for (ZKSprite* piece : {onHead[1], onGround[1]}) {
        RefPtr<ZKSprite> keep(piece);
        const Vec2 from = world(piece);
        const Vec2 to = canCentre();
        host.touchDown(0, from);
        bool taken = false;
        for (int i = 1; i <= 20 && !taken; ++i) {
            host.touchMove(0, from + (to - from) * (i / 20.0f));
            host.frame();
            taken = piece->getParent() == trash;
            if (!taken) {
                EXPECT_GT(depth(piece), trash->getZOrder()) << "on its way, step " << i;
            }
        }
        EXPECT_TRUE(taken);
        EXPECT_EQ(holder->getZOrder(), headDepth) << "the head goes back once the can has the piece";
        host.touchUp(0, to);
        host.advance(1.5);
    }
    EXPECT_EQ(holder->getZOrder(), headDepth);
}

TEST_F(P001Test, SnowIsFallingAllOverTheSkyFromTheStart) {
    show();
    ParticleSystem* snow = nullptr;
    for (Node* child : m_scene->getChildren())
        if (auto* system = dynamic_cast<ParticleSystem*>(child)) snow = system;
    ASSERT_NE(snow, nullptr);
    // A flake lives up to 20 s and needs over 12 s to fall through the window: a sky started full
    // holds nearly all the flakes the system keeps.
    EXPECT_GE(snow->getParticleCount(), size_t(snow->getTotalParticles() * 9 / 10));
    EXPECT_TRUE(snow->isActive());
}

TEST_F(P001Test, TheNextScenesPicturesAreReadyBeforeItIsBuilt) {
    show();
    TextureCache& cache = TextureCache::getInstance();
    cache.waitForLoader();  // decoded; their textures are made a part a frame
    ASSERT_TRUE(runUntil([&] { return cache.getPreloadCount() == 0; }, 5));
    const size_t textures = cache.getTextureCount();
    RefPtr<Scene> next = P006::scene();
    ASSERT_NE(next, nullptr);
    // A picture the build had to load would be decoded in the frame that leaves this scene.
    EXPECT_EQ(cache.getTextureCount(), textures);
}

}  // namespace
