// ZKButton: the title label, the click sound and bounce, and the idle animations.
#include "framework/nodes/ZKButton.h"

#include <gtest/gtest.h>

#include "engine/nodes/LabelTTF.h"
#include "tests/support/UiTest.h"

using namespace engine;
using testing_host::Recorder;

namespace {

// Taps in these tests land here, and buttons meant to be tapped are placed here, so a button left
// over from an earlier step would sit under the same tap.
const Vec2 CENTRE(384, 512);

class ZKButtonTest : public testing_host::UiTest {
protected:
    ZKButtonTest() {
        // The picture is 120 × 60, so a button made from it has its centre at (60, 30), the title
        // position the first test expects.
        picture("btn.png", 120, 60, {40, 90, 200, 255});
        ZKUtils::addEffect("sound/effect/button.mp3");
        ZKUtils::addEffect("sound/effect/pop.mp3");
    }
    // The click effect and sound name are static defaults, so they outlive a test. Putting back no
    // effect and "button" here keeps one test's changes from reaching the next.
    ~ZKButtonTest() override {
        ZKButton::setClickEffectDefault(ZKClickEffectNone);
        ZKButton::setClickButtonSoundName("button");
    }

    /// A clickable button from btn.png in the middle of the scene.
    ZKButton* button(clickEffectType effect) {
        ZKButton* b = ZKButton::create("btn.png");
        b->setClickEffectType(effect);
        b->setOnClick(recorder.get(), zkFn(&Recorder::onClick));
        b->setPosition(CENTRE);
        scene->addChild(b);
        host.frame();
        return b;
    }
};

}  // namespace

// The label does not exist until a title setter needs it. Setting a colour is enough to make it,
// but it stays hidden because no text has been given yet.
TEST_F(ZKButtonTest, TitleLabelIsMadeOnFirstUseCentredAndHidden) {
    ZKButton* b = ZKButton::create("btn.png");
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->getTitleControl(), nullptr);

    b->setTitleColor(Color3B(10, 20, 30));
    LabelTTF* label = b->getTitleControl();
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getParent(), b);
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(label->getString(), "");
    EXPECT_EQ(label->getFontName(), "Arial");
    EXPECT_FALSE(label->getFontFile().empty()) << "Arial resolves to no font on this system";
    EXPECT_FLOAT_EQ(label->getFontSize(), 20);
    EXPECT_EQ(label->getColor(), Color3B(10, 20, 30));
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // Half of the 120 × 60 picture.
    EXPECT_EQ(label->getPosition(), Vec2(60, 30));

    b->setTitle("Play");
    EXPECT_TRUE(label->isVisible());
    EXPECT_EQ(label->getString(), "Play");
    EXPECT_GT(label->getContentSize().width, 0);
    // A null title hides the label but leaves the old string in it, so visibility, not the string,
    // tells whether a title is shown.
    b->setTitle(nullptr);
    EXPECT_FALSE(label->isVisible());
    EXPECT_EQ(label->getString(), "Play");

    // The label stays where it was put, whatever the button's size becomes.
    b->setContentSize(Size(300, 300));
    // The button is now 300 × 300 with its centre at (150, 150), yet font changes and a new title
    // reuse the same label and leave it at (60, 30).
    b->setTitleFontSize(32);
    b->setTitleFont("DejaVu Sans");
    b->setTitle("Go");
    EXPECT_EQ(b->getTitleControl(), label);
    EXPECT_EQ(label->getPosition(), Vec2(60, 30));
    EXPECT_FLOAT_EQ(label->getFontSize(), 32);
    EXPECT_EQ(label->getFontName(), "DejaVu Sans");
    EXPECT_TRUE(label->isVisible());
}

// Without a picture the button has no size, so its centre is (0, 0). Passing a null file name is
// different from passing none: it yields no button at all.
TEST_F(ZKButtonTest, TitleOfAPictureLessButtonSitsAtTheOrigin) {
    ZKButton* b = ZKButton::create();
    ASSERT_NE(b, nullptr);
    b->setTitle("x");
    EXPECT_EQ(b->getTitleControl()->getPosition(), Vec2(0, 0));
    EXPECT_EQ(ZKButton::create(nullptr), nullptr);
}

// Each row sends two taps 0.2 s apart and a third after a pause. With the bounce, the second tap
// arrives while the button is still moving and is dropped, giving one click and one sound; without
// it both taps count.
TEST_F(ZKButtonTest, ClickFeedbackByEffectType) {
    struct Case {
        clickEffectType effect;
        size_t clicksOfQuickPair;  // two taps 0.2 s apart
        size_t soundsOfQuickPair;
        bool bounces;
    };
    // The last row casts 7, a value outside the three named effects, and expects it to act like
    // the sound-only effect.
    for (const Case& c : std::vector<Case>{{ZKClickEffectNone, 2, 0, false},
                                           {ZKClickEffectSoundAndScale, 1, 1, true},
                                           {ZKClickEffectSound, 2, 2, false},
                                           {clickEffectType(7), 2, 2, false}}) {
        SCOPED_TRACE(c.effect);
        // The recorder and the audio log are shared by the rows, so both are emptied for the
        // counts to start at zero.
        recorder->events.clear();
        audio.clearCalls();
        ZKButton* b = button(c.effect);

        host.tap(CENTRE);
        EXPECT_EQ(b->getActionByTag(ZKButton::BOUNCE_TAG) != nullptr, c.bounces);
        host.advance(0.2);
        host.tap(CENTRE);
        EXPECT_EQ(recorder->count("click"), c.clicksOfQuickPair);
        EXPECT_EQ(effectsPlayed().size(), c.soundsOfQuickPair);

        // Once the bounce is over, taps count again.
        host.advance(0.6);
        // The bounce takes 36 frames, 0.6 s. By now 0.8 s have passed since the first tap, so its
        // action is gone and the scale is back to 1.
        EXPECT_EQ(b->getActionByTag(ZKButton::BOUNCE_TAG), nullptr);
        EXPECT_FLOAT_EQ(b->getScale(), 1.0f);
        host.tap(CENTRE);
        EXPECT_EQ(recorder->count("click"), c.clicksOfQuickPair + 1);
        // With no effect nothing was played, and back() on an empty list is undefined, so that row
        // skips the check.
        if (c.effect != ZKClickEffectNone) {
            EXPECT_EQ(effectsPlayed().back(), "sound/effect/button.mp3");
        }
        // The next row puts its button on the same spot, so this one has to leave the scene first.
        b->removeFromParent();
    }
}

TEST_F(ZKButtonTest, BounceScalesThroughItsSixSteps) {
    // The bounce is called directly, so it runs even though this button's click effect is none.
    ZKButton* b = button(ZKClickEffectNone);
    b->playEffectScale();
    ASSERT_NE(b->getActionByTag(ZKButton::BOUNCE_TAG), nullptr);
    host.frame();  // an action's first step only starts its clock
    // Each step lasts 6 frames, 0.1 s, and overshoots less than the one before: 1.2, 1.15, 1.1,
    // with a return to 1 in between.
    for (float expected : {1.2f, 1.0f, 1.15f, 1.0f, 1.1f, 1.0f}) {
        host.frames(6);
        EXPECT_NEAR(b->getScale(), expected, 1e-3) << "step to " << expected;
    }
    host.frame();
    EXPECT_EQ(b->getActionByTag(ZKButton::BOUNCE_TAG), nullptr);
    EXPECT_FLOAT_EQ(b->getScale(), 1.0f);
}

// A button takes the defaults when it is created, so the one made earlier keeps its own effect and
// sound.
TEST_F(ZKButtonTest, DefaultsApplyToButtonsMadeAfterwards) {
    RefPtr<ZKButton> before(ZKButton::create("btn.png"));
    ZKButton::setClickEffectDefault(ZKClickEffectSoundAndScale);
    std::string key = "pop";
    ZKButton::setClickButtonSoundName(key.c_str());
    key = "changed";  // the default is a copy
    RefPtr<ZKButton> after(ZKButton::create("btn.png"));

    EXPECT_EQ(before->getClickEffectType(), ZKClickEffectNone);
    EXPECT_STREQ(before->getClickSound(), "button");
    EXPECT_EQ(after->getClickEffectType(), ZKClickEffectSoundAndScale);
    EXPECT_STREQ(after->getClickSound(), "pop");
    after->setOnClick(recorder.get(), zkFn(&Recorder::onClick));
    after->setPosition(CENTRE);
    scene->addChild(after.get());
    host.frame();
    host.tap(CENTRE);
    EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"sound/effect/pop.mp3"});
    EXPECT_NE(after->getActionByTag(ZKButton::BOUNCE_TAG), nullptr);

    // Without a sound the click still bounces and calls back.
    ZKButton::setClickButtonSoundName(nullptr);
    EXPECT_EQ(ZKButton::getClickButtonSoundName(), nullptr);
    after->removeFromParent();
    ZKButton* silent = button(ZKClickEffectSoundAndScale);
    EXPECT_EQ(silent->getClickSound(), nullptr);
    audio.clearCalls();
    host.tap(CENTRE);
    EXPECT_TRUE(effectsPlayed().empty());
    EXPECT_NE(silent->getActionByTag(ZKButton::BOUNCE_TAG), nullptr);
    // The recorder was not emptied in between: one click came from the first tapped button and one
    // from the silent one.
    EXPECT_EQ(recorder->count("click"), 2u);
}

// Type 0 stays still. Type 1 rests for 5 s, then bounces, and repeats every 5.6 s, so 10.7 s
// matches 5.1 s. Type 2 shrinks to 0.8 in one second and grows back in the next, so 3.0 s matches
// 1.0 s.
TEST_F(ZKButtonTest, IdleAnimationsStartOnEntry) {
    struct Sample {
        double at;  // seconds after entering
        float scale;
    };
    struct Case {
        int type;
        std::vector<Sample> samples;
    };
    for (const Case& c : std::vector<Case>{
             {0, {{1.0, 1.0f}, {5.1, 1.0f}}},
             {1, {{4.9, 1.0f}, {5.1, 1.2f}, {5.3, 1.15f}, {5.5, 1.1f}, {5.6, 1.0f}, {10.7, 1.2f}}},
             {2, {{0.5, 0.9f}, {1.0, 0.8f}, {2.0, 1.0f}, {3.0, 0.8f}}},
         }) {
        SCOPED_TRACE(c.type);
        ZKButton* b = ZKButton::create("btn.png");
        b->setIdleAnimation(c.type);
        EXPECT_EQ(b->getActionByTag(ZKButton::IDLE_TAG), nullptr);  // not before it enters
        scene->addChild(b);
        host.frame();  // an action's first step only starts its clock
        double elapsed = 0;
        for (const Sample& s : c.samples) {
            // Sample times count from entry, so the step is the difference to the time already
            // run. Rounding matters: 5.1 - 4.9 comes out just under 0.2, and cutting off 11.99…
            // would lose a frame.
            int frames = int(std::lround((s.at - elapsed) * 60));
            host.frames(frames);
            elapsed += frames / 60.0;
            EXPECT_NEAR(b->getScale(), s.scale, 1e-3) << "at " << s.at;
        }
        b->removeFromParent();
    }
}

TEST_F(ZKButtonTest, IdleAnimationRunsOnceAfterReentering) {
    ZKButton* b = ZKButton::create("btn.png");
    b->setIdleAnimation(2);
    RefPtr<ZKButton> held(b);
    scene->addChild(b);
    host.advance(0.5);
    // Taken out without cleanup and put back: one pulse, started afresh.
    scene->removeChild(b, false);
    scene->addChild(b);
    // Removal without cleanup can leave the old action on the node; a count of one shows that
    // entering again did not add a second pulse beside it.
    EXPECT_EQ(b->getNumberOfRunningActions(), 1u);
    b->setScale(1.0f);
    // One frame starts the clock and 60 more make one second, the low point of a fresh pulse. A
    // pulse carried on from 0.5 s would be near 0.9 here.
    host.frames(61);
    EXPECT_NEAR(b->getScale(), 0.8f, 1e-3);
}
