// The decoration scene with the game's layout, model points and pictures under real touches: each
// category's drop rule, the limits, replacing, mirroring, knocking off, pinch and twist, reset, and
// the model layer handed to the show scene and brought back.
#include "scenes/P006.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "app/services/Common.h"
#include "app/services/Globals.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "framework/layouts/ZKLayerPList.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/utils/ZKUtils.h"
#include "framework/widgets/ZKHScrollLayer.h"
#include "scenes/EyeSprite.h"
#include "scenes/LayerExpand.h"
#include "scenes/Show.h"
#include "scenes/Welcome.h"
#include "tests/support/GameServices.h"
#include "tests/support/UiTest.h"
#include "uikit/PVPopupMenu.h"

using namespace engine;

namespace {

// press() divides by this to turn a hold in seconds into a number of one-frame moves: 0.5 s
// becomes about 30.
constexpr double FRAME = 1.0 / 60;
// Indexes into P006::CATEGORIES and into the category bar, so both must keep this order. One test
// also uses the order itself: it takes ADORN and everything after it as pieces of the model layer,
// which holds for ADORN and ITEM but not for HAT.
constexpr int EYE = 0, NOSE = 1, MOUTH = 2, SCARF = 3, HAND = 4, CLOTH = 5, ADORN = 6, ITEM = 7, HAT = 8;

// Face points of the snowman layer (pixels of the smooth snowman): every model has the same head.
const Vec2 LEFT_EYE(178, 520), RIGHT_EYE(262, 520), NOSE_AT(220, 478), MOUTH_AT(220, 424);

/// Pieces of the snowman layer with `tag` that are worn, not on their way out.
int wornCount(LayerExpand* snow, int tag) {
    int n = 0;
    for (Node* child : snow->getChildren()) {
        // Eyes are told apart by type and user tag, the other pieces by node tag. An EyeSprite
        // counts only while its user tag is EYE_TAG, so one with another user tag is passed over.
        if (tag == P006::TYPE_EYE) {
            auto* eye = dynamic_cast<EyeSprite*>(child);
            n += eye && int(eye->getUserTag()) == LayerExpand::EYE_TAG;
        } else {
            // The cast keeps out nodes that share the tag but are not sprites. The condition is a
            // bool, so a child adds 0 or 1.
            n += child->getTag() == tag && dynamic_cast<ZKSprite*>(child) != nullptr;
        }
    }
    return n;
}

// Counts direct children by node tag alone, with no type check, unlike wornCount(). It serves the
// pieces that lie in the model layer beside the snowman layer.
int freeCount(ZKLayer* model, int tag) {
    int n = 0;
    for (Node* child : model->getChildren()) n += child->getTag() == tag;
    return n;
}

// GameServicesReset is listed first, so it is constructed before UiTest and destroyed after it:
// the services are in place for as long as the scene is.
class P006Test : private testing_host::GameServicesReset, public testing_host::UiTest {
protected:
    // The hints are static state that would otherwise carry over from one test to the next.
    // Resetting them here makes a first show() a first visit, whose scroll that helper waits out.
    P006Test() {
        Common::loadEffect();
        P006::resetFirstVisitHints();
    }
    ~P006Test() override {
        // A model layer left on its way between scenes holds its own reference.
        if (g_modelToShow && !g_modelToShow->getParent()) g_modelToShow->release();
        g_modelToShow = nullptr;
    }

    // Puts a P006 for the given model on the scene and makes it the one the helpers work on. The
    // model number is set before create(), so the layer is built with it. On failure it returns
    // null and `m` keeps its former value.
    P006* show(int model = 1) {
        g_modelNo = model;
        P006* layer = P006::create();
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and
        // cannot stand in a function that returns a pointer.
        EXPECT_NE(layer, nullptr);
        if (!layer) return nullptr;
        scene->addChild(layer);
        host.frame();
        host.advance(1.1);  // the category bar's first-visit scroll
        m = layer;
        return layer;
    }
    // A node's position is in its parent's space, so the parent does the conversion. The node must
    // have a parent: a detached piece cannot be asked.
    static Vec2 world(Node* node) { return node->getParent()->convertToWorldSpace(node->getPosition()); }
    Vec2 onSnowman(const Vec2& p) const { return m->getSnowLayer()->convertToWorldSpace(p); }
    Vec2 onLayout(const Vec2& p) const { return m->getLayerPList()->convertToWorldSpace(p); }
    // Gives the point in snowman layer coordinates; pass it through onSnowman() before comparing
    // it with a touch. An unknown key fails the test but still returns a default Vec2.
    Vec2 modelPoint(const char* key) const {
        Vec2 p;
        EXPECT_TRUE(m->modelPoint(key, &p)) << key;
        return p;
    }

    /// Taps the category's button, scrolling the bar to it first if it is off the screen.
    void openCategory(int category) {
        ZKHScrollLayer* bar = m->getCategoryBar();
        Node* button = bar->getItem(category)->getContentNode();
        const float right = Director::getInstance().getVisibleSize().width;
        // The button has to lie at least 60 points inside both screen edges. Beyond the right
        // limit the swipe goes 300 to the left, beyond the left one 300 to the right. After four
        // swipes the loop gives up, and the final ASSERT reports it.
        for (int i = 0; i < 4 && (world(button).x > right - 60 || world(button).x < 60); ++i) {
            const float dx = world(button).x > right - 60 ? -300.0f : 300.0f;
            host.drag(Vec2(right * 0.5f, 60), Vec2(right * 0.5f + dx, 60), 10);
            // Lets the bar come to rest, since the button's position is read again for the next
            // round and for the tap.
            host.advance(1.5);
        }
        // Tapping the category that is already open would close the side bar, so there is nothing
        // to do here.
        if (m->getOpenCategory() == category) return;
        host.tap(world(button));
        host.advance(1.2);  // the side bar slides up and a first list shows how far it goes
        // ASSERT returns from this helper only. The calling test runs on after a failure, so a
        // later failure there may be just a result of this one.
        ASSERT_EQ(m->getOpenCategory(), category);
    }
    // The picture is the first visible ZKSprite in the item's content node; hidden sprites are
    // skipped. It is null if there is none, and the callers pass the result straight to world(),
    // so the index must be that of an item with a visible picture.
    ZKSprite* thumb(int index) const {
        Node* content = m->getItemList()->getItem(index)->getContentNode();
        for (Node* child : content->getChildren())
            if (auto* t = dynamic_cast<ZKSprite*>(child))
                if (t->isVisible()) return t;
        return nullptr;
    }
    /// Brings thumbnail `index` on screen: the list scrolls by a swipe.
    void reveal(int index) {
        const float right = Director::getInstance().getVisibleSize().width;
        // Scrolls one way only, towards higher indexes, 260 points a swipe and six swipes at most.
        // A thumbnail already scrolled off to the left is not brought back, so tests go through a
        // list in rising order or open it anew.
        for (int i = 0; i < 6 && world(thumb(index)).x > right - 80; ++i) {
            const Vec2 from(right - 100, world(thumb(0)).y);
            host.drag(from, from - Vec2(260, 0), 8);
            host.advance(1.5);
        }
    }
    /// Drags thumbnail `index` up out of the list and lets it go at `to`.
    void dragOut(int index, const Vec2& to, double hold = 0) {
        // The position is read after reveal(), because the scrolling moves the thumbnail.
        reveal(index);
        const Vec2 from = world(thumb(index));
        host.touchDown(0, from);
        host.frame();
        // The first move goes 70 straight up, past the distance at which a piece leaves the list.
        // Only then does the finger head for `to`; going there directly could scroll the list
        // sideways first.
        const Vec2 up = from + Vec2(0, 70);
        host.touchMove(0, up);
        host.frame();
        // Eight equal steps from the raised point: with `to` 80 to the right and 400 above it,
        // each frame moves the finger by (10, 50).
        for (int i = 1; i <= 8; ++i) {
            host.touchMove(0, up + (to - up) * (float(i) / 8));
            host.frame();
        }
        if (hold > 0) host.advance(hold);
        host.touchUp(0, to);
        host.frame();
        // Time for the let-go piece to land or fall before the caller counts anything.
        host.advance(0.6);
    }
    void tapThumb(int index) {
        reveal(index);
        host.tap(world(thumb(index)));
        host.advance(0.6);
    }
    void wear(int category, int index, const Vec2& to) {
        openCategory(category);
        dragOut(index, to);
    }
    /// A finger held `seconds` on `at`, moved to `to` on the way, then lifted there.
    void press(const Vec2& at, double seconds, const Vec2& to) {
        host.touchDown(0, at);
        host.frame();
        // At least one move is made, however short the hold, so the finger is at `to` before it
        // lifts. The touch lasts a frame longer than `seconds`, for the frame after touching down.
        // With `to` equal to `at` the moves repeat the same point.
        const int steps = std::max(1, int(seconds / FRAME));
        for (int i = 1; i <= steps; ++i) {
            host.touchMove(0, at + (to - at) * (float(i) / steps));
            host.frame();
        }
        host.touchUp(0, to);
        host.frame();
        host.advance(0.6);
    }
    Node* menuItem(int tag) const { return m->getPopMenu()->getItemByTag(tag); }
    // Uses the world bounding box instead of the node's position, so the tap hits the middle
    // whatever the anchor point or scale.
    static Vec2 middleOf(Node* node) {
        const Rect box = ZKUtils::calculateAABBInWorld(node);
        return Vec2(box.getMidX(), box.getMidY());
    }
    void tapMenu(int tag) {
        // The entries are reached through the menu button: the first tap is on it, and the wait
        // lets the entries get to their places before the position of the wanted one is read.
        host.tap(middleOf(menuItem(SnowBase::TAG_MENU)));
        host.advance(0.4);
        host.tap(middleOf(menuItem(tag)));
        host.advance(0.4);
    }
    // The first child of the running scene, or null if no scene runs or it is empty. Callers cast
    // it to the layer they expect, so a wrong scene shows up as null too.
    static Node* runningLayer() {
        Scene* running = Director::getInstance().getRunningScene();
        return running && !running->getChildren().empty() ? running->getChildren().front() : nullptr;
    }
    // Counts all plays logged so far, not those since the last call. To check one gesture, take
    // the count before it and compare the difference.
    size_t effects(const std::string& file) const {
        size_t n = 0;
        for (const std::string& played : effectsPlayed()) n += played == file;
        return n;
    }
    LayerExpand* snow() const { return m->getSnowLayer(); }
    int worn(int tag) const { return wornCount(snow(), tag); }
    ZKSprite* wornPiece(int tag) const { return m->wornByTag(tag); }

    // Set at the end of show(), and by hand when a scene change brings a new layer. It is a plain
    // pointer that keeps nothing alive, and the helpers use it unchecked.
    P006* m = nullptr;
};

TEST_F(P006Test, EachCategoryLandsByItsOwnRuleOrFallsAway) {
    // Where a piece ends, by how it was let go: on the face or the body (inside "rect_man"),
    // beside the snowman (only inside "rect_body"), above everything (outside both), or tapped.
    enum Drop { FACE, BESIDE, OUTSIDE, TAPPED };
    struct Case {
        int category;
        Drop drop;
        int tag;              // where it ends: in the snowman layer, in the model layer, or 0: gone
        bool freeInModel;     // in the model layer rather than the snowman layer
        const char* snapsTo;  // a model point, or null: it stays where it was let go
    };
    // A tag of 0 means the piece must end up in neither layer. For those rows the freeInModel flag
    // has no effect on the counts.
    const Case cases[] = {
        {EYE, FACE, P006::TYPE_EYE, false, nullptr},
        {EYE, BESIDE, 0, false, nullptr},
        {EYE, TAPPED, 0, false, nullptr},
        {NOSE, FACE, P006::TYPE_NOSE, false, nullptr},
        {NOSE, OUTSIDE, 0, false, nullptr},
        {MOUTH, FACE, P006::TYPE_MOUTH, false, nullptr},
        {MOUTH, BESIDE, 0, false, nullptr},
        {SCARF, FACE, P006::TYPE_SCARF, false, "scarf"},
        {SCARF, TAPPED, P006::TYPE_SCARF, false, "scarf"},
        {SCARF, BESIDE, 0, false, nullptr},
        {HAND, FACE, P006::TYPE_HAND_LEFT, false, "hand_left"},
        {HAND, TAPPED, P006::TYPE_HAND_LEFT, false, "hand_left"},
        {CLOTH, FACE, P006::TYPE_CLOTH, false, "colth"},
        {CLOTH, OUTSIDE, 0, false, nullptr},
        {HAT, TAPPED, P006::TYPE_HAT, false, "hat"},
        {HAT, FACE, P006::TYPE_HAT, false, "hat"},
        {ADORN, FACE, P006::TYPE_ADORN, true, nullptr},
        {ADORN, BESIDE, P006::TYPE_ADORN, true, nullptr},
        {ADORN, OUTSIDE, 0, true, nullptr},
        {ADORN, TAPPED, 0, true, nullptr},
        {ITEM, BESIDE, P006::TYPE_ITEM, true, nullptr},
        {ITEM, OUTSIDE, 0, true, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(P006::CATEGORIES[c.category].name) + " drop " + std::to_string(c.drop));
        // A new scene for each case, so limits and worn pieces of one case cannot affect the next.
        P006* layer = show();
        openCategory(c.category);
        // The left half of the face; beside the snowman on the left; above the top of "rect_body".
        const Vec2 to = c.drop == FACE      ? onSnowman(LEFT_EYE)
                        : c.drop == BESIDE  ? onLayout(Vec2(50, 600))
                        : c.drop == OUTSIDE ? onLayout(Vec2(384, 1016))
                                            : Vec2();
        // A tap needs no target, so `to` stays empty for it; the TAPPED rows that keep their piece
        // all have a model point to compare with. Index 1 is used because index 0 of the arms
        // comes as a pair.
        if (c.drop == TAPPED) {
            tapThumb(1);
        } else {
            dragOut(1, to);
        }
        host.advance(0.5);
        // Goes back from the tag a piece ends with to its category, as a left arm has its own tag
        // but belongs to the arm category. The result is used only where a piece is expected to
        // remain.
        const int category = P006::categoryOfType(c.tag);
        // With no piece expected, the category's own type is looked for, so that the two counts
        // below have something to find if the piece stayed after all.
        const int tag = c.tag ? c.tag : P006::CATEGORIES[c.category].type;
        // A worn arm carries the tag of its side, not the general hand type, and the drops here
        // are on the left.
        const int inSnow = worn(tag == P006::TYPE_HAND ? P006::TYPE_HAND_LEFT : tag);
        const int inModel = freeCount(layer->getModelLayer(), tag);
        // Both layers are checked in every case, so a piece in the wrong one fails twice. An
        // ornament dropped beside the snowman must give 0 here and 1 in the model layer; a scarf
        // dropped there gives 0 and 0.
        EXPECT_EQ(inSnow, c.tag && !c.freeInModel ? 1 : 0);
        EXPECT_EQ(inModel, c.tag && c.freeInModel ? 1 : 0);
        // Nothing is left loose on the scene layer, whatever happened.
        for (Node* child : layer->getChildren())
            EXPECT_FALSE(child->getZOrder() == P006::LOOSE_Z_ORDER && dynamic_cast<ZKSprite*>(child))
                << "a loose piece is left";
        if (c.tag && category >= 0) {
            // In the model layer the tag finds the piece. In the snowman layer the children are
            // searched, because an eye is known by its user tag; a child that is no ZKBase counts
            // as -1 and cannot match.
            Node* piece = c.freeInModel ? layer->getModelLayer()->getChildByTag(c.tag) : nullptr;
            if (!piece && !c.freeInModel) {
                for (Node* child : snow()->getChildren())
                    if ((c.tag == P006::TYPE_EYE ? int(ZKBase::convertToZKBase(child)
                                                           ? ZKBase::convertToZKBase(child)->getUserTag()
                                                           : -1)
                                                 : child->getTag()) == c.tag &&
                        dynamic_cast<ZKSprite*>(child))
                        piece = child;
            }
            ASSERT_NE(piece, nullptr);
            const Vec2 at = world(piece);
            // A snapping piece must sit on its model point however far from it the finger lifted;
            // the others stay under the finger. Both are compared in world space, with 1.5 points
            // of play.
            const Vec2 expected = c.snapsTo ? onSnowman(modelPoint(c.snapsTo)) : to;
            EXPECT_NEAR(at.x, expected.x, 1.5f);
            EXPECT_NEAR(at.y, expected.y, 1.5f);
            EXPECT_EQ(piece->getZOrder(), P006::CATEGORIES[category].zOrder);
        }
        // Takes the layer off before the next show(), so that two scenes do not lie on each other
        // and share the touches.
        layer->removeFromParent();
        host.frame();
    }
}

TEST_F(P006Test, TheOpenCategoryClosesTheSideBarAndOnlyAnUpwardDragTakesAPieceOut) {
    show();
    ZKLayer* side = m->getSideLayer();
    openCategory(NOSE);
    EXPECT_GT(side->getPositionY(), 0) << "up over the category bar";
    Node* button = m->getCategoryBar()->getItem(NOSE)->getContentNode();
    host.tap(world(button));
    host.advance(0.5);
    // Closing must restore all three: the bar's resting position, no item list, and no open
    // category. The second tap on the same button then has to open it again.
    EXPECT_EQ(side->getPosition(), m->getSideLayerClosedPosition());
    EXPECT_EQ(m->getItemList(), nullptr);
    EXPECT_EQ(m->getOpenCategory(), -1);
    host.tap(world(button));
    host.advance(0.5);
    ASSERT_NE(m->getItemList(), nullptr);
    EXPECT_EQ(m->getOpenCategory(), NOSE);

    // By how much the finger went, in design points: sideways the list scrolls; up, only past 50
    // does a nose leave the list (and, let go on the snowman, is worn).
    struct Case {
        Vec2 by;
        bool takesOut;
        bool scrolls;
    };
    const Case cases[] = {{Vec2(-250, 0), false, true},
                          {Vec2(0, 40), false, false},
                          {Vec2(0, 50), false, false},
                          {Vec2(0, 300), true, false},
                          {Vec2(-60, 300), true, true}};  // a slanting drag scrolls until the piece is out
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.by.x) + "," + std::to_string(c.by.y));
        // The list may still be gliding from the last drag. Its position is noted just below, and
        // leftover motion would look like scrolling.
        host.advance(1.5);
        ZKHScrollLayer* list = m->getItemList();
        const float before = list->getPositionX();
        // The sound serves as the sign that a piece was taken out; the difference after the drag
        // must be exactly 1 or 0.
        const size_t pieces = effects("sound/effect/button_item.mp3");
        // The thumbnail nearest the middle of the screen, wherever the list was scrolled.
        Vec2 from;
        // `from` starts at x = 0, so its distance to beat is 384. With thumbnails at 150, 350 and
        // 560 the distances are 234, 34 and 176, and the one at 350 is taken. Staying near the
        // middle leaves room to drag 250 sideways.
        for (int i = 0; i < list->getItemCount(); ++i)
            if (std::fabs(world(thumb(i)).x - 384) < std::fabs(from.x - 384)) from = world(thumb(i));
        // The cases are in design points, so they are scaled to the screen before being used as a
        // touch distance.
        host.drag(from, from + c.by * TO_SCALE_WIDTH, 12);
        host.advance(0.6);
        EXPECT_EQ(effects("sound/effect/button_item.mp3") - pieces, c.takesOut ? 1u : 0u);
        EXPECT_EQ(list->getPositionX() != before, c.scrolls);
    }
    // The noses of the last two cases, the only ones that took a piece out; both were let go over
    // the snowman.
    EXPECT_EQ(worn(P006::TYPE_NOSE), 2);
}

TEST_F(P006Test, APhotoHoldsOnlyTheSnowmanAndItsSurroundings) {
    show();
    openCategory(HAT);
    tapThumb(0);
    host.advance(3);  // the camera shares the thumbnails' click gate, and waits 3 s after a click
    // The two taps are written out instead of using tapMenu(), which would wait 0.4 s after the
    // second one. The bars have to be looked at one frame after the camera is tapped.
    host.tap(middleOf(menuItem(SnowBase::TAG_MENU)));
    host.advance(0.4);
    host.tap(middleOf(menuItem(SnowBase::TAG_CAMERA)));
    host.frame();
    // Gathered once, before the snapshot, so the very same nodes are checked again after it is
    // closed.
    Node* bars[] = {m->getCategoryBar(), m->getItemList(), m->getSideLayer()->getChildren().front()};
    for (Node* bar : bars) EXPECT_FALSE(bar->isVisible());
    EXPECT_TRUE(wornPiece(P006::TYPE_HAT)->isVisible());
    host.advance(1);
    Node* close = m->getSnapshotLayer()->getChildByTag(SnowBase::TAG_SNAPSHOT_CLOSE);
    ASSERT_NE(close, nullptr);
    host.tap(middleOf(close));
    host.frame();
    for (Node* bar : bars) EXPECT_TRUE(bar->isVisible());
}

TEST_F(P006Test, ASixthEyeNoseOrMouthFallsAndAKnockedOffOneMakesRoom) {
    struct Case {
        int category;
        int tag;
        // Each type has its own counter in LayerExpand. The pointer to member lets one loop
        // compare that counter with the pieces actually found.
        int (LayerExpand::*count)() const;
    };
    const Case cases[] = {{EYE, P006::TYPE_EYE, &LayerExpand::getEyeNum},
                          {NOSE, P006::TYPE_NOSE, &LayerExpand::getNoseNum},
                          {MOUTH, P006::TYPE_MOUTH, &LayerExpand::getMouseNum}};
    for (const Case& c : cases) {
        SCOPED_TRACE(P006::CATEGORIES[c.category].name);
        P006* layer = show();
        openCategory(c.category);
        // The drops run from x = 130 to 310 in steps of 36, with y switching between 470 and 530.
        // Spread like this, the pieces overlap less and the later tap can pick out one of them.
        // The sixth, at i = 5, must fall.
        for (int i = 0; i < 6; ++i) dragOut(i, onSnowman(Vec2(130 + 36 * i, 470 + (i % 2) * 60)));
        host.advance(0.5);
        EXPECT_EQ(worn(c.tag), 5);
        EXPECT_EQ((snow()->*c.count)(), 5);

        // A quick tap knocks the first off; the next one dropped is worn again.
        Node* first = nullptr;
        // The loop does not stop at a match, so `first` ends up as the last matching movable piece
        // in child order. Which one is knocked off does not matter to the counts.
        for (Node* child : snow()->getChildren()) {
            ZKBase* piece = ZKBase::convertToZKBase(child);
            if (piece && int(piece->getUserTag()) == c.tag && piece->isMoveAble()) first = child;
        }
        ASSERT_NE(first, nullptr);
        host.tap(world(first));
        host.advance(0.6);
        // The sprites and the counter are checked together: if knocking off forgot the counter,
        // the next drop would be refused although there is room.
        EXPECT_EQ(worn(c.tag), 4);
        EXPECT_EQ((snow()->*c.count)(), 4);
        // The fifth place is free again, so this one is worn, and the two drops after it meet a
        // full face once more.
        dragOut(7, onSnowman(Vec2(220, 560)));
        EXPECT_EQ(worn(c.tag), 5);
        // And a sixth still falls; a loose one falling takes nothing from the count.
        dragOut(8, onSnowman(Vec2(240, 600)));
        dragOut(9, onLayout(Vec2(384, 1016)));
        EXPECT_EQ(worn(c.tag), 5);
        EXPECT_EQ((snow()->*c.count)(), 5);
        layer->removeFromParent();
        host.frame();
    }
}

TEST_F(P006Test, AWornHatIsReplacedByTheNextEvenWhenBothAreOnTheirWay) {
    show();
    openCategory(HAT);
    tapThumb(0);
    ASSERT_EQ(worn(P006::TYPE_HAT), 1);
    // The picture's file name identifies the hat, as both hats carry the same tag and lie at the
    // same point.
    const std::string first = wornPiece(P006::TYPE_HAT)->getSpriteFileName();
    tapThumb(1);
    EXPECT_EQ(worn(P006::TYPE_HAT), 1);
    EXPECT_NE(wornPiece(P006::TYPE_HAT)->getSpriteFileName(), first);
    host.advance(0.5);
    EXPECT_EQ(snow()->getChildrenCount(), 2u) << "the body and one hat; the old one faded away";

    // One let go of and still flying while another is tapped: only the last to land stays on.
    const Vec2 from = world(thumb(2));
    // Lifted after six moves and given a single frame, the third hat is still in flight when the
    // fourth is tapped. With the usual wait of dragOut() it would have landed, and the overlap
    // would go untested.
    host.drag(from, from + Vec2(0, 400), 6);
    host.frame();
    host.tap(world(thumb(3)));
    host.advance(1);
    EXPECT_EQ(worn(P006::TYPE_HAT), 1);
    // Counting all children also catches a replaced hat that has lost its tag but was not removed,
    // which worn() would miss.
    EXPECT_EQ(snow()->getChildrenCount(), 2u);
}

TEST_F(P006Test, ArmsAndEyesAreMirroredOnTheRightHalfAndArm001IsAPair) {
    show();
    // The middle of the screen decides the side, so the drops are given as 120 points to either
    // side of it, in world coordinates.
    const float half = Director::getInstance().getWinSize().width * 0.5f;
    openCategory(HAND);
    dragOut(0, Vec2(half - 120, onSnowman(Vec2(220, 330)).y));  // arm 001 on the left
    ASSERT_EQ(worn(P006::TYPE_HAND_LEFT), 1);
    ASSERT_EQ(worn(P006::TYPE_HAND_RIGHT), 1);
    ZKSprite* left = wornPiece(P006::TYPE_HAND_LEFT);
    ZKSprite* right = wornPiece(P006::TYPE_HAND_RIGHT);
    // Mirroring is a negative horizontal scale on the same picture, so the two arms share a file
    // name and differ only in sign and position.
    EXPECT_GT(left->getScaleX(), 0);
    EXPECT_LT(right->getScaleX(), 0);
    EXPECT_EQ(right->getSpriteFileName(), left->getSpriteFileName());
    EXPECT_EQ(right->getPosition(), modelPoint("hand_right"));
    EXPECT_EQ(left->getPosition(), modelPoint("hand_left"));

    // Arm 003 on the right half replaces only the right arm, mirrored.
    dragOut(2, Vec2(half + 120, onSnowman(Vec2(220, 330)).y));
    host.advance(0.4);
    EXPECT_EQ(worn(P006::TYPE_HAND_RIGHT), 1);
    // Comparing pointers shows that the left arm is the same node as before, not a new one that
    // looks alike.
    EXPECT_EQ(wornPiece(P006::TYPE_HAND_LEFT), left);
    EXPECT_NE(wornPiece(P006::TYPE_HAND_RIGHT)->getSpriteFileName(), left->getSpriteFileName());
    EXPECT_LT(wornPiece(P006::TYPE_HAND_RIGHT)->getScaleX(), 0);
    EXPECT_EQ(wornPiece(P006::TYPE_HAND_RIGHT)->getPosition(), modelPoint("hand_right"));
    // Arm 001 on the right is no pair: it is the right arm alone.
    dragOut(0, Vec2(half + 120, onSnowman(Vec2(220, 330)).y));
    host.advance(0.4);
    EXPECT_EQ(wornPiece(P006::TYPE_HAND_LEFT), left);
    EXPECT_EQ(worn(P006::TYPE_HAND_RIGHT), 1);

    openCategory(EYE);
    dragOut(0, onSnowman(LEFT_EYE));
    dragOut(1, onSnowman(RIGHT_EYE));
    std::vector<EyeSprite*> eyes;
    for (Node* child : snow()->getChildren())
        if (auto* eye = dynamic_cast<EyeSprite*>(child)) eyes.push_back(eye);
    ASSERT_EQ(eyes.size(), 2u);
    for (EyeSprite* eye : eyes) {
        // The expected side is worked out from where the eye now lies, so the check does not
        // depend on the order of the children. The eye and its blink animation are separate nodes,
        // and both must be flipped.
        const bool onRight = world(eye).x >= half;
        EXPECT_EQ(eye->getScaleX() < 0, onRight);
        ASSERT_NE(eye->getEyeAni(), nullptr);
        EXPECT_EQ(eye->getEyeAni()->getScaleX() < 0, onRight);
        EXPECT_FALSE(eye->isVisible()) << "the blink shows in its place";
    }
}

TEST_F(P006Test, AQuickTapKnocksAMovablePieceOffAndAHeldOneStays) {
    struct Case {
        int category;
        double held;
        Vec2 movedBy;  // in design points
        bool stays;
    };
    // The times bracket the limit between a tap and a hold: 0.1 s knocks a nose off, 0.3 s leaves
    // it on. A long hold does not save a piece that is let go outside its area, as the nose moved
    // by 400 shows.
    const Case cases[] = {
        {NOSE, 0.1, Vec2(), false},        {NOSE, 0.3, Vec2(), true},
        {NOSE, 0.5, Vec2(20, -30), true},  {NOSE, 0.5, Vec2(-400, 0), false},  // dragged off "rect_man"
        {EYE, 0.1, Vec2(), false},         {EYE, 0.4, Vec2(10, 10), true},
        {MOUTH, 0.05, Vec2(), false},      {ADORN, 0.1, Vec2(), false},
        {ADORN, 0.5, Vec2(-290, 0), true},  // still inside "rect_body"
        {ITEM, 0.4, Vec2(0, 600), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(P006::CATEGORIES[c.category].name) + " held " + std::to_string(c.held));
        P006* layer = show();
        wear(c.category, 0, onSnowman(NOSE_AT));
        const int type = P006::CATEGORIES[c.category].type;
        Node* piece = nullptr;
        // Ornaments and items lie in the model layer, all other categories of this table in the
        // snowman layer.
        Node* parent = c.category >= ADORN ? static_cast<Node*>(layer->getModelLayer()) : snow();
        for (Node* child : parent->getChildren()) {
            ZKBase* zk = ZKBase::convertToZKBase(child);
            if (zk && int(zk->getUserTag()) == type) piece = child;
        }
        ASSERT_NE(piece, nullptr);
        const Vec2 from = world(piece);
        const float s = TO_SCALE_WIDTH;
        // A knocked-off piece may be destroyed during the press. The weak reference tells whether
        // `piece` may still be used, so it has to be tested first in the conditions below.
        WeakRef<Node> kept = piece;
        press(from, c.held, from + c.movedBy * s);
        // A piece counts as staying only if it is alive and still has a parent; one that something
        // else keeps alive after its removal counts as gone.
        EXPECT_EQ(kept && piece->getParent() != nullptr, c.stays);
        if (c.stays && kept) {
            EXPECT_NEAR(world(piece).x, from.x + c.movedBy.x * s, 1);
            EXPECT_NEAR(world(piece).y, from.y + c.movedBy.y * s, 1);
        }
        // The counter has to follow the outcome: 1 after the held nose, 0 after the tapped one and
        // the one dragged off.
        if (c.category == NOSE) {
            EXPECT_EQ(snow()->getNoseNum(), c.stays ? 1 : 0);
        }
        if (c.category == EYE) {
            EXPECT_EQ(snow()->getEyeNum(), c.stays ? 1 : 0);
        }
        layer->removeFromParent();
        host.frame();
    }
}

TEST_F(P006Test, TwoFingersPinchAnOrnamentWithinItsLimitsAndTwistIt) {
    show();
    wear(ADORN, 0, onSnowman(Vec2(220, 250)));
    Node* star = m->getModelLayer()->getChildByTag(P006::TYPE_ADORN);
    ASSERT_NE(star, nullptr);
    // The first finger stays on this point through the whole gesture; only the second one moves.
    // The same star is used in all steps, so its scale carries over from one to the next.
    const Vec2 c = world(star);
    struct Step {
        float spread;  // the second finger's final distance from the first
        float turn;    // its final angle, in degrees
        int rounds;    // gestures alike, one after another
        // Mind the order: the upper bound comes first. The last step's bounds of 2 and 0 leave the
        // scale practically open, because that step is about the turn.
        float scaleAtMost, scaleAtLeast;
    };
    // Far apart: 1.3 at most; close together, again and again: 0.5 at least; turning the second
    // finger twists it.
    const Step steps[] = {{600, 0, 1, 1.3f, 1.29f}, {5, 0, 10, 0.5f, 0.5f}, {80, 60, 1, 2, 0}};
    for (const Step& step : steps)
        for (int round = 0; round < step.rounds; ++round) {
            host.touchDown(0, c);
            host.frame();
            host.touchDown(1, c + Vec2(60, 0));
            host.frame();
            for (int i = 1; i <= 20; ++i) {
                // The distance runs evenly from 60 to `spread`: for 600 it is 330 at i = 10. The
                // angle grows in the same way, so a turn of 60 degrees stands at 30 there.
                const float d = 60 + (step.spread - 60) * float(i) / 20;
                const float a = step.turn * float(i) / 20 * 3.14159265f / 180;
                host.touchMove(1, c + Vec2(d * std::cos(a), d * std::sin(a)));
                host.frame();
            }
            host.touchUp(1, c);
            host.frame();
            host.touchUp(0, c);
            host.frame();
            host.advance(0.3);
            ASSERT_EQ(star->getParent(), m->getModelLayer()) << "a pinch is no tap";
            // The limits are looked at only after the last round, when repeated pinches have had
            // the chance to add up; that the star is still on is checked after each.
            if (round + 1 < step.rounds) continue;
            EXPECT_LE(star->getScaleX(), step.scaleAtMost + 1e-4f) << step.spread;
            EXPECT_GE(star->getScaleX(), step.scaleAtLeast - 1e-4f) << step.spread;
            if (step.turn != 0) {
                // The first two moves only set the gesture up.
                EXPECT_NEAR(std::remainder(star->getRotation(), 360.0f), -step.turn, step.turn * 2 / 20 + 1);
            }
        }
}

TEST_F(P006Test, ResetAfterItsQuestionTakesEveryDecorationOffButTheBody) {
    // The answer must be in place before the question comes, as the reset goes ahead only once it
    // is given.
    shell.setCallbackAnswer(3, "Y");
    show();
    wear(EYE, 0, onSnowman(LEFT_EYE));
    wear(NOSE, 0, onSnowman(NOSE_AT));
    wear(MOUTH, 0, onSnowman(MOUTH_AT));
    wear(ADORN, 0, onSnowman(Vec2(220, 250)));
    openCategory(HAT);
    tapThumb(0);
    // Body, eye, nose, mouth and hat make at least five children; the star is in the other layer.
    ASSERT_GT(snow()->getChildrenCount(), 4u);
    tapMenu(SnowBase::TAG_RESET);
    ASSERT_EQ(shell.requestsWithCode(3).size(), 1u);
    EXPECT_NE(shell.lastArgument(3).find("Are you sure you want to reset?"), std::string::npos);
    // Only the body may remain. The shadow in the model layer, checked below, is no decoration and
    // has to survive as well.
    ASSERT_EQ(snow()->getChildrenCount(), 1u);
    EXPECT_EQ(int(ZKBase::convertToZKBase(snow()->getChildren().front())->getUserTag()), P006::BODY_TAG);
    EXPECT_EQ(freeCount(m->getModelLayer(), P006::TYPE_ADORN), 0);
    EXPECT_NE(m->getModelLayer()->getChildByTag(P006::SHADOW_TAG), nullptr);
    // Counters left standing would use up places on an empty face, which the nose put on next
    // could not show by itself.
    EXPECT_EQ(snow()->getEyeNum() + snow()->getNoseNum() + snow()->getMouseNum(), 0);
    // Dressed again after it, every piece goes on as before.
    wear(NOSE, 1, onSnowman(NOSE_AT));
    EXPECT_EQ(worn(P006::TYPE_NOSE), 1);
}

TEST_F(P006Test, NextHandsTheModelLayerOverAndBackBringsItWithTheRightPiecesMovable) {
    show(3);
    wear(EYE, 0, onSnowman(LEFT_EYE));
    wear(NOSE, 0, onSnowman(NOSE_AT));
    wear(MOUTH, 0, onSnowman(MOUTH_AT));
    wear(ADORN, 0, onSnowman(Vec2(220, 250)));
    wear(ITEM, 0, onLayout(Vec2(600, 300)));
    // These four are worn by a mere tap and snap to their points, so no drop position is needed.
    // Index 0 of the arms gives both arms, as the check below relies on.
    for (int category : {SCARF, HAND, CLOTH, HAT}) {
        openCategory(category);
        tapThumb(0);
    }
    // The pointers and child counts are kept from before the change of scene. Equal values later
    // show that the same nodes travel there and back, not copies.
    ZKLayer* model = m->getModelLayer();
    LayerExpand* snowLayer = snow();
    const size_t snowChildren = snowLayer->getChildrenCount(), modelChildren = model->getChildrenCount();
    ASSERT_EQ(worn(P006::TYPE_HAND_RIGHT), 1);

    tapMenu(P006::TAG_NEXT_BUTTON);
    host.advance(1.2);
    // From here on the local `show` hides the fixture's show() method.
    auto* show = dynamic_cast<::Show*>(runningLayer());
    ASSERT_NE(show, nullptr);
    ASSERT_EQ(g_modelToShow, model);
    EXPECT_EQ(show->getModel(), model);
    EXPECT_EQ(snowLayer->getChildrenCount(), snowChildren);
    EXPECT_EQ(model->getChildrenCount(), modelChildren);
    for (Node* child : snowLayer->getChildren())
        if (ZKBase* piece = ZKBase::convertToZKBase(child)) {
            EXPECT_FALSE(piece->isMoveAble());
        }

    // Back from the show scene.
    host.tap(ZKUtils::calculateAABBInWorld(show->getShowMenu()->getItemByTag(SnowBase::TAG_BACK)).origin +
             Vec2(20, 20));
    host.advance(1.2);
    auto* back = dynamic_cast<P006*>(runningLayer());
    ASSERT_NE(back, nullptr);
    // The helpers work through `m`, which still points to the layer of the scene that was left. It
    // has to be changed before any of them is called again.
    m = back;
    EXPECT_EQ(back->getModelLayer(), model);
    EXPECT_EQ(back->getSnowLayer(), snowLayer);
    EXPECT_EQ(snowLayer->getChildrenCount(), snowChildren);
    struct Movable {
        int tag;
        bool movable;
    };
    // On return the pieces a finger may move are set free again, while those that snap to a model
    // point, and the body, stay fixed.
    const Movable movable[] = {
        {P006::TYPE_EYE, true},    {P006::TYPE_NOSE, true},       {P006::TYPE_MOUTH, true},
        {P006::TYPE_SCARF, false}, {P006::TYPE_HAND_LEFT, false}, {P006::TYPE_HAND_RIGHT, false},
        {P006::TYPE_CLOTH, false}, {P006::TYPE_HAT, false},       {P006::BODY_TAG, false}};
    for (const Movable& expect : movable)
        for (Node* child : snowLayer->getChildren()) {
            ZKBase* piece = ZKBase::convertToZKBase(child);
            if (piece && int(piece->getUserTag()) == expect.tag) {
                EXPECT_EQ(piece->isMoveAble(), expect.movable) << expect.tag;
            }
        }
    for (int tag : {P006::TYPE_ADORN, P006::TYPE_ITEM})
        EXPECT_TRUE(ZKBase::convertToZKBase(model->getChildByTag(tag))->isMoveAble()) << tag;
    // The adopted nose is knocked off by a tap as before.
    ZKSprite* nose = wornPiece(P006::TYPE_NOSE);
    ASSERT_NE(nose, nullptr);
    // The nose may be destroyed by the tap, so the weak reference is asked before the pointer is
    // used.
    WeakRef<ZKSprite> knocked = nose;
    host.tap(world(nose));
    host.advance(0.6);
    EXPECT_TRUE(!knocked || !nose->getParent());

    // Home forgets the snowman: the next visit starts afresh.
    shell.setCallbackAnswer(3, "Y");
    tapMenu(SnowBase::TAG_HOME);
    // The global must be empty before a new P006 is made, or that one would take over the dressed
    // model instead of starting with the bare body.
    EXPECT_EQ(g_modelToShow, nullptr);
    host.advance(1);
    ASSERT_NE(dynamic_cast<Welcome*>(runningLayer()), nullptr);
    // Held by a RefPtr and not added to a scene: creating the layer is enough to see what the
    // snowman wears.
    RefPtr<P006> fresh = P006::create();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->getSnowLayer()->getChildrenCount(), 1u);
}

TEST_F(P006Test, TheDressedModelForTheShowSceneWearsOneOfEachOnTheModelsPoints) {
    for (int model = 1; model <= 4; ++model) {
        SCOPED_TRACE(model);
        // Set to 2 whatever model is asked for. The call may not leave its own number behind, nor
        // put the layer into g_modelToShow.
        g_modelNo = 2;
        ZKLayer* dressed = P006::dressedModelForShow(model);
        ASSERT_NE(dressed, nullptr);
        EXPECT_EQ(g_modelNo, 2);
        EXPECT_EQ(g_modelToShow, nullptr);
        // It comes without a parent and with a reference the caller has to release, as is done at
        // the end of the loop.
        EXPECT_EQ(dressed->getParent(), nullptr);
        auto* snowLayer = dynamic_cast<LayerExpand*>(dressed->getChildByTag(P006::SNOWMAN_LAYER_TAG));
        ASSERT_NE(snowLayer, nullptr);
        for (int tag : {P006::TYPE_NOSE, P006::TYPE_MOUTH, P006::TYPE_SCARF, P006::TYPE_HAND_LEFT,
                        P006::TYPE_HAND_RIGHT, P006::TYPE_CLOTH, P006::TYPE_HAT})
            EXPECT_EQ(wornCount(snowLayer, tag), 1) << tag;
        EXPECT_EQ(wornCount(snowLayer, P006::TYPE_EYE), 2);
        EXPECT_EQ(snowLayer->getEyeNum(), 2);
        EXPECT_EQ(freeCount(dressed, P006::TYPE_ADORN), 1);
        EXPECT_EQ(freeCount(dressed, P006::TYPE_ITEM), 1);
        EXPECT_NE(dressed->getChildByTag(P006::SHADOW_TAG), nullptr);

        // The points come from the model's own layout.
        RefPtr<ZKLayerPList> points =
            ZKLayerPList::create(("snow/model" + std::to_string(model) + "/model.plist").c_str(), false);
        ASSERT_NE(points, nullptr);
        const std::pair<int, const char*> snapped[] = {{P006::TYPE_HAT, "hat"},
                                                       {P006::TYPE_SCARF, "scarf"},
                                                       {P006::TYPE_CLOTH, "colth"},
                                                       {P006::TYPE_HAND_LEFT, "hand_left"},
                                                       {P006::TYPE_HAND_RIGHT, "hand_right"}};
        for (const auto& [tag, key] : snapped)
            EXPECT_EQ(snowLayer->getChildByTag(tag)->getPosition(),
                      points->getSubSpriteByKey(key)->getPosition())
                << key;
        for (Node* child : snowLayer->getChildren()) {
            ZKBase* piece = ZKBase::convertToZKBase(child);
            if (piece) {
                EXPECT_FALSE(piece->isMoveAble());
            }
            if (auto* eye = dynamic_cast<EyeSprite*>(child)) {
                // Here the side is judged by the middle of the snowman layer, not of the screen,
                // as the layer is in no scene yet.
                EXPECT_EQ(eye->getScaleX() < 0,
                          eye->getPositionX() > snowLayer->getContentSize().width * 0.5f);
            }
        }

        // It shows in a scene as it is, and goes with its reference.
        scene->addChild(dressed);
        // Only after addChild(), when the scene holds a reference of its own. Released earlier,
        // the layer could be destroyed before it is shown.
        dressed->release();
        host.advance(6.1);
        dressed->removeFromParent();
        host.frame();
    }
}

TEST_F(P006Test, RandomGesturesNeverBreakTheLimits) {
    show(2);
    // The fixed seed repeats the same gestures on each run, so a failure can be reproduced. The
    // distributions are not fixed by the standard, so another standard library may give a
    // different sequence.
    std::mt19937 random(20261225);
    const float right = Director::getInstance().getVisibleSize().width;
    std::uniform_real_distribution<float> x(0, right), y(0, 800), unit(0, 1);  // below the menu and "next"
    WeakRef<P006> alive = m;
    // A failed ASSERT leaves only this lambda, and the gestures go on. The living scene is checked
    // first because everything after it goes through `m`. The eye counter must equal the worn eyes
    // exactly, while those for noses and mouths are only held to the limit.
    auto check = [&] {
        ASSERT_TRUE(alive) << "the scene was left";
        for (int tag : {P006::TYPE_EYE, P006::TYPE_NOSE, P006::TYPE_MOUTH}) ASSERT_LE(worn(tag), 5) << tag;
        for (int tag : {P006::TYPE_HAT, P006::TYPE_SCARF, P006::TYPE_CLOTH, P006::TYPE_HAND_LEFT,
                        P006::TYPE_HAND_RIGHT})
            ASSERT_LE(worn(tag), 1) << tag;
        ASSERT_EQ(snow()->getEyeNum(), worn(P006::TYPE_EYE));
        ASSERT_LE(snow()->getNoseNum(), 5);
        ASSERT_LE(snow()->getMouseNum(), 5);
    };
    for (int gesture = 0; gesture < 1500; ++gesture) {
        // Of the gestures, about 25% tap the category bar, 45% pull something out of the list, 20%
        // are drags anywhere and 10% are taps anywhere.
        const float kind = unit(random);
        if (kind < 0.25f) {
            // A category, now and then.
            host.tap(Vec2(x(random), 60));
        } else if (kind < 0.7f) {
            // Up out of the list, somewhere.
            const Vec2 from(x(random), 190), to(x(random), y(random));
            host.touchDown(0, from);
            host.frame();
            // The jump of 70 gets a piece out of the list, if the finger met one. The moves after
            // it are counted from `from` again, so the finger may come back down with the piece in
            // hand.
            host.touchMove(0, from + Vec2(0, 70));
            host.frame();
            for (int i = 1; i <= 4; ++i) {
                host.touchMove(0, from + (to - from) * (float(i) / 4));
                host.frame();
                // The limits must hold in the middle of a drag too, not only once the piece has
                // landed.
                check();
            }
            host.touchUp(0, to);
        } else if (kind < 0.9f) {
            host.drag(Vec2(x(random), y(random)), Vec2(x(random), y(random)), 1 + int(unit(random) * 8));
        } else {
            host.tap(Vec2(x(random), y(random)));
        }
        // The pause is 1 to 20 frames, often too short for a piece to land, so that gestures
        // overlap with pieces still flying or falling.
        host.frames(1 + int(unit(random) * 20));
        check();
    }
}

}  // namespace
