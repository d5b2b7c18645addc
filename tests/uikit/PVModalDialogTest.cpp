/*
 * Drives a modal dialog through a hosted window and clock and checks its mask, its panel
 * animation, its touch blocking and its removal. The fixture stacks a touch-taking node, then the
 * dialog, in one scene and gives each place a touch can end its own recorder: behind the dialog,
 * on the panel's button, or outside the panel. Tests call show or close and then move time with
 * the host, since fades, scaling, hiding and removal all happen over later frames. The dialog
 * starts hidden, so a test that needs it open shows it first.
 */
#include "uikit/PVModalDialog.h"

#include <gtest/gtest.h>

#include "engine/core/LayerColor.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "tests/support/UiTest.h"

using namespace engine;
using testing_host::Recorder;

namespace {

/// A 300-point panel centred in the window holding a 60-point button at its middle, wrapped in a
/// dialog over a 768 × 1024 node that takes every touch of the window underneath it.
class PVModalDialogTest : public testing_host::UiTest {
protected:
    PVModalDialogTest() {
        // The pictures are made before any sprite, because the sprites below are created from
        // these file names.
        picture("panel.png", 300, 300, {230, 230, 250, 255});
        picture("b60.png", 60, 60, {40, 90, 200, 255});

        underneath = ZKSprite::create();
        underneath->setContentSize(Size(768, 1024));
        underneath->setAnchorPoint(Vec2(0, 0));
        // Covering the window and swallowing touches makes this node the witness: a click in
        // behind means the dialog let a touch through.
        underneath->setOnClick(behind.get(), zkFn(&Recorder::onClick));
        underneath->setTouchPriority(-10);
        underneath->setSwallowTouches(true);
        scene->addChild(underneath);

        panel = ZKLayer::create();
        ZKSprite* picture = ZKSprite::create("panel.png");
        panel->addChild2(picture);
        button = ZKSprite::create("b60.png");
        button->setOnClick(onPanel.get(), zkFn(&Recorder::onClick));
        button->setTouchPriority(-128);
        button->setSwallowTouches(true);
        panel->addChild2(button);
        panel->setPosition(384, 512);
        // The scale is set before the dialog is created, because the dialog keeps the content's
        // scale at that moment as its reference. At 1.5 the 300-point panel spans 450 points, from
        // 159 to 609 across and from 287 to 737 up.
        panel->setScale(1.5f);
        dialog = PVModalDialog::create(panel);
        dialog->setOnClickOutside(outside.get(), zkFn(&Recorder::onClick));
        scene->addChild(dialog);
        host.frame();
    }

    uint8_t maskOpacity() const { return dialog->getMask()->getOpacity(); }

    // These initialisers run before the constructor's body, which already hands the raw pointers
    // to setOnClick. The fixture keeps the references for the whole test.
    engine::RefPtr<Recorder> behind{adopt(new Recorder())};
    engine::RefPtr<Recorder> onPanel{adopt(new Recorder())};
    engine::RefPtr<Recorder> outside{adopt(new Recorder())};
    // Plain pointers without a reference: the scene keeps these nodes alive, so a test that has
    // the dialog removed must hold it itself.
    ZKSprite* underneath = nullptr;
    ZKLayer* panel = nullptr;
    ZKSprite* button = nullptr;
    PVModalDialog* dialog = nullptr;

private:
    // Gives the reference from new to the autorelease pool, so the RefPtr built from the result is
    // the lasting owner. Without this the recorder would keep one reference too many and leak.
    static Recorder* adopt(Recorder* r) {
        r->autorelease();
        return r;
    }
};

}  // namespace

// Needs no fixture, since a null content is refused before any scene matters.
TEST(PVModalDialog, NeedsAContent) { EXPECT_EQ(PVModalDialog::create(nullptr), nullptr); }

TEST_F(PVModalDialogTest, CreationSetsTheTouchesAndHidesEverything) {
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_FALSE(dialog->isShowing());
    EXPECT_EQ(dialog->getTouchPriority(), PVModalDialog::DIALOG_TOUCH_PRIORITY);
    EXPECT_TRUE(dialog->isSwallowTouches());
    EXPECT_EQ(panel->getParent(), dialog);
    EXPECT_EQ(panel->getTouchPriority(), PVModalDialog::CONTENT_TOUCH_PRIORITY);
    EXPECT_FALSE(panel->isEnabled());
    EXPECT_FLOAT_EQ(panel->getSavedScale(), 1.5f);
    EXPECT_EQ(maskOpacity(), 0);

    host.tap(Vec2(100, 100));  // a hidden dialog takes nothing
    // The point (100, 100) is left of and below the panel, where an open dialog would report a
    // click outside instead.
    EXPECT_EQ(behind->count("click"), 1u);
}

// One dialog goes through every type in turn, so each case also proves that the close before it
// left a state from which show can start again.
TEST_F(PVModalDialogTest, EachTypeOpensAndClosesOnTheClock) {
    // Times are relative, so openings at 0, 0.2, 0.1 and 0.2 are sampled 0, 0.2, 0.3 and 0.5 s
    // after the show.
    struct Step {
        double at;  // seconds since the last call
        float scale;
        bool visible;
    };
    struct Case {
        int type;
        std::vector<Step> opening, closing;
        // Read from the button rather than the panel, to show that a fading close reaches the
        // panel's children.
        uint8_t opacityAfterClose;
    };
    const float s = 1.5f;
    // Type 1 swings around the reference: 0.75, 1.8, 1.2 and then 1.5, and closes through 1.95
    // down to 0.15. Type 2 grows straight to 1.5 and closes to a plain 0.5, not to half the
    // reference. Type 7 has no animation: dialog and mask still open and close, but the panel
    // keeps its half scale and stays invisible.
    for (const Case& c : std::vector<Case>{
             {1,
              {{0, s * 0.5f, true}, {0.2, s * 1.2f, true}, {0.1, s * 0.8f, true}, {0.2, s, true}},
              {{0.2, s * 1.3f, true}, {0.25, s * 0.1f, false}},
              255},
             {2, {{0, s * 0.5f, true}, {0.6, s, true}}, {{0.55, 0.5f, false}}, 0},
             {7, {{0, s * 0.5f, false}, {0.6, s * 0.5f, false}}, {{0.55, s * 0.5f, false}}, 255},
         }) {
        SCOPED_TRACE(c.type);
        dialog->show(c.type);
        EXPECT_TRUE(dialog->isVisible());
        EXPECT_TRUE(dialog->isShowing());
        EXPECT_EQ(dialog->getAnimationType(), c.type);
        for (const Step& step : c.opening) {
            host.advance(step.at);
            if (step.at == 0) host.frame();  // the first frame runs the instant show
            EXPECT_NEAR(panel->getScale(), step.scale, 0.05f) << step.at;
            EXPECT_EQ(panel->isVisible(), step.visible) << step.at;
        }
        // The shortest opening is the limit here: 0.5 s at 300 a second allows about 150, so a
        // higher mask opacity would need longer steps for type 1.
        EXPECT_EQ(maskOpacity(), PVModalDialog::MASK_OPACITY);

        dialog->close(false);
        EXPECT_FALSE(dialog->isShowing());
        for (const Step& step : c.closing) {
            host.advance(step.at);
            EXPECT_NEAR(panel->getScale(), step.scale, 0.05f) << step.at;
            EXPECT_EQ(panel->isVisible(), step.visible) << step.at;
        }
        EXPECT_EQ(button->getOpacity(), c.opacityAfterClose);
        // Brings the time since the close to 0.65 s for type 1 and 0.75 s for the others, past the
        // 0.6 s after which the dialog hides.
        host.advance(0.2);
        EXPECT_EQ(maskOpacity(), 0);
        EXPECT_FALSE(dialog->isVisible());
    }

    // Shown again after a zoom close, the panel is opaque and back at its reference scale.
    dialog->show(PVModalDialogAnimationTypePop);
    EXPECT_EQ(button->getOpacity(), 255);
    host.advance(0.6);
    EXPECT_FLOAT_EQ(panel->getScale(), s);
    EXPECT_TRUE(panel->isVisible());
}

// A frame lasts a sixtieth of a second, so 300 a second is 5 a frame. The test also sends a show
// while showing and a close and a show while closing, none of which may disturb what is already
// running.
TEST_F(PVModalDialogTest, MaskFadesBy300ASecondAndReversesFromWhereItIs) {
    dialog->show(1);
    host.frames(11);  // one frame arms the timer, ten add 5 each
    EXPECT_EQ(maskOpacity(), 50);
    dialog->show(2);  // ignored: no restart of the fade or the animation
    EXPECT_EQ(dialog->getAnimationType(), 1);
    host.frames(2);
    EXPECT_EQ(maskOpacity(), 60);

    dialog->close(false);
    host.frames(3);
    // Three frames take off at most 15, which gives the floor of 45. The bound is loose because a
    // frame may only arm the timer and take off nothing.
    EXPECT_LT(maskOpacity(), 60);
    EXPECT_GE(maskOpacity(), 45);
    dialog->close(false);  // ignored while closing
    host.advance(0.3);
    EXPECT_EQ(maskOpacity(), 0);
    EXPECT_TRUE(dialog->isVisible());  // hidden only 0.6 s after the close
    dialog->show(2);                   // so a show meanwhile is ignored
    EXPECT_FALSE(dialog->isShowing());
    EXPECT_EQ(dialog->getAnimationType(), 1);
    // Three frames, 0.3 s and 0.35 s add up to 0.7 s since the close.
    host.advance(0.35);
    EXPECT_FALSE(dialog->isVisible());
    // Closing without removal leaves the dialog attached, ready to be shown again.
    EXPECT_EQ(dialog->getParent(), scene);
}

// Hiding and removal are two separate moments: at 0.62 s the dialog is already hidden but still
// has its parent, and by 0.72 s it has none.
TEST_F(PVModalDialogTest, CloseWithRemoveTakesTheDialogAwayAfterItHides) {
    RefPtr<PVModalDialog> held(dialog);  // to look at it once its parent lets it go
    dialog->show(1);
    host.advance(0.5);
    dialog->close(true);
    host.advance(0.62);
    EXPECT_FALSE(dialog->isVisible());
    EXPECT_EQ(dialog->getParent(), scene);
    host.advance(0.1);
    EXPECT_EQ(dialog->getParent(), nullptr);
}

// The mask has to undo the position and scale it inherits. Under a holder scaled 0.5, for example,
// it must span 1536 × 2048 of the holder's units to cover the 768 × 1024 window.
TEST_F(PVModalDialogTest, MaskCoversTheWindowWhereverTheParentPutsTheDialog) {
    struct Case {
        Vec2 position;
        float scale;
    };
    for (const Case& c :
         std::vector<Case>{{{0, 0}, 1}, {{120, -40}, 1}, {{300, 200}, 0.5f}, {{-50, 60}, 2}}) {
        ZKLayer* holder = ZKLayer::create();
        holder->setPosition(c.position);
        holder->setScale(c.scale);
        scene->addChild(holder);
        ZKLayer* content = ZKLayer::create();
        content->addChild2(ZKSprite::create("panel.png"));
        PVModalDialog* d = PVModalDialog::create(content);
        holder->addChild(d);
        for (int round = 0; round < 2; ++round) {  // a second show finds the mask where it was left
            d->show(1);
            const Rect covered =
                d->getMask()->nodeToWorldTransform().apply(Rect(Vec2(0, 0), d->getMask()->getContentSize()));
            EXPECT_NEAR(covered.getMinX(), 0, 0.01) << c.position.x << " " << round;
            EXPECT_NEAR(covered.getMinY(), 0, 0.01) << c.position.x << " " << round;
            EXPECT_NEAR(covered.getMaxX(), 768, 0.01) << c.position.x << " " << round;
            EXPECT_NEAR(covered.getMaxY(), 1024, 0.01) << c.position.x << " " << round;
            d->close(false);
            // Waits past the 0.6 s closing time, since a show during the close would be ignored
            // and the second round would test nothing.
            host.advance(0.7);
        }
        holder->removeFromParent();
    }
}

TEST_F(PVModalDialogTest, WhileOpenTouchesOutsideReachNothingUnderneath) {
    dialog->show(1);
    host.advance(0.5);
    // Measured only after the 0.5 s opening, when the panel rests at scale 1.5. The button then
    // spans 339 to 429 across, so the points are centre (384, 512), beside (449, 512) and mask
    // (709, 837).
    const Rect onScreen = panel->getContentRectInWorld();
    const Rect key = button->getContentRectInWorld();
    const Vec2 centre(key.getMidX(), key.getMidY());
    const Vec2 beside(key.getMaxX() + 20, key.getMidY());
    const Vec2 mask(onScreen.getMaxX() + 100, onScreen.getMaxY() + 100);
    ASSERT_TRUE(onScreen.containsPoint(beside));
    ASSERT_LT(mask.y, 1000);
    struct Case {
        const char* what;
        Vec2 from, to;
        size_t outsideClicks, panelClicks;
    };
    // A click outside needs the touch to go down and up on the mask without a drag. The first drag
    // ends at (509, 837), still above the panel's top at 737, and yet counts as no click.
    for (const Case& c : std::vector<Case>{
             {"tap on the mask", mask, mask, 1, 0},
             {"tap on the panel's button", centre, centre, 0, 1},
             {"tap on the panel beside its button", beside, beside, 0, 0},
             {"drag on the mask", mask, mask + Vec2(-200, 0), 0, 0},
             {"drag from the mask onto the panel", mask, centre, 0, 0},
         }) {
        outside->events.clear();
        onPanel->events.clear();
        if (c.from == c.to) {
            host.tap(c.from);
        } else {
            host.drag(c.from, c.to);
        }
        EXPECT_EQ(outside->count("click"), c.outsideClicks) << c.what;
        EXPECT_EQ(onPanel->count("click"), c.panelClicks) << c.what;
        // This recorder is not cleared between cases, so one stray touch fails every case after it
        // too.
        EXPECT_TRUE(behind->events.empty()) << c.what;
    }

    // A closed dialog lets the window go again.
    dialog->close(false);
    host.advance(0.7);
    host.tap(mask);
    EXPECT_EQ(behind->count("click"), 1u);
}

// The key is tried in each state where it must do nothing: never shown, closing and hidden. The
// count therefore stays at the single press made while showing.
TEST_F(PVModalDialogTest, BackKeyIsAClickOutsideOnlyWhileShowing) {
    host.keyBack();
    EXPECT_TRUE(outside->events.empty());
    dialog->show(1);
    host.frame();
    host.keyBack();
    EXPECT_EQ(outside->count("click"), 1u);
    EXPECT_TRUE(dialog->isShowing());  // the owner decides what the key does

    dialog->close(false);
    host.keyBack();  // closing
    host.advance(0.7);
    host.keyBack();  // hidden
    EXPECT_EQ(outside->count("click"), 1u);
}
