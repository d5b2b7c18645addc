#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/base/Values.h"
#include "framework/nodes/ZKLayer.h"
#include "framework/widgets/ZKScrollItem.h"

namespace engine {
class FiniteTimeAction;
class LayerGradient;
}  // namespace engine
class ZKSprite;
class ZKTrackBar;

/// onPageChange(node, new page, old page).
using ZKPageChangeFn = void (engine::Ref::*)(engine::Node* node, int newPage, int oldPage);

template <class T>
ZKPageChangeFn zkFn(void (T::*fn)(engine::Node*, int, int)) {
    return static_cast<ZKPageChangeFn>(fn);
}

/// A list of items in one row (ZKHScrollLayer) or column (ZKVScrollLayer), clipped to a viewport
/// and scrolled by dragging the layer itself along its axis. It snaps to whole pages (page mode)
/// or scrolls freely with inertia, with elastic edges either way. Rectangles are in the parent's
/// space; the position is the layer's coordinate along the axis. Every callback is a member
/// function of one shared target.
class ZKScrollLayer : public ZKLayer {
public:
    static constexpr int SCROLL_BUTTON_LEFT_TAG = -10001;
    static constexpr int SCROLL_BUTTON_RIGHT_TAG = -10002;
    static constexpr int ITEM_WAIT_ACTION_TAG = 19123;

    ~ZKScrollLayer() override;

    // ---- Layout
    /// Lays the items out from the start of the scroll rectangle, replacing every child. A null
    /// touch rectangle means the scroll rectangle; the target is stored even when null.
    void initWithItems(engine::Array* items, const engine::Rect& scrollRect, const engine::Rect* touchRect,
                       bool lazyLoad, engine::Ref* target, ZKNodeDataFn onClick, uint8_t effectOpacity,
                       const engine::Color3B& effectColor, bool clickable, bool itemTouchRect, bool clip,
                       float spacing, bool itemDragOut);
    /// Makes the layer's ZKSprite and ZKLayer children the items, slots taken from their boxes.
    /// Other children stay plain children.
    void initWithSubNodes(bool clip);
    void refreshScrollContent();
    void setScrollContentLength(float length);
    void setScrollRect(const engine::Rect& rect);
    const engine::Rect& getScrollRect() const { return m_scrollRect; }
    void setTouchRect(const engine::Rect& rect);
    const engine::Rect& getTouchRect() const { return m_touchRect; }
    float getContentWidth() const { return m_contentWidth; }
    float getContentHeight() const { return m_contentHeight; }
    const engine::Vec2& getOriginPosition() const { return m_originPosition; }
    void setOriginPosition(const engine::Vec2& origin) { m_originPosition = origin; }
    float getItemSpacing() const { return m_itemSpacing; }

    // ---- Pages and position
    void showPage(float page, bool asyncLoad, bool animate);
    void showPrevPage();
    void showNextPage();
    void showCurrPage(bool animate);
    void showLast(bool asyncLoad, bool animate);
    void showPageAndHideOther(float page);
    void loadFirstPageOnce(bool asyncLoad, bool animate);
    void setFirstPageLoaded(bool loaded) { m_firstPageLoaded = loaded; }
    bool isFirstPageLoaded() const { return m_firstPageLoaded; }
    /// The page last shown in page mode; otherwise the fractional page at the position.
    float getCurrentPage();
    float getPageCount() const { return m_pageCount; }
    int getCurrentPageFirstItem();
    /// The items of a page and the offset that shows it; first stays −1 (offset untouched) when no
    /// item begins on that page.
    virtual void getPageItems(float page, int* first, int* last, float* offset);
    void lazyLoadPage(float page, bool async);
    float getMinPosition();
    float getMaxPosition();
    float getPageFromPosition(float position);
    /// The release: page snap, inertia or bounce back. (0, 0) settles a layer moved by hand.
    void updateScrollPosition(float distance, int64_t durationMs);
    void setLimitScroll(bool on, float beyondMax, float beyondMin);
    bool isLimitScroll() const { return m_limitScroll; }
    void pauseScroll();
    /// Takes effect 0.1 s later, so the release of the touch that paused does not settle.
    void resumeScroll();
    bool isScrollPaused() const { return m_scrollPaused; }
    void setIsPageScrollAni(bool on);
    bool getIsPageScrollAni() const { return m_isPageScrollAni; }
    void setLoopPage(bool on) { m_loopPage = on; }
    bool isLoopPage() const { return m_loopPage; }
    bool isLazyLoad() const { return m_lazyLoad; }
    bool isItemDragOut() const { return m_itemDragOut; }
    bool isItemDragging() const { return m_itemDragging; }
    virtual bool isHScrollbox() = 0;
    virtual float getItemScrollPosition(int index) = 0;

    // ---- Items and selection
    engine::Array* getItems() const { return m_items.get(); }
    /// No bounds check within the list; null before the list is filled.
    ZKScrollItem* getItem(int index) const;
    int getItemCount() const;
    /// An index outside the list is stored but selects nothing.
    void setSelectedItem(int index);
    int getSelectedItem() const { return m_selectedItem; }
    int getPreSelectedItem() const { return m_preSelectedItem; }
    /// Copied; handed to every item by the next initWithItems.
    void setSpriteItemSelectedSuffix(const char* suffix, const char* value);

    // ---- Callbacks: a non-null target becomes the target of all of them; the function always replaces.
    void setOnClick(engine::Ref* target, ZKNodeDataFn fn);
    void setOnPageChange(engine::Ref* target, ZKPageChangeFn fn);
    void setOnDragBegan(engine::Ref* target, ZKNodeDataBoolFn fn);
    void setOnDragMoving(engine::Ref* target, ZKNodeDataFn fn);
    void setOnDragEnded(engine::Ref* target, ZKNodeDataFn fn);
    void setOnScrollStoped(engine::Ref* target, ZKNodeFn fn);
    engine::Ref* getScrollCallbackTarget() const { return m_scrollTarget; }
    virtual void doEventScrollStoped(engine::Node* node);
    void onScrollActionEndCallback();

    // ---- Scroll buttons and page dots
    /// A button given at (0, 0) is placed at its end of the scroll rectangle. A null parent means the
    /// layer's parent.
    void showScrollButton(const char* leftFile, const char* rightFile, float scale, const char* effectKey,
                          engine::Node* parent, float leftX, float leftY, float rightX, float rightY,
                          engine::Ref* target, ZKNodeDataFn fn);
    void removeScrollButton();
    void setScrollButtonVisible(bool visible);
    ZKSprite* getScrollButtonLeft() const { return m_scrollButtonLeft.get(); }
    ZKSprite* getScrollButtonRight() const { return m_scrollButtonRight.get(); }
    void onScrollButtonClick(engine::Node* node, void* touch);
    void setPageChangedTrackbar(ZKTrackBar* trackBar);
    ZKTrackBar* getPageChangedTrackbar() const { return m_trackBar.get(); }

    // ---- Background and fading
    /// Scrolls with the content.
    void setBackground(ZKBase* node, float x, float y);
    ZKBase* getBackground() const { return m_background; }
    void setBackgroundGradientColor(const engine::Color4B& start, const engine::Color4B& end,
                                    const engine::Vec2& vector);
    void setBackgroundColor(const engine::Color4B& color);
    engine::LayerGradient* getBackgroundColorLayer() const { return m_backgroundColorLayer.get(); }
    using ZKLayer::runActionFadeIn;
    using ZKLayer::runActionFadeOut;
    virtual void runActionFadeIn(float duration, float delay, bool flag);
    virtual void runActionFadeOut(float duration, float delay);

    // ---- Item handlers: clicks, and dragging items out (wired by a client to each item)
    void onItemClick(engine::Node* node, void* touch);
    void onItemTouchAble(engine::Node* node, void* touch);
    void onItemMoving(engine::Node* node, void* event);
    void onItemTouchEnded(engine::Node* node, void* event);
    void onItemWaitingDragEnded(engine::Node* node, void* touch);
    void doItemDragBegan(engine::Node* node, void* touch);
    void doItemDragEnd(engine::Node* node, void* event);

    /// Release snaps to whole pages.
    bool pageMode = true;
    /// A click on an item also selects it.
    bool selectOnClick = false;

    // ---- ZKBase and node
    void doEventTouchAble(engine::Node* node, void* data) override;
    bool doEventBeforeMoving(engine::Node* node, void* data) override;
    bool doEventWillMoveTo(engine::Node* node, void* data) override;
    void doEventMoving(engine::Node* node, void* data) override;
    void doEventMoveEnded(engine::Node* node, void* data) override;
    bool containsTouchLocation(engine::Touch* touch) override;
    void setVisible(bool visible) override;
    void onEnter() override;
    void onExit() override;
    /// Items far outside the viewport of a clipped list are left out of the drawing.
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld) override;
    void addChild(engine::Node* child, int zOrder, int tag) override;
    using ZKLayer::addChild;
    void removeChild(engine::Node* child, bool cleanup = true) override;
    void removeAllChildren(bool cleanup = true) override;
    void reorderChild(engine::Node* child, int zOrder) override;

protected:
    ZKScrollLayer();

private:
    float axisPosition() const;
    void setAxisPosition(float position);
    float viewportExtent() const;
    float contentExtent() const;
    float itemExtent(int index) const;
    /// The position that shows the start of the content.
    float startPosition();
    void computePageCount();
    void restoreAxisMove();
    void updateScrollButtons(float position);
    ZKSprite* createScrollButton(const char* file, engine::Node* parent, float x, float y, float scale);
    void createBGLayerColor(const engine::Color4B& start, const engine::Color4B& end,
                            const engine::Vec2& vector);
    void runScrollAction(engine::FiniteTimeAction* move);
    void onResumeScroll(float dt);
    void clearItems();

    engine::RefPtr<engine::Array> m_items;
    // Each item's slot along the axis in the layer's own space (low, high), in item order.
    std::vector<std::pair<float, float>> m_slots;
    // What the drawing walks instead of every child; rebuilt when the children or the items in view change.
    void indexChildren();
    void buildDrawList(int firstShown, int lastShown);
    std::vector<engine::Node*> m_drawList;
    std::vector<int> m_itemOfChild;    // per child, in child order: its item index, or −1
    std::vector<int> m_childOfItem;    // per item: its child position, or −1
    std::vector<int> m_otherChildren;  // child positions of the children that are not items
    bool m_itemsInChildOrder = false;  // item i + 1 comes after item i among the children
    bool m_childrenDirty = true;
    int m_drawnFirst = -1, m_drawnLast = -2;
    engine::Rect m_scrollRect;
    engine::Rect m_touchRect;
    float m_contentWidth = 0, m_contentHeight = 0;
    float m_pageCount = 0;
    float m_currentPage = 0, m_previousPage = 0;
    int m_selectedItem = -1;
    int m_preSelectedItem = -2;
    float m_itemSpacing = 0;
    engine::Vec2 m_originPosition;
    engine::Vec2 m_lastTouchPoint;
    bool m_isPageScrollAni = true;
    bool m_loopPage = false;
    bool m_lazyLoad = false;
    bool m_itemDragOut = false;
    bool m_itemDragging = false;
    bool m_limitScroll = false;
    bool m_scrollPaused = false;
    bool m_firstPageLoaded = false;
    bool m_hasSuffixPair = false;
    std::string m_selectedSuffix, m_selectedSuffixValue;

    engine::RefPtr<ZKSprite> m_scrollButtonLeft, m_scrollButtonRight;
    std::string m_scrollButtonEffect;
    engine::RefPtr<ZKTrackBar> m_trackBar;
    ZKBase* m_background = nullptr;
    engine::RefPtr<engine::Node> m_backgroundNode;
    engine::RefPtr<engine::LayerGradient> m_backgroundColorLayer;

    engine::Ref* m_scrollTarget = nullptr;
    ZKNodeDataFn m_onClick = nullptr;
    ZKPageChangeFn m_onPageChange = nullptr;
    ZKNodeDataBoolFn m_onDragBegan = nullptr;
    ZKNodeDataFn m_onDragMoving = nullptr;
    ZKNodeDataFn m_onDragEnded = nullptr;
    ZKNodeFn m_onScrollStoped = nullptr;
    ZKNodeDataFn m_onScrollButton = nullptr;
};
