// ZKCanvas: strokes by touch into the picture, temporary and smooth strokes, the undo stack and its
// change event, key points of a finished stroke, resizing and copying to another canvas.
#include "framework/drawing/ZKCanvas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/drawing/ZKPenDouble.h"
#include "tests/support/PictureTest.h"

using namespace engine;

namespace {

// Width and height of the test canvas. Several expected values depend on it: a touch in row 0
// flips to row 63, and a filled picture has 64 * 64 = 4096 lit pixels.
constexpr int SIDE = 64;

// Receives the canvas callbacks. Nothing resets the records during a test, so each expectation is
// a running total since the fixture was built.
class Events : public Ref {
public:
    // Event types in order of arrival. The undo test ties them to causes: 1 for a stroke's
    // snapshot, 3 for a snapshot that pushed out the oldest, 2 for an undo, 0 for clearing the
    // stack.
    std::vector<int> undo;
    int drawing = 0, ends = 0;
    void onUndo(Node*, int type) { undo.push_back(type); }
    void onDrawing(Node*, void*) { ++drawing; }
    void onEnd(Node*, void*) { ++ends; }
};

class ZKCanvasTest : public testing_host::PictureTest {
protected:
    // The pen's picture is a single opaque pixel, so one stamp lights one pixel and the tests can
    // name or count exact positions.
    ZKCanvasTest() {
        picture("dot.png", 1, 1, {255, 255, 255, 255});
        canvas = ZKCanvas::create();
        canvas->setCanvasSize(SIDE, SIDE);
        ZKPen* pen = ZKPen::create("dot.png");
        canvas->setPen(pen);
        canvas->setTouchDrawEnabled(true, false, false, false);
        canvas->setOnUndoChanged(events.get(), static_cast<ZKNodeIntFn>(&Events::onUndo));
        canvas->setOnTouchDrawing(events.get(), static_cast<ZKNodeDataFn>(&Events::onDrawing));
        canvas->setOnTouchDrawEnd(events.get(), static_cast<ZKNodeDataFn>(&Events::onEnd));
        scene->addChild(canvas);
        host.frame();
    }

    /// Lit pixels of the picture as "x,y" from the bottom-left.
    static std::vector<std::string> lit(ZKCanvas* c) {
        RefPtr<Image> image = c->getCanvasImageNew();
        std::vector<std::string> out;
        const int h = image->getHeight();
        // Image rows run from the top, so the scan starts at the last row and turns the number
        // round: in a 64-high image, row 43 is reported as 64 - 1 - 43 = 20. The list is thus
        // ordered bottom to top, then left to right, which matters where whole lists are compared.
        for (int y = h - 1; y >= 0; --y)
            for (int x = 0; x < image->getWidth(); ++x)
                if (image->getPixel(x, y).a > 0)
                    out.push_back(std::to_string(x) + "," + std::to_string(h - 1 - y));
        return out;
    }

    // Each move gets its own frame, so the default stroke gives the canvas four separate moves.
    // The last one has the fraction 1 and lands on the end point, where the touch is then
    // released.
    void stroke(Vec2 from, Vec2 to, int steps = 4) {
        host.touchDown(0, from);
        host.frame();
        for (int i = 1; i <= steps; ++i) {
            host.touchMove(0, from + (to - from) * (float(i) / float(steps)));
            host.frame();
        }
        host.touchUp(0, to);
        host.frame();
    }

    RefPtr<Events> events = RefPtr<Events>::adopt(new Events());
    ZKCanvas* canvas = nullptr;
};

}  // namespace

TEST_F(ZKCanvasTest, ATapStampsOnceAndAStrokeDrawsItsLine) {
    // Half coordinates aim at pixel centres: (10.5, 20.5) lights pixel 10,20.
    host.tap(Vec2(10.5f, 20.5f));
    EXPECT_EQ(lit(canvas), std::vector<std::string>{"10,20"});
    stroke(Vec2(10.5f, 5.5f), Vec2(18.5f, 5.5f));
    EXPECT_EQ(lit(canvas).size(), 10u);  // nine along the row and the earlier tap
    // The four moves of the stroke count; the tap, which never moves, adds none. Both count as an
    // ended touch.
    EXPECT_EQ(events->drawing, 4);
    EXPECT_EQ(events->ends, 2);
    EXPECT_FALSE(canvas->isTouchDrawing());
}

TEST_F(ZKCanvasTest, UndoKeepsAtMostDepthStrokesAndReportsEachChange) {
    canvas->enableUndo(true, 2);
    stroke(Vec2(5.5f, 5.5f), Vec2(9.5f, 5.5f));
    const std::vector<std::string> afterFirst = lit(canvas);
    stroke(Vec2(5.5f, 15.5f), Vec2(9.5f, 15.5f));
    const std::vector<std::string> afterSecond = lit(canvas);
    stroke(Vec2(5.5f, 25.5f), Vec2(9.5f, 25.5f));
    // The third stroke's snapshot drops the oldest (the empty picture).
    EXPECT_EQ(events->undo, (std::vector<int>{1, 1, 3}));
    // The two snapshots left are the pictures before the third and before the second stroke, so
    // they come back in that order. The third undo finds the stack empty, changes nothing and
    // sends no event.
    EXPECT_TRUE(canvas->undo());
    EXPECT_EQ(lit(canvas), afterSecond);
    EXPECT_TRUE(canvas->undo());
    EXPECT_EQ(lit(canvas), afterFirst);
    EXPECT_FALSE(canvas->undo());
    EXPECT_EQ(lit(canvas), afterFirst);
    EXPECT_EQ(events->undo, (std::vector<int>{1, 1, 3, 2, 2}));

    stroke(Vec2(5.5f, 35.5f), Vec2(9.5f, 35.5f));
    canvas->clearUndo(true);
    EXPECT_FALSE(canvas->isUndoAble());
    EXPECT_EQ(events->undo.back(), 0);

    // Depth 0 keeps nothing and says nothing.
    canvas->enableUndo(true, 0);
    // Counted after the depth is set, so only events caused by the stroke itself could make a
    // difference.
    const size_t before = events->undo.size();
    stroke(Vec2(5.5f, 45.5f), Vec2(9.5f, 45.5f));
    EXPECT_FALSE(canvas->isUndoAble());
    EXPECT_EQ(events->undo.size(), before);
}

TEST_F(ZKCanvasTest, ASharedSnapshotOfAnotherSizeIsDroppedNotLoaded) {
    ZKCanvas* small = ZKCanvas::create();
    small->setCanvasSize(16, 16);
    small->enableUndo(true, 3);
    small->pushUndo();
    // Both canvases now use one stack, whose only entry is a 16 by 16 picture. The failed undo
    // still removes that entry, and the filled 64 by 64 picture stays.
    canvas->enableUndo(true, 3, small->getUndoStack());
    canvas->clear(1, 1, 1, 1);
    EXPECT_TRUE(canvas->isUndoAble());
    EXPECT_FALSE(canvas->undo());
    EXPECT_FALSE(canvas->isUndoAble());
    EXPECT_EQ(lit(canvas).size(), size_t(SIDE * SIDE));
}

TEST_F(ZKCanvasTest, TemporaryStrokesLeaveThePictureAlone) {
    canvas->setTouchDrawEnabled(true, true, false, false);
    host.touchDown(0, Vec2(10.5f, 10.5f));
    host.touchMove(0, Vec2(20.5f, 10.5f));
    host.frame();
    EXPECT_TRUE(canvas->isTouchDrawing());
    host.touchUp(0, Vec2(20.5f, 10.5f));
    host.frame();
    EXPECT_TRUE(lit(canvas).empty());
}

TEST_F(ZKCanvasTest, SmoothStrokesIgnoreTinyMovesAndPassThroughTheirKeyPoints) {
    canvas->setTouchDrawEnabled(true, false, true, false);
    host.touchDown(0, Vec2(10.5f, 10.5f));
    // The move is (2, 1), about 2.24 long.
    host.touchMove(0, Vec2(12.5f, 11.5f));  // less than 5 away: dropped
    host.frame();
    EXPECT_EQ(events->drawing, 0);
    host.touchUp(0, Vec2(12.5f, 11.5f));
    host.frame();
    // A tap: the single raw point is the single key point, redrawn as one stamp.
    EXPECT_EQ(canvas->getTouchDrawSmoothPoints(), std::vector<Vec2>{Vec2(10.5f, 10.5f)});
    EXPECT_EQ(lit(canvas), std::vector<std::string>{"10,10"});

    canvas->clear(0, 0, 0, 0);
    // Ten steps over 50 pixels are 5 apart, so no move falls under the minimum distance. Columns 5
    // to 55 give the 51 lit pixels.
    stroke(Vec2(5.5f, 30.5f), Vec2(55.5f, 30.5f), 10);
    EXPECT_EQ(canvas->getTouchDrawSmoothPoints(), (std::vector<Vec2>{Vec2(5.5f, 30.5f), Vec2(55.5f, 30.5f)}));
    EXPECT_EQ(lit(canvas).size(), 51u);
}

TEST_F(ZKCanvasTest, KeyPointsAreTheEndsAndTheSharpestPointOfEachTurn) {
    std::vector<Vec2> key;
    std::vector<Vec2> straight;
    for (int i = 0; i <= 10; ++i) straight.emplace_back(float(4 * i), 0);
    ZKCanvas::computeBezierCurveKeyPoint(straight, key);
    EXPECT_EQ(key, (std::vector<Vec2>{Vec2(0, 0), Vec2(40, 0)}));

    std::vector<Vec2> corner;
    for (int i = 0; i <= 6; ++i) corner.emplace_back(float(4 * i), 0);
    // Starts at 1 so that the corner (24, 0), already the last point of the horizontal part, is
    // not entered twice.
    for (int i = 1; i <= 6; ++i) corner.emplace_back(24, float(4 * i));
    // The list still holds two points from the straight line; a size of 3 afterwards shows that
    // old contents are replaced, not added to.
    ZKCanvas::computeBezierCurveKeyPoint(corner, key);
    ASSERT_EQ(key.size(), 3u);
    EXPECT_EQ(key[1], Vec2(24, 0));

    ZKCanvas::computeBezierCurveKeyPoint({Vec2(1, 1), Vec2(2, 2)}, key);
    EXPECT_EQ(key.size(), 2u);
}

TEST_F(ZKCanvasTest, ResizingKeepsThePictureCentredAndUpright) {
    host.tap(Vec2(10.5f, 50.5f));
    canvas->setCustomizeTouchRect(Rect(0, 0, 8, 8));
    canvas->setCanvasSize(SIDE, SIDE);  // unchanged: keeps everything
    EXPECT_EQ(lit(canvas), std::vector<std::string>{"10,50"});
    // Growing by 16 leaves a margin of 8 on each side, so the pixel moves from 10,50 to 18,58.
    canvas->setCanvasSize(SIDE + 16, SIDE + 16);
    EXPECT_EQ(lit(canvas), std::vector<std::string>{"18,58"});
    // This point lies outside both the old canvas and the 8 by 8 touch rectangle set above, so it
    // draws only if the resize dropped that rectangle.
    host.tap(Vec2(70.5f, 70.5f));  // the whole new canvas takes touches again
    EXPECT_EQ(lit(canvas).size(), 2u);
}

TEST_F(ZKCanvasTest, FlipYDrawsABottomTouchAtTheTop) {
    canvas->setTouchDrawFlipY(true);
    host.tap(Vec2(10.5f, 0.5f));
    EXPECT_EQ(lit(canvas), std::vector<std::string>{"10,63"});
}

TEST_F(ZKCanvasTest, CloneToCopiesThePictureAndThePen) {
    host.tap(Vec2(10.5f, 40.5f));
    canvas->getPen()->setPenOpacity(77, 0);
    ZKCanvas* other = ZKCanvas::create();
    other->setCanvasSize(SIDE, SIDE);
    canvas->cloneTo(other);
    EXPECT_EQ(lit(other), std::vector<std::string>{"10,40"});
    ASSERT_NE(other->getPen(), nullptr);
    // The copy is a pen object of its own that carries the same opacity, not a shared pointer to
    // the first pen.
    EXPECT_NE(other->getPen(), canvas->getPen());
    EXPECT_EQ(other->getPen()->getPenOpacity(0), 77);

    // A canvas without a size has no picture to copy into: it gets the pen only.
    ZKCanvas* bare = ZKCanvas::create();
    canvas->cloneTo(bare);
    EXPECT_EQ(bare->getRender(), nullptr);
    EXPECT_NE(bare->getPen(), nullptr);
}

TEST_F(ZKCanvasTest, ADoublePenStrokeReachesThePicture) {
    canvas->setPen(ZKPenDouble::create("dot.png", 255, "dot.png"));
    stroke(Vec2(10.5f, 10.5f), Vec2(14.5f, 10.5f));
    EXPECT_EQ(lit(canvas).size(), 5u);
}

TEST_F(ZKCanvasTest, ClearingToARandomColourFromAnEmptyArrayIsSafe) {
    Color3B red(255, 0, 0);
    Color3B* colors[] = {&red};
    // The count decides, not the array: with 0 the red entry is not on offer, yet clearing must
    // still light every pixel.
    canvas->setRandomCanvasColorArray(colors, 0);
    canvas->clearWithRandomColor();
    EXPECT_EQ(lit(canvas).size(), size_t(SIDE * SIDE));
    // With a single colour the random choice has one outcome, so the exact pixel can be checked.
    canvas->setRandomCanvasColorArray(colors, 1);
    canvas->clearWithRandomColor();
    EXPECT_EQ(canvas->getCanvasImageNew()->getPixel(3, 3), Color4B(255, 0, 0, 255));
}
