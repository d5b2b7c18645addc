/*
 * Plays the parental gate with simulated taps and time, and checks its callback, its analytics
 * events, its sounds and when another gate may open. The fixture seeds the random generator to
 * choose the number of taps, opens the gate through show() and finds it among the owner's
 * children; presses are taps at the on-screen centre of a button. The generator and the showing
 * state belong to the whole process, so a test that opens several gates in turn has to close one
 * before the next can open.
 */
#include "uikit/PVForParent.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"
#include "framework/layouts/ZKSpritePList.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/nodes/ZKSpriteAni.h"
#include "tests/support/UiTest.h"
#include "uikit/PVModalDialog.h"

using namespace engine;
using testing_host::Recorder;

namespace {

/// The node a gate is opened on, and the target it calls when passed.
class GateOwner : public Node {
public:
    // Hands out the owner already initialised and autoreleased, so it lives on only once something
    // such as the scene holds it.
    static GateOwner* create() {
        return autoreleased(new GateOwner(), [](GateOwner* owner) { return owner->init(); });
    }
    struct Call {
        int tag;
        std::string text;
    };
    std::vector<Call> calls;
    // A null text is recorded as an empty string, since a std::string cannot be built from null.
    void onPassed(int tag, const char* text) { calls.push_back({tag, text ? text : ""}); }
};

enum class Press { Bird, Close };
struct Step {
    double wait;  // seconds before the press
    Press press;
};
// Open stands for a gate that has neither passed nor failed and is still on screen when the case
// ends.
enum class Outcome { Passed, Failed, Open };

std::vector<Step> birdTaps(int count, double gap) {
    std::vector<Step> steps;
    for (int i = 0; i < count; ++i) steps.push_back({i == 0 ? 0.0 : gap, Press::Bird});
    return steps;
}

class PVForParentTest : public testing_host::UiTest {
protected:
    PVForParentTest() {
        ZKUtils::addEffect("sound/effect/close.mp3");
        owner = GateOwner::create();
        scene->addChild(owner);
        host.frame();
        // The first gate of the process seeds the generator from the clock; after that the test
        // may seed it to choose the count.
        if (PVForParent::getIsShowing() == -1) {
            PVForParent::show(owner, 5, zkCallbackFn(&GateOwner::onPassed), 0, "", 0);
            if (PVForParent* first = gate()) first->closeMe();
            host.advance(1.1);
        }
        // Drops the requests and sounds recorded so far, so that the first gate's own show event
        // and close sound do not count in a test.
        shell.clear();
        audio.clearCalls();
    }

    /// Opens a gate asking for `taps` taps, and lets its opening animation end.
    PVForParent* open(int taps, Node* parent = nullptr, int priority = 0) {
        // Tries seeds until the first draw gives the wanted count, then seeds again so that the
        // gate makes that same draw. A draw with remainder 1 after division by 3 gives 1 + 2 = 3
        // taps. Only 2, 3 and 4 can come out; any other `taps` would keep the loop running.
        for (long seed = 0;; ++seed) {
            srand48(seed);
            if (lrand48() % 3 + 2 == taps) {
                srand48(seed);
                break;
            }
        }
        // The tag 7 and the text "settings" are what the callback must hand back when the gate is
        // passed.
        PVForParent::show(parent ? parent : owner, 5, zkCallbackFn(&GateOwner::onPassed), 7, "settings",
                          priority);
        host.advance(0.5);
        return gate(parent);
    }
    /// The gate on `parent` (the owner by default) that is still open, else any gate there.
    PVForParent* gate(Node* parent = nullptr) {
        // A closed gate stays among the children for a while, so the search goes on past it and
        // falls back on it only if no open one turns up.
        PVForParent* found = nullptr;
        for (Node* child : (parent ? parent : owner)->getChildren())
            if (auto* g = dynamic_cast<PVForParent*>(child)) {
                if (!g->isClosed()) return g;
                found = g;
            }
        return found;
    }
    // Counts closed gates that have not left yet as well as open ones.
    size_t gatesOn(Node* parent) const {
        size_t n = 0;
        for (Node* child : parent->getChildren()) n += dynamic_cast<PVForParent*>(child) != nullptr;
        return n;
    }
    static Vec2 centre(Node* node) {
        Rect box = ZKUtils::calculateAABBInWorld(node);
        return Vec2(box.getMidX(), box.getMidY());
    }
    void press(PVForParent* g, Press what) {
        // The cast gives both branches of the conditional one type, since the bird is a
        // ZKSpriteAni and the button comes back as a plain node.
        host.tap(centre(what == Press::Bird ? static_cast<Node*>(g->getBird())
                                            : g->getPanel()->getSubNodeByKey("btnClose")));
    }
    std::vector<std::string> analytics() const {
        std::vector<std::string> events;
        for (const auto& r : shell.requestsWithCode(43)) events.push_back(r.argument);
        return events;
    }

    GateOwner* owner = nullptr;
};

}  // namespace

TEST_F(PVForParentTest, CountAndFailureRules) {
    // Each case is played for every count n, which `steps` is given.
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing.
        std::vector<Step> (*steps)(int n);
        Outcome outcome;
        // True when the last press itself closes the gate; a failure by waiting shows up only
        // after more time has passed.
        bool closesOnTheLastPress;
    };
    const std::vector<Case> cases = {
        {"the count, a second apart", [](int n) { return birdTaps(n, 1.0); }, Outcome::Passed, false},
        {"the count, just under two seconds apart", [](int n) { return birdTaps(n, 1.9); }, Outcome::Passed,
         false},
        {"one tap short", [](int n) { return birdTaps(n - 1, 0.3); }, Outcome::Failed, false},
        {"a pause of two seconds after the first tap",
         [](int n) {
             std::vector<Step> s = birdTaps(n, 0.3);
             // Index 1 exists because the smallest count is 2. The 2.05 seconds go just past the
             // two-second limit, so the later taps meet a gate that has already failed.
             s[1].wait = 2.05;
             return s;
         },
         Outcome::Failed, false},
        {"one tap too many", [](int n) { return birdTaps(n + 1, 0.3); }, Outcome::Failed, true},
        {"one tap too many while waiting to pass",
         [](int n) {
             std::vector<Step> s = birdTaps(n, 0.3);
             // The count is already reached, but 1.4 seconds is still within the 1.5 seconds
             // before the gate passes, so this tap is one too many.
             s.push_back({1.4, Press::Bird});
             return s;
         },
         Outcome::Failed, true},
        {"the close button at once",
         [](int) {
             return std::vector<Step>{{0, Press::Close}};
         },
         Outcome::Failed, true},
        {"the close button while waiting to pass",
         [](int n) {
             std::vector<Step> s = birdTaps(n, 0.3);
             s.push_back({0.5, Press::Close});
             return s;
         },
         Outcome::Failed, true},
        {"no tap at all", [](int) { return std::vector<Step>{}; }, Outcome::Open, false},
    };
    for (const Case& c : cases)
        for (int n = 2; n <= 4; ++n) {
            SCOPED_TRACE(std::string(c.name) + ", count " + std::to_string(n));
            // The owner and the recorders serve all the cases, so each round starts with empty
            // records.
            owner->calls.clear();
            shell.clear();
            audio.clearCalls();
            PVForParent* g = open(n);
            ASSERT_NE(g, nullptr);
            ASSERT_EQ(g->getRequiredTaps(), n);
            // Keeps the gate alive after it has left its parent, since its state is still read
            // below.
            RefPtr<PVForParent> keep(g);
            for (const Step& step : c.steps(n)) {
                host.advance(step.wait);
                press(g, step.press);
            }
            if (c.closesOnTheLastPress) {
                EXPECT_TRUE(g->isClosed()) << "not closed at once";
            }
            // Together with the 0.1 seconds below this brackets the callback: none at 1.45 seconds
            // after the last press, one by 1.55.
            host.advance(1.45);
            EXPECT_TRUE(owner->calls.empty()) << "called before 1.5 s had passed";
            host.advance(0.1);
            EXPECT_EQ(owner->calls.size(), c.outcome == Outcome::Passed ? 1u : 0u);
            // Leaves time for a second, unwanted callback, and for an unfinished count to run into
            // its two-second limit and the closed gate to go away.
            host.advance(2.5);
            EXPECT_EQ(owner->calls.size(), c.outcome == Outcome::Passed ? 1u : 0u);
            if (!owner->calls.empty()) {
                EXPECT_EQ(owner->calls[0].tag, 7);
                EXPECT_EQ(owner->calls[0].text, "settings");
            }
            // Every case reports the gate being shown and only a pass adds an event, so a failure
            // leaves just the first.
            std::vector<std::string> events = {"parentControl,show"};
            if (c.outcome == Outcome::Passed) events.push_back("parentControl,passed");
            EXPECT_EQ(analytics(), events);
            EXPECT_EQ(g->getParent() != nullptr, c.outcome == Outcome::Open);
            EXPECT_EQ(PVForParent::getIsShowing(), c.outcome == Outcome::Open ? 1 : 0);
            // A failure is told by the close sound alone; passing plays nothing.
            EXPECT_EQ(effectsPlayed().size(), c.outcome == Outcome::Failed ? 1u : 0u);
            // A gate left open would refuse the next case's show(), so it is closed here and given
            // time to leave.
            if (c.outcome == Outcome::Open) {
                g->closeMe();
                host.advance(1.1);
            }
        }
}

TEST_F(PVForParentTest, EveryCountIsDrawnAndShownByItsPicture) {
    std::set<int> seen;
    // If the three counts are equally likely, the chance that one is missing after 60 draws is
    // about 3 * (2/3)^60, less than one in ten billion.
    for (int i = 0; i < 60; ++i) {
        PVForParent::show(owner, 5, zkCallbackFn(&GateOwner::onPassed), 0, "", 0);
        PVForParent* g = gate();
        ASSERT_NE(g, nullptr);
        const int n = g->getRequiredTaps();
        ASSERT_GE(n, 2);
        ASSERT_LE(n, 4);
        seen.insert(n);
        ZKSprite* count = g->getPanel()->getSubSpriteByKey("num");
        ASSERT_NE(count, nullptr);
        // The picture is named after the count: forParent/003.png for three taps.
        EXPECT_EQ(count->getSpriteFileName(), "forParent/00" + std::to_string(n) + ".png");
        EXPECT_GT(count->getContentSize().width, 8) << "the count's picture did not load";
        g->closeMe();
        host.advance(1.1);
    }
    EXPECT_EQ(seen, (std::set<int>{2, 3, 4}));
}

TEST_F(PVForParentTest, TheBirdAndTheCloseButtonGoFirstAndThePanelLetsNothingThrough) {
    // A swallowing node under the panel, served before a dialog's content is by default.
    RefPtr<Recorder> beneath(new Recorder());
    // Gives up the reference that came with `new`, which leaves `beneath` as the holder.
    beneath->autorelease();
    ZKSprite* under = ZKSprite::create();
    under->setContentSize(Size(768, 1024));
    under->setAnchorPoint(Vec2(0, 0));
    under->setOnClick(beneath.get(), zkFn(&Recorder::onClick));
    // Lower numbers are served first, so at -200 this node would get the touch before any dialog
    // whose priority is higher.
    under->setTouchPriority(-200);
    under->setSwallowTouches(true);
    scene->addChild(under);
    host.frame();
    struct Case {
        int priority, expected;
    };
    // A priority of 0 asks for the gate's default, while any other value such as -300 is used as
    // given.
    for (const Case& c : std::vector<Case>{{0, PVForParent::DEFAULT_TOUCH_PRIORITY}, {-300, -300}}) {
        SCOPED_TRACE(c.priority);
        audio.clearCalls();
        PVForParent* g = open(3, nullptr, c.priority);
        ASSERT_NE(g, nullptr);
        EXPECT_EQ(g->getDialog()->getTouchPriority(), c.expected);
        ZKSpriteAni* bird = g->getBird();
        auto* close = dynamic_cast<ZKSprite*>(g->getPanel()->getSubNodeByKey("btnClose"));
        ASSERT_TRUE(bird && close);
        EXPECT_EQ(g->getPanel()->getSubNodeByKey("bird"), bird);
        EXPECT_EQ(bird->getTag(), PVForParent::BIRD_TAG);
        EXPECT_EQ(close->getTag(), PVForParent::CLOSE_TAG);
        for (ZKBase* button : std::vector<ZKBase*>{bird, close}) {
            // One lower than the dialog, so -301 for -300: the buttons are served first, otherwise
            // the panel would swallow their taps.
            EXPECT_EQ(button->getTouchPriority(), c.expected - 1);
            EXPECT_TRUE(button->isSwallowTouches());
        }
        ASSERT_NE(bird->getAnimation(), nullptr);
        EXPECT_EQ(bird->getAnimation()->getFrames().size(), 4u);
        EXPECT_NE(bird->getActionByTag(ZKSpriteAni::ANIMATION_TAG), nullptr) << "the bird flaps while open";

        // The panel's empty middle and the mask around it both keep the touch from the node beneath.
        const Rect panel = ZKUtils::calculateAABBInWorld(g->getPanel());
        // This tap lands 60 px in from the panel's left edge at half its height; the next one,
        // near the screen's corner, falls on the mask.
        host.tap(Vec2(panel.origin.x + 60, panel.getMidY()));
        host.tap(Vec2(20, 20));
        EXPECT_TRUE(beneath->events.empty());
        EXPECT_EQ(g->getTaps(), 0);
        press(g, Press::Bird);
        EXPECT_EQ(g->getTaps(), 1);
        EXPECT_TRUE(effectsPlayed().empty()) << "the bird's tap has no sound";
        // The gate must be closed before the next round can open one with another priority.
        g->closeMe();
        host.advance(1.1);
    }
}

TEST_F(PVForParentTest, OneGateAtATime) {
    PVForParent* first = open(2);
    ASSERT_NE(first, nullptr);
    // While the first gate is open, this call on the same node and the one below on another node
    // are both refused, and neither adds a show event.
    PVForParent::show(owner, 5, zkCallbackFn(&GateOwner::onPassed), 1, "", 0);
    GateOwner* elsewhere = GateOwner::create();
    scene->addChild(elsewhere);
    PVForParent::show(elsewhere, 5, zkCallbackFn(&GateOwner::onPassed), 1, "", 0);
    host.frame();
    EXPECT_EQ(gatesOn(owner), 1u);
    EXPECT_EQ(gatesOn(elsewhere), 0u);
    EXPECT_EQ(analytics().size(), 1u);

    // Closed, the gate lingers a second on screen, but the next may open; the old one going away
    // then leaves the new one the only open gate.
    first->closeMe();
    // open() lets only half a second pass, so the first gate is still on screen while the second
    // opens.
    PVForParent* second = open(2, elsewhere);
    ASSERT_NE(second, nullptr);
    host.advance(1.1);
    EXPECT_EQ(gatesOn(owner), 0u);
    // The first gate has gone by now, and its going must not clear the showing state that the
    // second one holds.
    EXPECT_EQ(PVForParent::getIsShowing(), 1);
    PVForParent::show(owner, 5, zkCallbackFn(&GateOwner::onPassed), 1, "", 0);
    EXPECT_EQ(gatesOn(owner), 0u);

    // A gate taken away without being closed (its screen gone) does not keep the next one out.
    elsewhere->removeFromParent(true);
    host.frame();
    EXPECT_EQ(PVForParent::getIsShowing(), 0);
    ASSERT_NE(open(3), nullptr);
    EXPECT_EQ(gatesOn(owner), 1u);
}

TEST_F(PVForParentTest, ALayoutWithoutItsButtonsInPlaceMakesNoGate) {
    // Writes a layout of its own into the fixture's folder, under the path from which the gate
    // loads its panel.
    std::filesystem::create_directories(folder() + "/forParent");
    std::ofstream(folder() + "/forParent/dialog.plist") << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
  <key>filename</key><string>forParent/panel.png</string>
  <key>subSprite</key><dict>
    <key>num</key><dict><key>index</key><string>0</string></dict>
    <key>bird</key><dict><key>index</key><string>1</string><key>filename</key><string>forParent/bird001.png</string></dict>
    <key>btnClose</key><dict><key>index</key><string>2</string><key>filename</key><string>forParent/close.png</string></dict>
  </dict>
</dict></plist>)";
    EXPECT_EQ(PVForParent::create(owner, zkCallbackFn(&GateOwner::onPassed), 0, "", 0), nullptr);
    // Counted before show() below tries the same layout again.
    EXPECT_EQ(host.countLog("forParent/dialog.plist"), 1u);
    PVForParent::show(owner, 5, zkCallbackFn(&GateOwner::onPassed), 0, "", 0);
    EXPECT_EQ(gatesOn(owner), 0u);
    // Rules out just the showing state: a gate that could not be built must not keep later ones
    // from opening.
    EXPECT_NE(PVForParent::getIsShowing(), 1);
}
