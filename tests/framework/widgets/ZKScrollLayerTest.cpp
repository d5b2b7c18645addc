// ZKScrollLayer, ZKHScrollLayer, ZKVScrollLayer: real touches through the dispatcher on the manual
// clock. Rubber band and bounce back, inertia, page snapping, lazy loading, clicks against scrolls,
// dragging items out, scroll buttons and page dots, and lists that are empty, short or odd.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/base/Values.h"
#include "engine/core/LayerColor.h"
#include "engine/input/Touch.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Image.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/widgets/ZKHScrollLayer.h"
#include "framework/widgets/ZKTrackBar.h"
#include "framework/widgets/ZKVScrollLayer.h"
#include "tests/support/PictureTest.h"
#include "tests/support/Printers.h"

using namespace engine;

namespace {

/// The list's callback target: writes down what the list tells it.
class ListRecorder : public Ref {
public:
    std::vector<int> clicks;
    std::vector<std::pair<int, int>> pageChanges;
    int stops = 0;
    std::string drags;
    bool allowDrag = true;
    ZKScrollLayer* pausing = nullptr;

    void onClick(Node* node, void*) { clicks.push_back(node->getTag()); }
    void onPageChange(Node*, int now, int before) { pageChanges.emplace_back(now, before); }
    void onScrollStoped(Node*) { ++stops; }
    bool onDragBegan(Node* node, void*) {
        drags += "began " + std::to_string(node->getTag()) + ";";
        return allowDrag;
    }
    void onDragMoving(Node*, void*) {
        if (drags.size() < 7 || drags.compare(drags.size() - 7, 7, "moving;") != 0) drags += "moving;";
    }
    void onDragEnded(Node* node, void*) { drags += "ended " + std::to_string(node->getTag()) + ";"; }

    // A thumbnail of the decoration kind: an upward drag of more than 50 points pauses the list and
    // from then on the thumbnail follows the finger; its release resumes the list.
    bool onThumbWillMove(Node*, void* data) {
        auto* event = static_cast<ZKTouchEvent*>(data);
        if (event->worldOffsetY > 50 && !pausing->isScrollPaused()) pausing->pauseScroll();
        return pausing->isScrollPaused();
    }
    void onThumbEnded(Node*, void*) {
        if (pausing->isScrollPaused()) pausing->resumeScroll();
    }
};

// A row viewport of 500 x 200 at (100, 400), a column one of 200 x 500 at (100, 200): five
// 100-point items a page. Item i of a row is centred at x = 150 + 100 i, of a column at y = 650 − 100 i.
const Rect ROW(100, 400, 500, 200);
const Rect COLUMN(100, 200, 200, 500);

class ZKScrollLayerTest : public testing_host::PictureTest {
protected:
    ZKScrollLayerTest() {
        picture("item.png", 90, 90, {60, 120, 200, 255});
        picture("left.png", 40, 40, {200, 60, 60, 255});
        picture("right.png", 40, 40, {60, 200, 60, 255});
        picture("dot.png", 10, 10, {120, 120, 120, 255});
        picture("dot_on.png", 10, 10, {250, 200, 0, 255});
    }

    /// `count` items of `extent` points; `files` makes them unloaded pictures instead of boxes.
    template <class Layer>
    Layer* makeList(int count, bool pageMode, bool lazy = false, float extent = 100, bool dragOut = false,
                    const Rect* viewport = nullptr) {
        Layer* layer = Layer::create();
        const bool row = layer->isHScrollbox();
        layer->pageMode = pageMode;
        const Vec2 at = row ? Vec2(0, ROW.getMidY()) : Vec2(COLUMN.getMidX(), 0);
        const float w = row ? extent : 200, h = row ? 200 : extent;
        Array* items;
        if (lazy) {
            items = ZKScrollItem::itemsSpriteWithFileVector(std::vector<std::string>(count, "item.png"), true,
                                                            at.x, at.y, 1, w, h);
        } else {
            items = Array::create();
            for (int i = 0; i < count; ++i)
                items->addObject(ZKScrollItem::create(box(at, Size(90, 90)), w, h));
        }
        layer->initWithItems(items,
                             viewport ? *viewport
                             : row    ? ROW
                                      : COLUMN,
                             nullptr, lazy, list.get(), zkFn(&ListRecorder::onClick), 255, Color3B::white(),
                             true, false, true, 0, dragOut);
        layer->setOnPageChange(nullptr, zkFn(&ListRecorder::onPageChange));
        layer->setOnScrollStoped(nullptr, zkFn(&ListRecorder::onScrollStoped));
        scene->addChild(layer);
        return layer;
    }

    /// Finger 0 goes down at `from`, moves by `by` in `steps` moves a frame apart, waits `hold`
    /// frames and lifts: the touch lasts (1 + steps + hold) frames. No frame follows the lift.
    void swipe(const Vec2& from, const Vec2& by, int steps, int hold = 0) {
        host.touchDown(0, from);
        host.frame();
        for (int i = 1; i <= steps; ++i) {
            host.touchMove(0, from + by * (static_cast<float>(i) / static_cast<float>(steps)));
            host.frame();
        }
        for (int i = 0; i < hold; ++i) host.frame();
        host.touchUp(0, from + by);
    }

    /// The position along the axis after each frame, until the layer's animations end.
    std::vector<float> settle(ZKScrollLayer* layer) {
        std::vector<float> path;
        for (int i = 0; i < 180; ++i) {
            host.frame();
            path.push_back(layer->isHScrollbox() ? layer->getPositionX() : layer->getPositionY());
            if (layer->getNumberOfRunningActions() == 0) break;
        }
        return path;
    }

    static float axis(ZKScrollLayer* layer) {
        return layer->isHScrollbox() ? layer->getPositionX() : layer->getPositionY();
    }

    RefPtr<ListRecorder> list = RefPtr<ListRecorder>::adopt(new ListRecorder());
};

TEST_F(ZKScrollLayerTest, PagesAreCountedWithTheFivePercentRule) {
    struct Case {
        int count;
        float extent;
        float pages;
    };
    // 10 items of 102 points fill 2.04 viewports, of 103 points 2.06.
    for (const Case& c :
         std::vector<Case>{{10, 102, 2}, {10, 103, 3}, {0, 100, 0}, {1, 100, 1}, {3, 100, 1}, {30, 100, 6}}) {
        ZKHScrollLayer* layer = makeList<ZKHScrollLayer>(c.count, true, false, c.extent);
        EXPECT_EQ(layer->getPageCount(), c.pages) << c.count << " x " << c.extent;
        layer->removeFromParent();
    }
}

TEST_F(ZKScrollLayerTest, PastTheEdgeTheLayerFollowsLessAndSpringsBackInTime) {
    // From the start of a row (position 0, its maximum) the finger pulls right: the first 50 points
    // are followed, then each step counts 50 / (distance out + 50).
    struct Step {
        float fingerX, position;
    };
    const std::vector<Step> steps{{350, 50},
                                  {360, 55},
                                  {370, 55 + 500.0f / 105},
                                  {350, 55 + 500.0f / 105 - 1000 / (55 + 500.0f / 105 + 50)}};
    struct Case {
        bool pageMode;
        int count;
        size_t frames;  // of the spring back
    };
    // Page mode moves back to the page in 0.3 s, free mode to the bound in 0.2 s; a list shorter
    // than its viewport springs back the same way.
    for (const Case& c : std::vector<Case>{{true, 30, 18}, {false, 30, 12}, {false, 3, 12}}) {
        ZKHScrollLayer* layer = makeList<ZKHScrollLayer>(c.count, c.pageMode);
        host.touchDown(0, Vec2(300, 500));
        host.frame();
        for (const Step& s : steps) {
            host.touchMove(0, Vec2(s.fingerX, 500));
            host.frame();
            EXPECT_NEAR(layer->getPositionX(), s.position, 1e-3) << c.pageMode << " finger " << s.fingerX;
        }
        host.frames(20);  // a slow release: no inertia
        host.touchUp(0, Vec2(350, 500));
        std::vector<float> path = settle(layer);
        EXPECT_EQ(path.back(), 0) << c.pageMode;
        EXPECT_NEAR(static_cast<double>(path.size()), static_cast<double>(c.frames), 1) << c.pageMode;
        EXPECT_GT(path[path.size() / 2], 0) << "still on its way at half time";
        EXPECT_TRUE(list->clicks.empty());
        layer->removeFromParent();
    }
}

TEST_F(ZKScrollLayerTest, AFlingCarriesOnByWholeMultiplesOfTheDragAndStopsAtTheLimit) {
    // A free row of 3,000 points: positions from −2,500 (end) to 0 (start); it starts at −1,000.
    struct Case {
        int steps;
        float dx;
        bool limit;
        float final, farthest;  // end position, and the farthest point of the path
        size_t frames;
    };
    // The touch lasts steps + 1 frames: 133 ms adds the drag once, 83 ms twice, 250 ms nothing;
    // 30 points or 350 ms never carry on. A 33 ms fling carries six times: past the end it
    // overshoots 50 points in 0.1 s and comes back in 0.3 s, or with hard limits goes straight there.
    for (const Case& c : std::vector<Case>{{7, -40, false, -1080, -1080, 18},
                                           {4, -60, false, -1180, -1180, 18},
                                           {14, -40, false, -1040, -1040, 18},
                                           {7, -30, false, -1030, -1030, 1},
                                           {20, -40, false, -1040, -1040, 1},
                                           {1, -300, false, -2500, -2550, 24},
                                           {1, 300, false, 0, 50, 24},
                                           {1, -300, true, -2500, -2500, 18}}) {
        ZKHScrollLayer* layer = makeList<ZKHScrollLayer>(30, false);
        layer->setPositionX(-1000);
        if (c.limit) layer->setLimitScroll(true, 0, 0);
        swipe(Vec2(400, 500), Vec2(c.dx, 0), c.steps);
        std::vector<float> path = settle(layer);
        const std::string label = std::to_string(c.steps) + " steps of " + std::to_string(c.dx);
        EXPECT_FLOAT_EQ(path.back(), c.final) << label;
        float farthest = c.dx < 0 ? *std::min_element(path.begin(), path.end())
                                  : *std::max_element(path.begin(), path.end());
        EXPECT_NEAR(farthest, c.farthest, 0.5) << label;
        EXPECT_NEAR(static_cast<double>(path.size()), static_cast<double>(c.frames), 1) << label;
        // The carry-on slows down: every frame moves less than the one before.
        if (c.frames == 18 && c.final != -1000 + c.dx) {
            for (size_t i = 2; i + 1 < path.size(); ++i)
                EXPECT_LE(std::fabs(path[i + 1] - path[i]), std::fabs(path[i] - path[i - 1]) + 1e-3)
                    << label << " frame " << i;
        }
        layer->removeFromParent();
    }
}

TEST_F(ZKScrollLayerTest, PageModeSnapsByTheDistanceOfTheDragNotItsSpeed) {
    struct Case {
        bool row;
        int steps;
        float distance;  // along the axis
        float page;
    };
    // Six pages, starting on page 2. More than 100 points turns one page, whatever the speed.
    for (const Case& c : std::vector<Case>{{true, 10, -101, 3},
                                           {true, 10, -100, 2},
                                           {true, 10, 101, 1},
                                           {true, 1, -101, 3},
                                           {true, 1, -60, 2},
                                           {true, 1, -400, 3},
                                           {false, 10, 101, 3},
                                           {false, 1, -101, 1},
                                           {false, 10, 50, 2}}) {
        ZKScrollLayer* layer = c.row ? static_cast<ZKScrollLayer*>(makeList<ZKHScrollLayer>(30, true))
                                     : makeList<ZKVScrollLayer>(30, true);
        layer->showPage(2, false, false);
        list->pageChanges.clear();
        swipe(c.row ? Vec2(400, 500) : Vec2(200, 400), c.row ? Vec2(c.distance, 0) : Vec2(0, c.distance),
              c.steps);
        settle(layer);
        const std::string label =
            (c.row ? "row " : "column ") + std::to_string(c.distance) + " in " + std::to_string(c.steps);
        EXPECT_EQ(layer->getCurrentPage(), c.page) << label;
        EXPECT_FLOAT_EQ(axis(layer), (c.row ? -500 : 500) * c.page) << label;
        if (c.page != 2) {
            EXPECT_EQ(list->pageChanges, (std::vector<std::pair<int, int>>{{static_cast<int>(c.page), 2}}))
                << label;
        } else {
            EXPECT_TRUE(list->pageChanges.empty()) << label;
        }
        layer->removeFromParent();
    }
}

TEST_F(ZKScrollLayerTest, PagesOutsideTheListStopAtItsEndsOrWrapWhenScrollingIsOffOrLooped) {
    struct Case {
        bool scrolling, loop;
        float asked, shown;
    };
    for (const Case& c : std::vector<Case>{{true, false, -1, 0},
                                           {true, false, 6, 5},
                                           {false, false, -1, 5},
                                           {false, false, 6, 0},
                                           {true, true, -1, 5},
                                           {true, true, 6, 0}}) {
        ZKHScrollLayer* layer = makeList<ZKHScrollLayer>(30, true);
        layer->setIsPageScrollAni(c.scrolling);
        layer->setLoopPage(c.loop);
        layer->showPage(c.asked, false, false);
        EXPECT_EQ(layer->getCurrentPage(), c.shown) << c.scrolling << c.loop << " page " << c.asked;
        EXPECT_EQ(layer->getPositionX(), -500 * c.shown) << c.scrolling << c.loop << " page " << c.asked;
        layer->removeFromParent();
    }
}

TEST_F(ZKScrollLayerTest, LazyLoadingShowsThePageAndItsNeighboursAndKeepsWhatWasLoaded) {
    ZKHScrollLayer* layer = makeList<ZKHScrollLayer>(30, true, true);
    // '#' shown and loaded, 'o' hidden but loaded, '.' hidden and never loaded.
    auto look = [layer] {
        std::string out;
        for (int i = 0; i < layer->getItemCount(); ++i) {
            auto* sprite = static_cast<ZKSprite*>(layer->getItem(i)->getContentNode());
            out += sprite->isVisible()        ? (sprite->isSpriteLoaded() ? '#' : '?')
                   : sprite->isSpriteLoaded() ? 'o'
                                              : '.';
        }
        return out;
    };
    const std::string ten = "##########", kept = "oooooooooo", never = "..........";
    finishAsyncLoads();
    EXPECT_EQ(look(), ten + never + never) << "entering shows page 0";
    struct Case {
        float page;
        std::string look;
    };
    for (const Case& c : std::vector<Case>{{3, kept + ten + "#####....."},
                                           {5, kept + kept + ten},
                                           {0, ten + kept + kept},
                                           {2, kept.substr(0, 5) + ten + "#####" + kept}}) {
        layer->showPage(c.page, false, false);
        EXPECT_EQ(look(), c.look) << "page " << c.page;
    }
    // A page past the content has no first item: nothing is loaded or shown.
    layer->lazyLoadPage(100, false);
    EXPECT_EQ(look(), kept + kept + kept);
    layer->showPage(2, false, false);
    // A swipe to the next page loads on release, asynchronously.
    swipe(Vec2(400, 500), Vec2(-150, 0), 10);
    finishAsyncLoads();
    EXPECT_EQ(layer->getCurrentPage(), 3);
    EXPECT_EQ(look(), kept + ten + "#####ooooo");
}

TEST_F(ZKScrollLayerTest, AClickDoesNotScrollAndAScrollDoesNotClick) {
    struct Case {
        const char* what;
        Vec2 from, by;
        std::vector<int> clicks;
        float page;
    };
    // Item 5 lies beyond the viewport's right edge (x 600), clipped away: it cannot be clicked.
    for (const Case& c : std::vector<Case>{{"tap on item 2", {350, 500}, {0, 0}, {2}, 0},
                                           {"small wobble on item 3", {450, 500}, {8, 5}, {3}, 0},
                                           {"swipe from item 2", {350, 500}, {-150, 0}, {}, 1},
                                           {"tap on clipped item 5", {650, 500}, {0, 0}, {}, 0}}) {
        ZKHScrollLayer* layer = makeList<ZKHScrollLayer>(30, true);
        list->clicks.clear();
        swipe(c.from, c.by, 4);
        settle(layer);
        EXPECT_EQ(list->clicks, c.clicks) << c.what;
        EXPECT_EQ(layer->getCurrentPage(), c.page) << c.what;
        EXPECT_FLOAT_EQ(layer->getPositionX(), -500 * c.page) << c.what;
        layer->removeFromParent();
    }
}

TEST_F(ZKScrollLayerTest, SelectionKeepsThePreviousIndexAndIgnoresIndicesOutsideTheList) {
    ZKHScrollLayer* layer = makeList<ZKHScrollLayer>(5, true);
    auto selected = [layer] {
        std::string out;
        for (int i = 0; i < layer->getItemCount(); ++i)
            out += layer->getItem(i)->getContentZKBase()->getIsSelected() ? 'x' : '-';
        return out;
    };
    struct Case {
        int index, selected, previous;
        std::string look;
    };
    // An index outside the list is stored but selects nothing, and the next selection does not
    // reach for it.
    for (const Case& c : std::vector<Case>{{3, 3, -1, "---x-"},
                                           {3, 3, 3, "---x-"},
                                           {99, 99, 3, "-----"},
                                           {1, 1, 99, "-x---"},
                                           {-7, -7, 1, "-----"},
                                           {-1, -1, -7, "-----"}}) {
        layer->setSelectedItem(c.index);
        EXPECT_EQ(layer->getSelectedItem(), c.selected) << c.index;
        EXPECT_EQ(layer->getPreSelectedItem(), c.previous) << c.index;
        EXPECT_EQ(selected(), c.look) << c.index;
    }
    // With selectOnClick a click selects its item.
    layer->removeFromParent();
    ZKHScrollLayer* selecting = ZKHScrollLayer::create();
    selecting->selectOnClick = true;
    Array* items = Array::create();
    for (int i = 0; i < 5; ++i)
        items->addObject(ZKScrollItem::create(box(Vec2(0, 500), Size(90, 90)), 100, 200));
    selecting->initWithItems(items, ROW, nullptr, false, list.get(), zkFn(&ListRecorder::onClick), 200,
                             Color3B(100, 100, 100), false, false, true, 0, false);
    scene->addChild(selecting);
    host.tap(Vec2(450, 500));
    EXPECT_EQ(selecting->getSelectedItem(), 3);
    EXPECT_EQ(list->clicks, std::vector<int>{3});
}

TEST_F(ZKScrollLayerTest, AnItemDraggedOutLeavesTheListWhereItWas) {
    struct Case {
        const char* what;
        int hold;  // frames before the finger moves
        Vec2 by;
        bool allow;
        std::string drags;
        float page;
    };
    for (const Case& c :
         std::vector<Case>{{"held, then dragged up", 21, {0, 200}, true, "began 2;moving;ended 2;", 0},
                           {"swiped at once", 0, {-150, 0}, true, "", 1},
                           {"held, but the client refuses", 21, {-150, 0}, false, "began 2;", 1}}) {
        ZKHScrollLayer* layer = makeList<ZKHScrollLayer>(30, true, false, 100, true);
        layer->setOnDragBegan(nullptr, zkFn(&ListRecorder::onDragBegan));
        layer->setOnDragMoving(nullptr, zkFn(&ListRecorder::onDragMoving));
        layer->setOnDragEnded(nullptr, zkFn(&ListRecorder::onDragEnded));
        for (int i = 0; i < layer->getItemCount(); ++i) {
            ZKBase* item = layer->getItem(i)->getContentZKBase();
            item->setOnTouchAble(layer, zkFn(&ZKScrollLayer::onItemTouchAble));
            item->setOnMoving(layer, zkFn(&ZKScrollLayer::onItemMoving));
            item->setOnTouchEnded(layer, zkFn(&ZKScrollLayer::onItemTouchEnded));
            item->setMoveX(false);
            item->setMoveY(false);
        }
        list->drags.clear();
        list->allowDrag = c.allow;
        list->clicks.clear();
        host.touchDown(0, Vec2(350, 500));
        host.frames(c.hold + 1);
        for (int i = 1; i <= 10; ++i) {
            host.touchMove(0, Vec2(350, 500) + c.by * (i / 10.0f));
            host.frame();
            if (c.allow && c.hold > 0) {
                EXPECT_EQ(layer->getPositionX(), 0) << c.what;
            }
        }
        host.touchUp(0, Vec2(350, 500) + c.by);
        host.advance(0.5);
        EXPECT_EQ(list->drags, c.drags) << c.what;
        EXPECT_EQ(layer->getCurrentPage(), c.page) << c.what;
        EXPECT_FLOAT_EQ(layer->getPositionX(), -500 * c.page) << c.what;
        EXPECT_TRUE(list->clicks.empty()) << c.what;
        EXPECT_TRUE(layer->isMoveX() && !layer->isMoveY()) << c.what << ": the list follows the finger again";
        EXPECT_FALSE(layer->isItemDragging()) << c.what;
        layer->removeFromParent();
    }
}

TEST_F(ZKScrollLayerTest, APausedListIsNotSettledByTheReleaseAndResumesAfterATenthOfASecond) {
    // The decoration scene's hand-over: the thumbnail pauses the list and follows the finger.
    ZKHScrollLayer* layer = makeList<ZKHScrollLayer>(30, true);
    layer->showPage(1, false, false);
    list->pausing = layer;
    ZKBase* thumb = layer->getItem(7)->getContentZKBase();
    thumb->setMoveAble(true);
    thumb->setOnWillMoveTo(list.get(), zkFn(&ListRecorder::onThumbWillMove));
    thumb->setOnTouchEnded(list.get(), zkFn(&ListRecorder::onThumbEnded));
    const Vec2 start = thumb->nodeInstance()->getPosition();
    list->stops = 0;
    swipe(Vec2(350, 500), Vec2(0, 200), 10);
    EXPECT_TRUE(layer->isScrollPaused());
    EXPECT_EQ(thumb->nodeInstance()->getPosition(), start + Vec2(0, 200)) << "the thumbnail left the list";
    host.advance(0.05);
    EXPECT_TRUE(layer->isScrollPaused()) << "still paused right after the release";
    host.advance(0.1);
    EXPECT_FALSE(layer->isScrollPaused());
    EXPECT_TRUE(layer->isMoveX());
    EXPECT_EQ(layer->getPositionX(), -500);
    EXPECT_EQ(list->stops, 0) << "the release did not settle the list";
    // And it scrolls again.
    swipe(Vec2(400, 500), Vec2(-150, 0), 10);
    settle(layer);
    EXPECT_EQ(layer->getCurrentPage(), 2);
}

TEST_F(ZKScrollLayerTest, ScrollButtonsAndPageDotsFollowThePage) {
    ZKHScrollLayer* layer = makeList<ZKHScrollLayer>(30, true);
    layer->showScrollButton("left.png", "right.png", 1, nullptr, nullptr, 0, 0, 0, 0, nullptr, nullptr);
    ZKTrackBar* dots = ZKTrackBar::create();
    dots->setSpriteFile("dot.png", "dot_on.png", 1, 5);
    scene->addChild(dots);
    layer->setPageChangedTrackbar(dots);
    ZKSprite* left = layer->getScrollButtonLeft();
    ZKSprite* right = layer->getScrollButtonRight();
    ASSERT_TRUE(left && right);
    // Placed at the ends of the viewport, half a button in.
    EXPECT_EQ(left->getPosition(), Vec2(120, 500));
    EXPECT_EQ(right->getPosition(), Vec2(580, 500));
    EXPECT_EQ(dots->getCount(), 6);
    EXPECT_TRUE(dots->isVisible());

    auto state = [&] {
        return std::to_string(static_cast<int>(layer->getCurrentPage())) + (left->isVisible() ? " <" : " -") +
               (right->isVisible() ? "> dot " : "- dot ") + std::to_string(dots->getSelectedIndex());
    };
    EXPECT_EQ(state(), "0 -> dot 0");
    struct Case {
        const char* gesture;
        std::string state;
    };
    for (const Case& c : std::vector<Case>{{"right", "1 <> dot 1"},
                                           {"right", "2 <> dot 2"},
                                           {"swipe", "3 <> dot 3"},
                                           {"right", "4 <> dot 4"},
                                           {"right", "5 <- dot 5"},
                                           {"left", "4 <> dot 4"},
                                           {"first", "0 -> dot 0"},
                                           // With scrolling off both buttons show and page round.
                                           {"off", "0 <> dot 0"},
                                           {"left", "5 <> dot 5"},
                                           {"right", "0 <> dot 0"}}) {
        const std::string g = c.gesture;
        if (g == "right") host.tap(right->getPosition());
        if (g == "left") host.tap(left->getPosition());
        if (g == "swipe") swipe(Vec2(400, 500), Vec2(-150, 0), 10);
        if (g == "first") layer->showPage(0, false, true);
        if (g == "off") {
            layer->setIsPageScrollAni(false);
            layer->setScrollButtonVisible(true);
        }
        host.advance(0.4);
        EXPECT_EQ(state(), c.state) << "after " << g;
    }
    EXPECT_EQ(layer->getPositionX(), 0);
}

TEST_F(ZKScrollLayerTest, EmptyOddAndBrokenListsNeitherCrashNorMoveWrongly) {
    {  // An empty lazy list: nothing to load on any page.
        ZKHScrollLayer* layer = makeList<ZKHScrollLayer>(0, true, true);
        EXPECT_EQ(layer->getPageCount(), 0);
        layer->showNextPage();
        layer->lazyLoadPage(0, false);
        layer->showPageAndHideOther(0);
        host.advance(0.4);
        EXPECT_EQ(layer->getPositionX(), 0) << "shows the start of the content";
        EXPECT_EQ(layer->getCurrentPageFirstItem(), -1);
        layer->removeFromParent();
    }
    {  // One item: one page that never turns.
        ZKHScrollLayer* layer = makeList<ZKHScrollLayer>(1, true);
        swipe(Vec2(400, 500), Vec2(-150, 0), 10);
        settle(layer);
        EXPECT_EQ(layer->getCurrentPage(), 0);
        EXPECT_EQ(layer->getPositionX(), 0);
        layer->removeFromParent();
    }
    {  // A viewport of no width has no pages and puts every position on page 0.
        const Rect flat(100, 400, 0, 200);
        ZKHScrollLayer* layer = makeList<ZKHScrollLayer>(5, false, false, 100, false, &flat);
        EXPECT_EQ(layer->getPageCount(), 0);
        EXPECT_EQ(layer->getPageFromPosition(-300), 0);
        layer->removeFromParent();
    }
    {  // A release in the same millisecond as its touch, or with the clock set back, carries the
       // list forwards as if it took 1 ms.
        for (int64_t ms : {int64_t(0), int64_t(-5)}) {
            ZKHScrollLayer* layer = makeList<ZKHScrollLayer>(30, false);
            layer->setPositionX(-1000);
            layer->updateScrollPosition(-40, ms);
            settle(layer);
            EXPECT_EQ(layer->getPositionX(), -2500) << ms << " ms";
            layer->removeFromParent();
        }
    }
}

TEST_F(ZKScrollLayerTest, ScrollButtonsStayHeldAndGoWithTheirList) {
    ZKHScrollLayer* layer = makeList<ZKHScrollLayer>(30, true);
    layer->showScrollButton("left.png", "right.png", 1, "button", nullptr, 0, 0, 0, 0, nullptr, nullptr);
    RefPtr<ZKSprite> right(layer->getScrollButtonRight());
    layer->removeScrollButton();
    EXPECT_EQ(right->getParent(), nullptr);
    host.frame();  // the pool lets go of the buttons
    layer->setVisible(true);
    layer->showNextPage();
    host.advance(0.4);
    EXPECT_TRUE(right->isVisible()) << "the layer still updates the button it refers to";

    layer->showScrollButton("left.png", "right.png", 1, nullptr, nullptr, 0, 0, 0, 0, nullptr, nullptr);
    ZKSprite* left = layer->getScrollButtonLeft();
    ASSERT_EQ(left->getParent(), scene);
    RefPtr<ZKSprite> keep(left);
    layer->removeFromParent();
    host.frame();
    EXPECT_EQ(keep->getParent(), nullptr) << "a list that goes takes its buttons down";
}

TEST_F(ZKScrollLayerTest, SubNodesBecomeItemsButPlainNodesStayChildren) {
    ZKHScrollLayer* layer = ZKHScrollLayer::create();
    layer->setContentSize(Size(600, 200));
    layer->addChild(box(Vec2(350, 100), Size(100, 100)));
    layer->addChild(box(Vec2(100, 100), Size(100, 100)));
    Sprite* label = Sprite::create();
    label->setPosition(200, 100);
    layer->addChild(label);
    layer->initWithSubNodes(false);
    ASSERT_EQ(layer->getItemCount(), 2);
    // Ordered by x; slots meet halfway between the boxes (150 and 300: 225).
    EXPECT_EQ(layer->getItem(0)->getContentNode()->getPositionX(), 100);
    EXPECT_FLOAT_EQ(layer->getItem(0)->getWidth(), 225);
    EXPECT_FLOAT_EQ(layer->getItem(1)->getWidth(), 400 - 225);
    EXPECT_FLOAT_EQ(layer->getContentWidth(), 400);
    EXPECT_EQ(label->getParent(), layer);
    scene->addChild(layer);
    host.frame();

    // A column takes the topmost child first; its slots meet halfway between the boxes too.
    ZKVScrollLayer* column = ZKVScrollLayer::create();
    column->setContentSize(Size(200, 600));
    column->addChild(box(Vec2(100, 200), Size(100, 100)));
    column->addChild(box(Vec2(100, 500), Size(100, 100)));
    column->initWithSubNodes(true);
    ASSERT_EQ(column->getItemCount(), 2);
    EXPECT_EQ(column->getItem(0)->getContentNode()->getPositionY(), 500);
    EXPECT_FLOAT_EQ(column->getItem(0)->getHeight(), 600 - 350);
    EXPECT_FLOAT_EQ(column->getItem(1)->getHeight(), 350 - 150);
    EXPECT_FLOAT_EQ(column->getContentHeight(), 600 - 150);
    EXPECT_EQ(column->getPageCount(), 1);
}

}  // namespace

namespace {

/// 192 × 256 frames: the design at one quarter.
class ZKScrollLayerDrawing : public testing_host::PictureTest {
protected:
    ZKScrollLayerDrawing() : PictureTest(Size(192, 256)) {
        picture("red.png", 90, 90, {220, 40, 40, 255});
        picture("blue.png", 90, 90, {40, 40, 220, 255});
    }
    testing_gl::HeadlessFrame screen;
};

}  // namespace

TEST_F(ZKScrollLayerDrawing, FarIntoALongListTheItemsInViewDrawAndNothingOutsideTheViewport) {
    const Color4B white(255, 255, 255, 255), red(220, 40, 40, 255), blue(40, 40, 220, 255);
    struct Probe {
        Vec2 design;
        Color4B color;
    };
    struct Case {
        bool row;
        float position;  // half an item past item 1,500
        std::vector<Probe> probes;
    };
    // Even items are red, odd ones blue; items at either end of the viewport are cut in half.
    for (const Case& c : std::vector<Case>{{true,
                                            -150050,
                                            {{{110, 500}, red},
                                             {{200, 500}, blue},
                                             {{590, 500}, blue},
                                             {{90, 500}, white},
                                             {{610, 500}, white}}},
                                           {false,
                                            150050,
                                            {{{200, 690}, red},
                                             {{200, 600}, blue},
                                             {{200, 210}, blue},
                                             {{200, 720}, white},
                                             {{200, 190}, white}}}}) {
        scene->removeAllChildren();
        scene->addChild(LayerColor::create(white));
        ZKScrollLayer* layer =
            c.row ? static_cast<ZKScrollLayer*>(ZKHScrollLayer::create()) : ZKVScrollLayer::create();
        layer->pageMode = false;
        std::vector<std::string> files;
        for (int i = 0; i < 3000; ++i) files.push_back(i % 2 ? "blue.png" : "red.png");
        Array* items = ZKScrollItem::itemsSpriteWithFileVector(files, false, c.row ? 0 : COLUMN.getMidX(),
                                                               c.row ? ROW.getMidY() : 0, 1,
                                                               c.row ? 100 : 200, c.row ? 200 : 100);
        layer->initWithItems(items, c.row ? ROW : COLUMN, nullptr, false, nullptr, nullptr, 255,
                             Color3B::white(), false, false, true, 0, false);
        scene->addChild(layer);
        host.frame();
        // An item brought to the front among its siblings is still drawn in its place.
        if (c.row) layer->getItem(1501)->getContentNode()->setZOrder(5);
        if (c.row) {
            layer->setPositionX(c.position);
        } else {
            layer->setPositionY(c.position);
        }
        host.frame();
        RefPtr<Image> shot = screen.capture();
        for (const Probe& p : c.probes)
            EXPECT_EQ(shot->getPixel(int(p.design.x / 4), 255 - int(p.design.y / 4)), p.color)
                << (c.row ? "row " : "column ") << p.design.x << ", " << p.design.y;
    }
}
