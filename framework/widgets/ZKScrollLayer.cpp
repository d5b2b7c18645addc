/*
 * Lays items out in a row or column and scrolls them by moving the whole layer along one axis.
 * initWithItems or initWithSubNodes builds the items, slots and content length, from which the
 * position limits and page count follow. A drag runs through doEventTouchAble, doEventWillMoveTo
 * and doEventMoveEnded, and the release ends in updateScrollPosition, which flips a page, glides
 * on or returns to a limit. The final position also steers lazy loading and the scroll buttons.
 * With a clip area, visit draws from a shortened child list.
 */
#include "framework/widgets/ZKScrollLayer.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstants.h"
#include "engine/actions/ActionTransform.h"
#include "engine/actions/DelayTime.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/input/Touch.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/utils/ZKUtils.h"
#include "framework/widgets/ZKTrackBar.h"

using namespace engine;

namespace {
constexpr float PAGE_MOVE_TIME = 0.3f;
// In page mode a drag must be longer than this to turn the page; a shorter one returns to the
// current page.
constexpr float PAGE_FLIP_DISTANCE = 100;
constexpr float BOUNCE_BACK_TIME = 0.2f;
// A release glides on only if the touch was shorter than this and also moved farther than
// INERTIA_MIN_DISTANCE.
constexpr int64_t INERTIA_MAX_MS = 300;
constexpr float INERTIA_MIN_DISTANCE = 30;
constexpr float INERTIA_TIME = 0.3f;
constexpr float OVERSHOOT = 50;
constexpr float OVERSHOOT_TIME = 0.1f;
// Distance beyond a limit at which the layer follows the finger at half speed.
constexpr float RUBBER_BAND = 50;
constexpr float DRAG_OUT_WAIT = 0.3f;
constexpr float DRAG_OUT_SCROLL_DISTANCE = 10;
constexpr float RESUME_DELAY = 0.1f;
// Shared by all scroll moves, so that a new one can find and stop its predecessor without touching
// other actions.
constexpr int SCROLL_ACTION_TAG = 19124;
constexpr int BUTTON_Z_ORDER = 9999;
constexpr int BACKGROUND_Z_ORDER = -1000;
// Below BACKGROUND_Z_ORDER, which puts the gradient behind a background node.
constexpr int BACKGROUND_COLOR_Z_ORDER = -999999;
}  // namespace

ZKScrollLayer::ZKScrollLayer() {
    setMoveAble(true);
    setMoveEffect(false);
    setClickAble(false);
    setSwallowTouches(true);
}

ZKScrollLayer::~ZKScrollLayer() {
    // Buttons can live in another parent: they must not call back into a layer that is gone.
    for (RefPtr<ZKSprite>* button : {&m_scrollButtonLeft, &m_scrollButtonRight}) {
        if (!*button) continue;
        (*button)->setOnClick(nullptr, nullptr);
        // A parent being destroyed (count 0) is letting go of its children itself.
        Node* parent = (*button)->getParent();
        if (parent && parent->getReferenceCount() > 0) (*button)->removeFromParent();
        button->reset();
    }
}

// ---- axis helpers

float ZKScrollLayer::axisPosition() const {
    // The cast is needed because isHScrollbox is not a const method; the same holds for the other
    // const helpers below.
    return const_cast<ZKScrollLayer*>(this)->isHScrollbox() ? getPositionX() : getPositionY();
}

void ZKScrollLayer::setAxisPosition(float position) {
    if (isHScrollbox()) {
        setPositionX(position);
    } else {
        setPositionY(position);
    }
}

float ZKScrollLayer::viewportExtent() const {
    return const_cast<ZKScrollLayer*>(this)->isHScrollbox() ? m_scrollRect.size.width
                                                            : m_scrollRect.size.height;
}

float ZKScrollLayer::contentExtent() const {
    return const_cast<ZKScrollLayer*>(this)->isHScrollbox() ? m_contentWidth : m_contentHeight;
}

float ZKScrollLayer::itemExtent(int index) const {
    ZKScrollItem* item = getItem(index);
    return const_cast<ZKScrollLayer*>(this)->isHScrollbox() ? item->getWidth() : item->getHeight();
}

// Later items come into view as a row moves left and a column moves up, so the content's start is
// the highest position of a row but the lowest of a column.
float ZKScrollLayer::startPosition() { return isHScrollbox() ? getMaxPosition() : getMinPosition(); }

// For a row with origin 0, content 900 and viewport 300 this gives -600. Content shorter than the
// viewport gives the origin, which leaves no room to scroll.
float ZKScrollLayer::getMinPosition() {
    if (isHScrollbox())
        return std::min(m_originPosition.x, m_originPosition.x - (m_contentWidth - m_scrollRect.size.width));
    return m_originPosition.y;
}

// The mirror image for a column: the same numbers give the range from 0 to 600.
float ZKScrollLayer::getMaxPosition() {
    if (isHScrollbox()) return m_originPosition.x;
    return std::max(m_originPosition.y, m_originPosition.y + m_contentHeight - m_scrollRect.size.height);
}

float ZKScrollLayer::getPageFromPosition(float position) {
    float viewport = viewportExtent();
    if (viewport <= 0) return 0;
    // The page can be a fraction: at -450 from the origin with a viewport of 300 a row is on page
    // 1.5. Before the start of the content it is negative, which lazyLoadPage accepts; only the
    // upper end is limited.
    float page = isHScrollbox() ? (m_originPosition.x - position) / viewport
                                : (position - m_originPosition.y) / viewport;
    if (page >= m_pageCount) page = m_pageCount - 1;
    return page;
}

void ZKScrollLayer::computePageCount() {
    float viewport = viewportExtent(), content = contentExtent();
    if (viewport <= 0 || content <= 0) {
        m_pageCount = 0;
        return;
    }
    // Content 1216 in a viewport of 400 gives 3.04 and thus 3 pages, while 1240 gives 3.1 and thus
    // 4. The spacing after the last item is part of the content length.
    float ratio = content / viewport;
    float whole = std::floor(ratio);
    // A remainder of at most 5 % of a page makes no page of its own.
    m_pageCount = whole + (ratio - whole > 0.05f ? 1 : 0);
}

// ---- layout

void ZKScrollLayer::clearItems() {
    m_items.reset();
    m_slots.clear();
    removeAllChildren(true);
    // The background node and the gradient were children too and have just been removed. Both have
    // to be set again after initWithItems.
    m_background = nullptr;
    m_backgroundNode.reset();
    m_backgroundColorLayer.reset();
}

void ZKScrollLayer::initWithItems(Array* items, const Rect& scrollRect, const Rect* touchRect, bool lazyLoad,
                                  Ref* target, ZKNodeDataFn onClick, uint8_t effectOpacity,
                                  const Color3B& effectColor, bool clickable, bool itemTouchRect, bool clip,
                                  float spacing, bool itemDragOut) {
    const bool horizontal = isHScrollbox();
    m_scrollRect = scrollRect;
    m_touchRect = touchRect ? *touchRect : scrollRect;
    m_lazyLoad = lazyLoad;
    m_scrollTarget = target;
    m_onClick = onClick;
    // Both values lie below the valid indices, so the first setSelectedItem call finds no item to
    // deselect.
    m_preSelectedItem = -2;
    m_selectedItem = -1;
    setCustomizeTouchRect(m_touchRect, true);
    m_itemDragOut = itemDragOut;
    m_itemSpacing = std::max(spacing, 0.0f);

    const bool noEffect = effectOpacity == 255 && effectColor == Color3B::white();
    // Selection happens in onItemClick, so it needs clickable items whatever the caller asked for.
    if (selectOnClick) clickable = true;

    clearItems();
    m_currentPage = m_previousPage = 0;
    // A new list has to show its first page again, which happens in onEnter or through a
    // loadFirstPageOnce call.
    m_firstPageLoaded = false;
    if (!items) {
        // An empty layer has no content and no pages left over from before.
        if (horizontal)
            m_contentWidth = 0;
        else
            m_contentHeight = 0;
        m_pageCount = 0;
        return;
    }
    if (clip) setClipArea(m_scrollRect, true);

    // Start edge of the next slot. It runs right from the left edge of the scroll rectangle, or
    // down from its top edge: with y 100, height 300 and an item height of 80 the first slot of a
    // column is 320 to 400.
    float cursor;
    if (horizontal) {
        m_contentWidth = 0;
        m_contentHeight = m_scrollRect.size.height;
        cursor = m_scrollRect.origin.x;
    } else {
        m_contentWidth = m_scrollRect.size.width;
        m_contentHeight = 0;
        cursor = m_scrollRect.origin.y + m_scrollRect.size.height;
    }

    int index = 0;
    for (Ref* object : *items) {
        auto* item = static_cast<ZKScrollItem*>(object);
        const int i = index++;
        ZKBase* content = item->getContentZKBase();
        if (!content) {
            // Keeps the item's slot so that indices still match the array.
            float extent = (horizontal ? item->getWidth() : item->getHeight()) + m_itemSpacing;
            m_slots.emplace_back(horizontal ? cursor : cursor - extent,
                                 horizontal ? cursor + extent : cursor);
            cursor += horizontal ? extent : -extent;
            (horizontal ? m_contentWidth : m_contentHeight) += extent;
            continue;
        }
        Node* node = content->nodeInstance();
        // onItemClick reads the tag back as the item index, so it must match the place in the
        // array.
        node->setTag(i);
        float a = 0, b = 0;
        if (horizontal) {
            // With spacing the anchor moves to the left edge and the node sits right on the
            // cursor. Without spacing the anchor is kept and made up for: width 100 and anchor 0.5
            // put the node at cursor + 50.
            if (m_itemSpacing > 0) {
                node->setAnchorPoint(Vec2(0, node->getAnchorPoint().y));
            } else {
                a = item->getWidth() * node->getAnchorPoint().x;
            }
            node->setPosition(cursor + a, node->getPositionY());
            m_slots.emplace_back(cursor, cursor + item->getWidth());
            cursor += item->getWidth() + m_itemSpacing;
            m_contentWidth += item->getWidth() + m_itemSpacing;
        } else {
            // The column counterpart: with spacing the anchor is the top edge and b becomes 0.
            // Otherwise a height of 80 with anchor 0.5 puts the node 40 below the cursor.
            if (m_itemSpacing > 0) node->setAnchorPoint(Vec2(node->getAnchorPoint().x, 1));
            b = item->getHeight() * (1 - node->getAnchorPoint().y);
            node->setPosition(node->getPositionX(), cursor - b);
            m_slots.emplace_back(cursor - item->getHeight(), cursor);
            cursor -= item->getHeight() + m_itemSpacing;
            m_contentHeight += item->getHeight() + m_itemSpacing;
        }
        content->setClickAble(clickable);
        content->setSwallowTouches(false);
        // Items see a touch before the layer, and both get it.
        content->setTouchPriority(getTouchPriority() - 1);
        // Full opacity and white would change nothing on a press, so the effect is turned off
        // instead of being set.
        if (noEffect) {
            content->noClickMoveEffect();
        } else {
            content->setEffectOpacity(effectOpacity);
            content->setEffectColor(effectColor);
        }
        if (m_hasSuffixPair)
            content->setSelectedSpriteSuffix(m_selectedSuffix.c_str(), m_selectedSuffixValue.c_str(), false);
        if (itemTouchRect && content->getZKInstanceType() == ZKInstanceTypeLayer) {
            // The item reacts only inside its own slot of the touch area.
            if (horizontal) {
                // The rectangle is relative to the node's position: -a leads back to the left edge
                // of the slot, and subtracting the node's y does the same for the touch area.
                content->setCustomizeTouchRect(Rect(-a, m_touchRect.origin.y - node->getPositionY(),
                                                    item->getWidth(), m_touchRect.size.height),
                                               true);
            } else {
                content->setCustomizeTouchRect(Rect(m_touchRect.origin.x - node->getPositionX(), -b,
                                                    m_touchRect.size.width, item->getHeight()),
                                               true);
            }
        }
        // The qualified name bypasses virtual dispatch, so the handler goes to the item itself
        // even if its class has a setOnClick of its own.
        if (clickable) content->ZKBase::setOnClick(this, zkFn(&ZKScrollLayer::onItemClick));
        addChild2(content);
    }
    // Items, slots and children agree from here on. visit compares the number of slots with the
    // number of items before it uses them.
    m_items = items;
    m_childrenDirty = true;
    computePageCount();
}

void ZKScrollLayer::initWithSubNodes(bool clip) {
    const bool horizontal = isHScrollbox();
    // Takes over children that are already placed and does not move them; only their slots and
    // sizes are worked out. The layer's own bounding box becomes the viewport.
    m_scrollRect = getBoundingBox();
    if (clip) setClipArea(m_scrollRect, true);
    m_touchRect = m_scrollRect;
    setCustomizeTouchRect(m_touchRect, true);
    m_preSelectedItem = -2;
    m_selectedItem = -1;
    m_items = Array::create();
    m_slots.clear();

    // Only ZKSprite and ZKLayer children can be items; labels and the like stay plain children.
    std::vector<Node*> children;
    for (Node* child : getChildren())
        if (ZKBase::convertToZKBase(child) && child != m_backgroundNode.get()) children.push_back(child);
    if (horizontal) {
        std::stable_sort(children.begin(), children.end(),
                         [](Node* a, Node* b) { return a->getPositionX() < b->getPositionX(); });
    } else {
        std::stable_sort(children.begin(), children.end(),
                         [](Node* a, Node* b) { return a->getPositionY() < b->getPositionY(); });
        // Gives top to bottom. Children at equal y are turned round as well, so of those the later
        // child comes first.
        std::reverse(children.begin(), children.end());
    }

    const Size& size = getContentSize();
    // Start values for the search below: a row looks for the largest right edge, a column for the
    // smallest bottom edge.
    float farEdge = horizontal ? 0 : 99999;
    const size_t count = children.size();
    for (size_t i = 0; i < count; ++i) {
        Rect box = children[i]->getBoundingBox();
        float width, height;
        if (horizontal) {
            // Neighbours share the gap between them: boxes from 0 to 100 and from 140 to 240 meet
            // at 120. The first slot starts at 0 and the last ends at its own box.
            float start = i == 0 ? 0 : (children[i - 1]->getBoundingBox().getMaxX() + box.getMinX()) / 2;
            float end = i + 1 == count ? box.getMaxX()
                                       : (box.getMaxX() + children[i + 1]->getBoundingBox().getMinX()) / 2;
            // Item sizes carry the layer's scale because scroll positions are in the parent's
            // space. The slots stay unscaled, since visit compares them in the layer's own space.
            width = (end - start) * getScaleX();
            height = size.height * getScaleY();
            m_slots.emplace_back(start, end);
            farEdge = std::max(farEdge, box.getMaxX());
        } else {
            // The first slot of a column reaches up to the top of the content size, and the others
            // begin halfway to the child above.
            float top =
                i == 0 ? size.height : (children[i - 1]->getBoundingBox().getMinY() + box.getMaxY()) / 2;
            float bottom = i + 1 == count ? box.getMinY()
                                          : (box.getMinY() + children[i + 1]->getBoundingBox().getMaxY()) / 2;
            height = (top - bottom) * getScaleY();
            width = size.width * getScaleX();
            m_slots.emplace_back(bottom, top);
            farEdge = std::min(farEdge, box.getMinY());
        }
        children[i]->setTag(static_cast<int>(i));
        m_items->addObject(ZKScrollItem::create(ZKBase::convertToZKBase(children[i]), width, height));
    }

    if (horizontal) {
        m_contentWidth = farEdge * getScaleX();
        m_contentHeight = m_scrollRect.size.height;
        // The present position becomes the start of the scroll range, so the layer has to be
        // placed before this method is called.
        m_originPosition.x = getPositionX();
    } else {
        m_contentWidth = m_scrollRect.size.width;
        // Measured from the top of the viewport down to the lowest edge: height 300 and a lowest
        // edge of -200 at scale 1 give 500.
        m_contentHeight = m_scrollRect.size.height - farEdge * getScaleY();
        m_originPosition.y = getPositionY();
    }
    m_childrenDirty = true;
    computePageCount();
    m_currentPage = m_previousPage = 0;
    m_firstPageLoaded = false;
}

void ZKScrollLayer::refreshScrollContent() {
    float length = 0;
    // Sums the item lengths afresh after they have been changed. The nodes themselves are not
    // moved.
    for (int i = 0, n = getItemCount(); i < n; ++i) length += itemExtent(i) + m_itemSpacing;
    setScrollContentLength(length);
    // A distance of 0 cannot start a glide. In free mode the call only brings back a position that
    // is now outside the limits, and in page mode it shows the current page.
    updateScrollPosition(0, 0);
}

void ZKScrollLayer::setScrollContentLength(float length) {
    if (isHScrollbox()) {
        m_contentWidth = length;
    } else {
        m_contentHeight = length;
    }
}

void ZKScrollLayer::setScrollRect(const Rect& rect) {
    m_scrollRect = rect;
    setClipArea(rect, true);
    updateScrollPosition(0, 0);
}

void ZKScrollLayer::setTouchRect(const Rect& rect) {
    m_touchRect = rect;
    setCustomizeTouchRect(rect, true);
}

// ---- pages

void ZKScrollLayer::getPageItems(float page, int* first, int* last, float* offset) {
    const bool horizontal = isHScrollbox();
    const float viewport = viewportExtent();
    const int count = getItemCount();
    // run adds up the items alone, while total includes the spacing. The first item is found with
    // run, the last item and the offset with total.
    float run = 0, total = 0;
    int firstItem = -1, lastItem = count - 1;
    for (int i = 0; i < count; ++i) {
        float extent = itemExtent(i);
        total += extent + m_itemSpacing;
        run += extent;
        // A cut item belongs to the page that has more than half of it. With widths of 130 and a
        // viewport of 300, item 2 ends at 390, 90 past the start of page 1, and 90 is more than
        // 65, so it comes first there.
        if (firstItem == -1 && run - viewport * page > extent * 0.5f) {
            firstItem = i;
            float start = total - extent - m_itemSpacing;
            // The sign convention follows the axis: showPage negates the offset of a row and uses
            // that of a column as it is. Without a first item the caller's value is left
            // untouched.
            if (offset) *offset = horizontal ? start - m_originPosition.x : start + m_originPosition.y;
        }
        // The tolerance of 1 absorbs rounding in the sums, which could otherwise draw in one more
        // item. If the content ends sooner, the last item of the list stands.
        if (total >= viewport * (page + 1) - 1) {
            lastItem = i;
            break;
        }
    }
    if (first) *first = firstItem;
    if (last) *last = lastItem;
}

void ZKScrollLayer::showPage(float page, bool asyncLoad, bool animate) {
    // With 3 pages, page -1 becomes 2 and page 3 becomes 0 when wrapping; otherwise they stop at 0
    // and 2. Turning the page animation off also turns wrapping on.
    const bool wrap = m_loopPage || !m_isPageScrollAni;
    if (page < 0) {
        page = wrap ? m_pageCount - 1 : 0;
    } else if (page >= m_pageCount) {
        page = wrap ? 0 : m_pageCount - 1;
    }
    m_currentPage = page;
    int first = -1;
    float offset = 0;
    getPageItems(page, &first, nullptr, &offset);
    // Done before the move starts, so that the pictures can be on their way while the page slides
    // in.
    if (m_lazyLoad) lazyLoadPage(page, asyncLoad);

    // With no item on the page (an empty list) the start of the content is shown.
    float target = first < 0 ? startPosition() : (isHScrollbox() ? -offset : offset);
    if (m_isPageScrollAni && animate) {
        Vec2 to = isHScrollbox() ? Vec2(target, getPositionY()) : Vec2(getPositionX(), target);
        runScrollAction(MoveTo::create(PAGE_MOVE_TIME, to));
    } else {
        // A move still running would carry the layer away from the position set next. No action
        // ends in this branch, so the stop is reported directly.
        stopActionByTag(SCROLL_ACTION_TAG);
        setAxisPosition(target);
        doEventScrollStoped(this);
    }
    // The buttons are not children of the layer, so they would appear beside a hidden list without
    // this check.
    if (isVisible()) updateScrollButtons(target);

    // Both pages start at 0, so the first display of page 0 counts as no change and calls nobody.
    if (m_currentPage != m_previousPage) {
        int now = static_cast<int>(m_currentPage), before = static_cast<int>(m_previousPage);
        if (m_trackBar) m_trackBar->setSelectIndex(now);
        if (m_onPageChange && m_scrollTarget) (m_scrollTarget->*m_onPageChange)(this, now, before);
    }
    m_previousPage = m_currentPage;
    m_firstPageLoaded = true;
}

// Going below the first or past the last page is allowed here: showPage wraps or limits the
// number.
void ZKScrollLayer::showPrevPage() { showPage(m_currentPage - 1, true, true); }
void ZKScrollLayer::showNextPage() { showPage(m_currentPage + 1, true, true); }
void ZKScrollLayer::showCurrPage(bool animate) { showPage(m_currentPage, true, animate); }

void ZKScrollLayer::showLast(bool asyncLoad, bool animate) {
    if (pageMode) return showPage(m_pageCount - 1, asyncLoad, animate);
    // The end of the content is the lowest position of a row and the highest of a column. In this
    // free mode neither argument is used.
    setAxisPosition(isHScrollbox() ? getMinPosition() : getMaxPosition());
    updateScrollPosition(0, 0);
}

void ZKScrollLayer::showPageAndHideOther(float page) {
    showPage(page, m_lazyLoad, false);
    int first = -1, last = -1;
    // Asks for m_currentPage because showPage may have wrapped or limited the number passed in.
    getPageItems(m_currentPage, &first, &last, nullptr);
    // Also hides the neighbouring pages that lazy loading has just shown. In this class only
    // lazyLoadPage makes items visible again.
    for (int i = 0, n = getItemCount(); i < n; ++i)
        if (first < 0 || i < first || i > last)
            if (Node* node = getItem(i)->getContentNode()) node->setVisible(false);
}

void ZKScrollLayer::loadFirstPageOnce(bool asyncLoad, bool animate) {
    if (!m_firstPageLoaded) showPage(m_currentPage, asyncLoad, animate);
}

float ZKScrollLayer::getCurrentPage() {
    // In free mode the stored page is not kept up to date, so the page comes from the position and
    // may be a fraction.
    return pageMode ? m_currentPage : getPageFromPosition(axisPosition());
}

int ZKScrollLayer::getCurrentPageFirstItem() {
    int first = -1;
    getPageItems(getCurrentPage(), &first, nullptr, nullptr);
    return first;
}

void ZKScrollLayer::lazyLoadPage(float page, bool async) {
    int first = -1, last = -1, ignored = -1;
    // Covers one page on either side, so a small scroll meets loaded pictures: for page 2 of 5 the
    // items run from the start of page 1 to the end of page 3. At either end the page itself
    // stands in for the missing neighbour.
    getPageItems(page <= 0 ? page : page - 1, &first, &ignored, nullptr);
    getPageItems(page >= m_pageCount - 1 ? page : page + 1, &ignored, &last, nullptr);
    for (int i = 0, n = getItemCount(); i < n; ++i) {
        ZKScrollItem* item = getItem(i);
        Node* node = item->getContentNode();
        if (!node) continue;
        // Without a first item (an empty list, a page past the content) nothing is loaded.
        if (first >= 0 && i >= first && i <= last) {
            item->getContentZKBase()->loadSpriteTexture(async);
            node->setVisible(true);
        } else {
            // Hidden items keep their pictures.
            node->setVisible(false);
        }
    }
}

// ---- release

void ZKScrollLayer::runScrollAction(FiniteTimeAction* move) {
    // Two moves at once would pull the layer to different targets.
    stopActionByTag(SCROLL_ACTION_TAG);
    Action* action =
        Sequence::create({move, CallFunc::create(this, callFn(&ZKScrollLayer::onScrollActionEndCallback))});
    action->setTag(SCROLL_ACTION_TAG);
    runAction(action);
}

void ZKScrollLayer::updateScrollPosition(float distance, int64_t durationMs) {
    // With the page animation off the layer is not movable, so there is no drag to finish.
    if (!m_isPageScrollAni) return;
    const bool horizontal = isHScrollbox();
    if (pageMode) {
        if (distance < -PAGE_FLIP_DISTANCE) {
            // A finger going left (negative) asks for the next page of a row, but in a column the
            // next page comes with a finger going up (positive).
            horizontal ? showNextPage() : showPrevPage();
        } else if (distance > PAGE_FLIP_DISTANCE) {
            horizontal ? showPrevPage() : showNextPage();
        } else {
            showCurrPage(true);
        }
        return;
    }

    const float low = getMinPosition(), high = getMaxPosition(), p = axisPosition();
    const Size window = Director::getInstance().getWinSize();
    const float w = horizontal ? window.width : window.height;
    auto axisPoint = [&](float value) {
        return horizontal ? Vec2(value, getPositionY()) : Vec2(getPositionX(), value);
    };
    // A release cannot come in the same millisecond as its touch; a clock set back must not throw
    // the list the wrong way.
    if (durationMs <= 0) durationMs = 1;

    float final = p;
    FiniteTimeAction* move = nullptr;
    if (durationMs < INERTIA_MAX_MS && std::fabs(distance) > INERTIA_MIN_DISTANCE) {
        // Whole-number division: 60 units in 50 ms give 200 / 50 = 4 and a throw of 240, while a
        // touch longer than 200 ms gives 0 and adds nothing.
        const int64_t quotient = 200 / durationMs;
        float target = p + static_cast<float>(quotient) * distance;
        target = std::min(std::max(target, low - w), high + w);
        if (target < low || target > high) {
            final = target < low ? low : high;
            // A throw past the end runs 50 units beyond the limit and then comes back. With
            // limited scrolling a delay of 0 takes the place of the first step, so the layer goes
            // straight to the limit.
            float overshoot = target < low ? low - OVERSHOOT : high + OVERSHOOT;
            FiniteTimeAction* out = m_limitScroll
                                        ? static_cast<FiniteTimeAction*>(DelayTime::create(0))
                                        : easeSineIn(MoveTo::create(OVERSHOOT_TIME, axisPoint(overshoot)));
            move = Sequence::create({out, easeSineOut(MoveTo::create(INERTIA_TIME, axisPoint(final)))});
        } else {
            final = target;
            move = easeSineOut(MoveTo::create(INERTIA_TIME, axisPoint(final)));
        }
    } else if (p < low || p > high) {
        // A slow release outside the limits returns to the nearer one.
        final = p < low ? low : high;
        move = MoveTo::create(BOUNCE_BACK_TIME, axisPoint(final));
    } else {
        // Nothing will move, so the stop is reported now; in the other cases the end of the scroll
        // action does it.
        doEventScrollStoped(this);
    }
    // Aims at the place where the layer will come to rest, not at where the finger let go.
    if (m_lazyLoad) lazyLoadPage(getPageFromPosition(final), true);
    if (move) runScrollAction(move);
    updateScrollButtons(final);
}

void ZKScrollLayer::setLimitScroll(bool on, float beyondMax, float beyondMin) {
    m_limitScroll = on;
    if (!on) return setCustomizeMoveAbleRect(Rect());
    // The limits are taken as they are now, so the content must be set up first and the call
    // repeated when its length changes.
    const float low = getMinPosition(), high = getMaxPosition();
    const float length = (high - low) + beyondMax + beyondMin;
    if (isHScrollbox()) {
        // With limits -600 and 0 and 20 units allowed at both ends, x may run from -620 over a
        // length of 640 to 20. The large second range leaves the other axis practically free.
        setCustomizeMoveAbleRect(Rect(low - beyondMin, -10000, length, 20000));
    } else {
        setCustomizeMoveAbleRect(Rect(-10000, low - beyondMin, 20000, length));
    }
}

// Undoes the lock on both axes that pauseScroll and doItemDragBegan set.
void ZKScrollLayer::restoreAxisMove() {
    setMoveX(isHScrollbox());
    setMoveY(!isHScrollbox());
}

void ZKScrollLayer::pauseScroll() {
    // Locking the axes stops the drag; the flag additionally keeps doEventMoveEnded from starting
    // a glide.
    m_scrollPaused = true;
    setMoveX(false);
    setMoveY(false);
}

// Scrolling stays off until the delay has passed, because flag and axes change only in
// onResumeScroll.
void ZKScrollLayer::resumeScroll() { scheduleOnce(scheduleFn(&ZKScrollLayer::onResumeScroll), RESUME_DELAY); }

void ZKScrollLayer::onResumeScroll(float) {
    m_scrollPaused = false;
    restoreAxisMove();
}

void ZKScrollLayer::setIsPageScrollAni(bool on) {
    // Besides dragging, the flag governs showPage, which jumps and wraps when it is off, and
    // updateScrollPosition, which then does nothing.
    m_isPageScrollAni = on;
    setMoveAble(on);
}

// ---- items and selection

ZKScrollItem* ZKScrollLayer::getItem(int index) const {
    if (!m_items) return nullptr;
    // The index is not checked, and a negative one turns into a huge number by the cast. Callers
    // have to stay within getItemCount.
    return static_cast<ZKScrollItem*>(m_items->getObjectAtIndex(static_cast<size_t>(index)));
}

int ZKScrollLayer::getItemCount() const { return m_items ? static_cast<int>(m_items->count()) : 0; }

void ZKScrollLayer::setSelectedItem(int index) {
    const int count = getItemCount();
    m_preSelectedItem = m_selectedItem;
    // The stored index may lie outside the list: only a real item is deselected.
    if (m_preSelectedItem >= 0 && m_preSelectedItem < count)
        if (ZKBase* content = getItem(m_preSelectedItem)->getContentZKBase()) content->setIsSelected(false);
    // An index outside the list, such as -1, simply clears the selection. Deselecting comes first,
    // so choosing the same item again leaves it selected.
    m_selectedItem = index;
    if (index >= 0 && index < count)
        if (ZKBase* content = getItem(index)->getContentZKBase()) content->setIsSelected(true);
}

void ZKScrollLayer::setSpriteItemSelectedSuffix(const char* suffix, const char* value) {
    // Only stored here: initWithItems hands the pair to the items, so it must be set before that
    // call. A null suffix switches it off.
    m_hasSuffixPair = suffix != nullptr;
    m_selectedSuffix = suffix ? suffix : "";
    m_selectedSuffixValue = value ? value : "";
}

// ---- callbacks

void ZKScrollLayer::setOnClick(Ref* target, ZKNodeDataFn fn) {
    // One target serves all callbacks of the layer. A new one given here or in the setters below
    // also receives the others, whose functions must then belong to its class; null keeps the
    // present target.
    if (target) m_scrollTarget = target;
    m_onClick = fn;
}

void ZKScrollLayer::setOnPageChange(Ref* target, ZKPageChangeFn fn) {
    if (target) m_scrollTarget = target;
    m_onPageChange = fn;
}

void ZKScrollLayer::setOnDragBegan(Ref* target, ZKNodeDataBoolFn fn) {
    if (target) m_scrollTarget = target;
    m_onDragBegan = fn;
}

void ZKScrollLayer::setOnDragMoving(Ref* target, ZKNodeDataFn fn) {
    if (target) m_scrollTarget = target;
    m_onDragMoving = fn;
}

void ZKScrollLayer::setOnDragEnded(Ref* target, ZKNodeDataFn fn) {
    if (target) m_scrollTarget = target;
    m_onDragEnded = fn;
}

void ZKScrollLayer::setOnScrollStoped(Ref* target, ZKNodeFn fn) {
    if (target) m_scrollTarget = target;
    m_onScrollStoped = fn;
}

void ZKScrollLayer::doEventScrollStoped(Node* node) {
    if (m_onScrollStoped && m_scrollTarget) (m_scrollTarget->*m_onScrollStoped)(node);
}

void ZKScrollLayer::onScrollActionEndCallback() { doEventScrollStoped(this); }

// ---- scroll buttons and page dots

void ZKScrollLayer::showScrollButton(const char* leftFile, const char* rightFile, float scale,
                                     const char* effectKey, Node* parent, float leftX, float leftY,
                                     float rightX, float rightY, Ref* target, ZKNodeDataFn fn) {
    if (target) m_scrollTarget = target;
    // Must be stored before the buttons are made, since createScrollButton attaches a click
    // handler only in page mode or with this callback.
    m_onScrollButton = fn;
    m_scrollButtonEffect = effectKey ? effectKey : "";
    removeScrollButton();
    m_scrollButtonLeft = createScrollButton(leftFile, parent, leftX, leftY, scale);
    if (m_scrollButtonLeft) m_scrollButtonLeft->setTag(SCROLL_BUTTON_LEFT_TAG);
    m_scrollButtonRight = createScrollButton(rightFile, parent, rightX, rightY, scale);
    if (m_scrollButtonRight) m_scrollButtonRight->setTag(SCROLL_BUTTON_RIGHT_TAG);

    const Rect& r = m_scrollRect;
    auto place = [&](ZKSprite* button, bool left, float x, float y) {
        // Coordinates of 0, 0 ask for the default place, the middle of the edge. With a scroll
        // rectangle from 0 to 300 and a button width of 40, the left button is centred at 20 and
        // the right one at 280. In a column the left button is at the top.
        if (!button || x != 0 || y != 0) return;
        Size box = button->getBoundingBox().size;
        if (isHScrollbox()) {
            button->setPosition(left ? r.getMinX() + box.width / 2 : r.getMaxX() - box.width / 2,
                                r.getMidY());
        } else {
            button->setPosition(r.getMidX(),
                                left ? r.getMaxY() - box.height / 2 : r.getMinY() + box.height / 2);
        }
    };
    place(m_scrollButtonLeft.get(), true, leftX, leftY);
    place(m_scrollButtonRight.get(), false, rightX, rightY);
    // The buttons were created hidden; this shows those that have somewhere to scroll to.
    updateScrollButtons(axisPosition());
}

ZKSprite* ZKScrollLayer::createScrollButton(const char* file, Node* parent, float x, float y, float scale) {
    if (!file) return nullptr;
    ZKSprite* button = ZKSprite::spriteWithFile(file);
    if (!button) return nullptr;
    button->setPosition(x, y);
    button->setScale(scale);
    if (pageMode || m_onScrollButton) button->setOnClick(this, zkFn(&ZKScrollLayer::onScrollButtonClick));
    button->setVisible(false);
    // One step ahead of the items, which are at the layer's priority minus 1. Together with
    // swallowing, this keeps a tap on a button from also reaching the item under it.
    button->setTouchPriority(getTouchPriority() - 2);
    button->setSwallowTouches(true);
    // The layer's parent is used so that the buttons stay put while the content scrolls. If
    // neither parent exists, the button is created but not attached.
    if (!parent) parent = getParent();
    if (parent) parent->addChild(button, BUTTON_Z_ORDER);
    return button;
}

void ZKScrollLayer::removeScrollButton() {
    // The layer keeps its buttons: they can be shown again and are never left dangling.
    if (m_scrollButtonLeft) m_scrollButtonLeft->removeFromParent();
    if (m_scrollButtonRight) m_scrollButtonRight->removeFromParent();
}

void ZKScrollLayer::updateScrollButtons(float position) {
    if (!m_scrollButtonLeft) return;
    bool left = true, right = true;
    // A wrapping list has a page in both directions, so both buttons stay on. Otherwise the one
    // whose end has been reached goes: in a row with limits -600 and 0, position 0 hides the left
    // and -600 the right.
    if (m_isPageScrollAni && !m_loopPage) {
        const float low = getMinPosition(), high = getMaxPosition();
        if (isHScrollbox()) {
            left = position < high;
            right = position > low;
        } else {
            left = position > low;
            right = position < high;
        }
    }
    m_scrollButtonLeft->setVisible(left);
    if (m_scrollButtonRight) m_scrollButtonRight->setVisible(right);
}

void ZKScrollLayer::setScrollButtonVisible(bool visible) {
    // Showing means deciding afresh from the position, so a button at a reached end remains
    // hidden.
    if (visible) return updateScrollButtons(axisPosition());
    if (m_scrollButtonLeft) m_scrollButtonLeft->setVisible(false);
    if (m_scrollButtonRight) m_scrollButtonRight->setVisible(false);
}

void ZKScrollLayer::onScrollButtonClick(Node* node, void* touch) {
    // The page-change and button callbacks can release the layer, and its members are still read
    // after the first of them.
    RefPtr<ZKScrollLayer> keep(this);
    if (pageMode && node) {
        if (node->getTag() == SCROLL_BUTTON_LEFT_TAG) showPrevPage();
        if (node->getTag() == SCROLL_BUTTON_RIGHT_TAG) showNextPage();
    }
    if (!m_scrollButtonEffect.empty()) ZKUtils::playEffect(m_scrollButtonEffect.c_str());
    if (m_onScrollButton && m_scrollTarget) (m_scrollTarget->*m_onScrollButton)(node, touch);
}

void ZKScrollLayer::setPageChangedTrackbar(ZKTrackBar* trackBar) {
    m_trackBar = trackBar;
    if (!trackBar) return;
    // The count is passed on only here, so the track bar has to be set after the items and again
    // when the number of pages changes. It is hidden with fewer than two pages.
    trackBar->setCount(static_cast<int>(m_pageCount));
    trackBar->setSelectIndex(static_cast<int>(getCurrentPage()));
    trackBar->setVisible(m_pageCount > 1);
}

// ---- background and fading

void ZKScrollLayer::setBackground(ZKBase* node, float x, float y) {
    // The old background may have been removed by clearItems or moved elsewhere, so it is taken
    // out only if it is still a child of this layer.
    if (m_backgroundNode && m_backgroundNode->getParent() == this) removeChild(m_backgroundNode.get(), true);
    m_background = node;
    m_backgroundNode = node ? node->nodeInstance() : nullptr;
    if (!node) return;
    m_backgroundNode->setPosition(x, y);
    addChild(m_backgroundNode.get(), BACKGROUND_Z_ORDER);
}

void ZKScrollLayer::createBGLayerColor(const Color4B& start, const Color4B& end, const Vec2& vector) {
    const Size window = Director::getInstance().getWinSize();
    const Rect& r = m_scrollRect;
    LayerGradient* layer = LayerGradient::create(start, end, vector);
    if (!layer) return;
    if (isHScrollbox()) {
        const float w = window.width;
        // A row gets one window width of gradient beyond both ends of its content, so pulling it
        // past a limit shows no bare area. The size comes from the present content length, so the
        // items must be set up before.
        layer->setPosition(r.origin.x - w, r.origin.y);
        layer->setContentSize(Size(w + m_contentWidth + w, m_contentHeight));
    } else {
        const float w = window.height;
        layer->setPosition(r.origin.x, r.origin.y - m_contentHeight - w);
        layer->setContentSize(Size(m_contentWidth, w + m_contentHeight + w));
    }
    m_backgroundColorLayer = layer;
    addChild(layer, BACKGROUND_COLOR_Z_ORDER);
}

void ZKScrollLayer::setBackgroundGradientColor(const Color4B& start, const Color4B& end, const Vec2& vector) {
    // A gradient removed by clearItems is made again. One still in place is only recoloured and
    // keeps its size.
    if (!m_backgroundColorLayer || m_backgroundColorLayer->getParent() != this)
        return createBGLayerColor(start, end, vector);
    LayerGradient* layer = m_backgroundColorLayer.get();
    layer->setStartColor(Color3B(start.r, start.g, start.b));
    layer->setStartOpacity(start.a);
    layer->setEndColor(Color3B(end.r, end.g, end.b));
    layer->setEndOpacity(end.a);
    layer->setVector(vector);
}

void ZKScrollLayer::setBackgroundColor(const Color4B& color) {
    // With the same colour at both ends the direction makes no difference.
    setBackgroundGradientColor(color, color, Vec2(0, -1));
}

void ZKScrollLayer::runActionFadeIn(float duration, float delay, bool flag) {
    ZKLayer::runActionFadeIn(duration, delay, flag, 0, false);
    if (!m_scrollButtonLeft) return;
    // Settles first which buttons belong on screen; the loop then uses their visibility as the
    // mark for fading them in. They are not children of the layer and need actions of their own.
    updateScrollButtons(axisPosition());
    for (ZKSprite* button : {m_scrollButtonLeft.get(), m_scrollButtonRight.get()}) {
        if (!button || !button->isVisible()) continue;
        button->stopAllActions();
        button->setVisible(false);
        button->runActionFadeIn(duration, delay, true, 0, false);
    }
}

void ZKScrollLayer::runActionFadeOut(float duration, float delay) {
    ZKLayer::runActionFadeOut(duration, delay, false, 0, false);
    // Only buttons on screen fade out, so one hidden at a reached end does not flash up.
    for (ZKSprite* button : {m_scrollButtonLeft.get(), m_scrollButtonRight.get()}) {
        if (!button || !button->isVisible()) continue;
        button->stopAllActions();
        button->runActionFadeOut(duration, delay, false, 0, false);
    }
}

void ZKScrollLayer::setVisible(bool visible) {
    ZKLayer::setVisible(visible);
    if (!m_scrollButtonLeft) return;
    setScrollButtonVisible(visible);
}

// ---- item handlers

void ZKScrollLayer::onItemClick(Node* node, void* data) {
    auto* touch = static_cast<Touch*>(data);
    if (!node || !touch) return;
    Node* parent = getParent();
    Vec2 point = parent ? parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
    // A click on an item clipped away does not count.
    if (!m_touchRect.containsPoint(point)) return;
    // Comes before the callback, which thus already finds the new selection in place.
    if (selectOnClick) setSelectedItem(node->getTag());
    if (m_onClick && m_scrollTarget) (m_scrollTarget->*m_onClick)(node, touch);
}

void ZKScrollLayer::onItemTouchAble(Node* node, void* touch) {
    if (!m_itemDragOut || !node) return;
    // The wait is an action on the item's node: after 0.3 s of holding, the drag-out begins.
    // Scrolling or lifting the finger stops it by its tag, so the touch pointer it carries is not
    // used after the touch has ended.
    Action* wait = Sequence::create(
        {DelayTime::create(DRAG_OUT_WAIT),
         CallFuncND::create(this, callNodeDataFn(&ZKScrollLayer::onItemWaitingDragEnded), touch)});
    wait->setTag(ITEM_WAIT_ACTION_TAG);
    node->runAction(wait);
}

void ZKScrollLayer::onItemMoving(Node* node, void* data) {
    if (!m_itemDragOut || !node) return;
    auto* event = static_cast<ZKTouchEvent*>(data);
    if (!m_itemDragging) {
        // Only motion along the list cancels the wait; motion across it leaves the drag-out
        // possible.
        float along = isHScrollbox() ? event->worldOffsetX : event->worldOffsetY;
        // The finger went along the list: a scroll, not a drag-out.
        if (std::fabs(along) > DRAG_OUT_SCROLL_DISTANCE) node->stopActionByTag(ITEM_WAIT_ACTION_TAG);
        return;
    }
    if (m_onDragMoving && m_scrollTarget) (m_scrollTarget->*m_onDragMoving)(node, event);
}

void ZKScrollLayer::onItemTouchEnded(Node* node, void* event) {
    if (!m_itemDragOut || !node) return;
    node->stopActionByTag(ITEM_WAIT_ACTION_TAG);
    // Does nothing if the wait had not finished, so a short tap reports no drag.
    doItemDragEnd(node, event);
}

void ZKScrollLayer::onItemWaitingDragEnded(Node* node, void* touch) { doItemDragBegan(node, touch); }

void ZKScrollLayer::doItemDragBegan(Node* node, void* touch) {
    // The callback can refuse the drag-out by returning false. Without a callback it begins.
    if (m_onDragBegan && m_scrollTarget && !(m_scrollTarget->*m_onDragBegan)(node, touch)) return;
    // From here the finger belongs to the item, so the list must not follow it on either axis.
    m_itemDragging = true;
    setMoveX(false);
    setMoveY(false);
}

void ZKScrollLayer::doItemDragEnd(Node* node, void* event) {
    if (!m_itemDragging) return;
    // m_itemDragging stays set here: doEventMoveEnded still needs it to hold back the glide and
    // clears it afterwards, as the next touch also does.
    restoreAxisMove();
    if (m_onDragEnded && m_scrollTarget) (m_scrollTarget->*m_onDragEnded)(node, event);
}

// ---- ZKBase hooks

void ZKScrollLayer::doEventTouchAble(Node* node, void* data) {
    ZKLayer::doEventTouchAble(node, data);
    m_itemDragging = false;
    // An inertia or page animation halts where it is.
    stopAllActions();
    auto* touch = static_cast<Touch*>(data);
    // Taken in the parent's space, because the layer's own space moves along with the drag and
    // would distort the steps measured in doEventWillMoveTo.
    Node* parent = getParent();
    if (touch)
        m_lastTouchPoint = parent ? parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
}

bool ZKScrollLayer::doEventBeforeMoving(Node* node, void* data) {
    return ZKLayer::doEventBeforeMoving(node, data);
}

bool ZKScrollLayer::doEventWillMoveTo(Node* node, void* data) {
    auto* event = static_cast<ZKTouchEvent*>(data);
    if (!m_limitScroll && event && event->touch) {
        Node* parent = getParent();
        Vec2 point =
            parent ? parent->convertToNodeSpace(event->touch->getLocation()) : event->touch->getLocation();
        const bool horizontal = isHScrollbox();
        float step = horizontal ? point.x - m_lastTouchPoint.x : point.y - m_lastTouchPoint.y;
        // Updated on moves inside the limits too, so that the step covers just one move when an
        // edge is crossed.
        m_lastTouchPoint = point;
        const float p = axisPosition(), low = getMinPosition(), high = getMaxPosition();
        // Past an edge the layer follows less the farther out it is.
        if (p < low || p > high) {
            float bound = p < low ? low : high;
            // With a limit of -600, a position of -650 and a step of -10 the factor is 50 / (50 +
            // 50), so the layer goes to -655. At the edge itself the factor is 1, which makes the
            // change smooth.
            float moved = p + step * RUBBER_BAND / (std::fabs(p - bound) + RUBBER_BAND);
            (horizontal ? event->x : event->y) = moved;
        }
    }
    // Comes last, so the base class works with the damped position written into the event.
    return ZKLayer::doEventWillMoveTo(node, data);
}

void ZKScrollLayer::doEventMoving(Node* node, void* data) { ZKLayer::doEventMoving(node, data); }

void ZKScrollLayer::doEventMoveEnded(Node* node, void* data) {
    ZKLayer::doEventMoveEnded(node, data);
    auto* event = static_cast<ZKTouchEvent*>(data);
    // No glide follows when the finger was dragging an item or scrolling is paused. The flag is
    // therefore read here and cleared only afterwards.
    if (isEnabled() && !m_itemDragging && !m_scrollPaused && event)
        updateScrollPosition(isHScrollbox() ? event->worldOffsetX : event->worldOffsetY, event->elapsed);
    m_itemDragging = false;
}

bool ZKScrollLayer::containsTouchLocation(Touch* touch) {
    if (!touch) return false;
    const Vec2 world = touch->getLocation();
    if (isCustomizeTouchRectOn()) {
        if (!isCustomizeTouchRectInNodeSpace()) return getCustomizeTouchRect().containsPoint(world);
        // The touch rectangle is the list's, in its parent's space: it does not scroll with the layer.
        Node* parent = getParent();
        return getCustomizeTouchRect().containsPoint(parent ? parent->convertToNodeSpace(world) : world);
    }
    // Without a rectangle of its own the layer goes by its content area, which does scroll along.
    return getContentRectNotTransform().containsPoint(convertToNodeSpace(world));
}

void ZKScrollLayer::onEnter() {
    ZKLayer::onEnter();
    // Takes effect on the first entry after new items; coming back later keeps the scroll
    // position.
    loadFirstPageOnce(true, false);
}

void ZKScrollLayer::onExit() { ZKLayer::onExit(); }

// ---- drawing

void ZKScrollLayer::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    const int count = getItemCount();
    // Leaving items out needs a clip area and exactly one slot per item. In other cases all
    // children are drawn.
    if (!m_visible || !isClipAreaEnabled() || count == 0 || m_slots.size() != static_cast<size_t>(count))
        return ZKLayer::visit(renderer, parentToWorld);

    // The clip area in the layer's own space, widened by a viewport on each side for content that
    // reaches past its slot; what lies beyond is scissored away anyway.
    const bool horizontal = isHScrollbox();
    const Rect view =
        isClipAreaInParentSpace() ? parentToNodeTransform().apply(getClipArea()) : getClipArea();
    const float margin = viewportExtent();
    const float low = (horizontal ? view.getMinX() : view.getMinY()) - margin;
    const float high = (horizontal ? view.getMaxX() : view.getMaxY()) + margin;
    // Slots run left to right in a row and top to bottom in a column.
    int firstShown, lastShown;
    if (horizontal) {
        // Needs slots in ascending order. With slots of 100 from 0 on and a range of 250 to 450,
        // slot 2 is the first to end at or after 250.
        firstShown = static_cast<int>(
            std::lower_bound(m_slots.begin(), m_slots.end(), low,
                             [](const std::pair<float, float>& s, float v) { return s.second < v; }) -
            m_slots.begin());
        // Slot 5 is the first to start after 450, so the last one shown is slot 4. If nothing is
        // in range, the last index ends up below the first.
        lastShown = static_cast<int>(std::upper_bound(m_slots.begin(), m_slots.end(), high,
                                                      [](float v, const std::pair<float, float>& s) {
                                                          return v < s.first;
                                                      }) -
                                     m_slots.begin()) -
                    1;
    } else {
        // Slots descend in a column, so the comparisons are turned round: skipped at the front are
        // slots whose bottom is above the range, and cut off at the back those whose top is below
        // it.
        firstShown = static_cast<int>(
            std::lower_bound(m_slots.begin(), m_slots.end(), high,
                             [](const std::pair<float, float>& s, float v) { return s.first > v; }) -
            m_slots.begin());
        lastShown = static_cast<int>(std::upper_bound(m_slots.begin(), m_slots.end(), low,
                                                      [](float v, const std::pair<float, float>& s) {
                                                          return v > s.second;
                                                      }) -
                                     m_slots.begin()) -
                    1;
    }

    // A change that went around the overrides below still shows in the count.
    if (m_childrenDirty || m_itemOfChild.size() != m_children.size()) indexChildren();
    // While neither the range nor the children change, the earlier list is used again and a frame
    // costs just the two searches.
    if (m_childrenDirty || firstShown != m_drawnFirst || lastShown != m_drawnLast)
        buildDrawList(firstShown, lastShown);
    // The base class draws m_children, so the short list takes its place for the visit. Until it
    // is swapped back, children must not be added or removed, as the change would go to the short
    // list.
    m_children.swap(m_drawList);
    ZKLayer::visit(renderer, parentToWorld);
    m_children.swap(m_drawList);
}

void ZKScrollLayer::indexChildren() {
    const int count = getItemCount();
    // Finds the item of a child by its node, which avoids searching the whole item list for each
    // child.
    std::unordered_map<const Node*, int> itemIndex;
    itemIndex.reserve(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        if (Node* node = getItem(i)->getContentNode()) itemIndex.emplace(node, i);
    // In both tables -1 means no partner: a child that is no item, or an item whose node is not a
    // child here.
    m_itemOfChild.assign(m_children.size(), -1);
    m_childOfItem.assign(static_cast<size_t>(count), -1);
    m_otherChildren.clear();
    m_itemsInChildOrder = true;
    int previous = -1;
    for (size_t k = 0; k < m_children.size(); ++k) {
        auto it = itemIndex.find(m_children[k]);
        if (it == itemIndex.end()) {
            m_otherChildren.push_back(static_cast<int>(k));
            continue;
        }
        m_itemOfChild[k] = it->second;
        m_childOfItem[static_cast<size_t>(it->second)] = static_cast<int>(k);
        // One step backwards is enough to rule out the shortcut in buildDrawList; z-orders can
        // cause this.
        if (it->second < previous) m_itemsInChildOrder = false;
        previous = it->second;
    }
    m_childrenDirty = false;
    // The real first index is at least 0, so this forces visit to rebuild the draw list although
    // m_childrenDirty has just been cleared.
    m_drawnFirst = -1;
    m_drawnLast = -2;
}

void ZKScrollLayer::buildDrawList(int firstShown, int lastShown) {
    m_drawnFirst = firstShown;
    m_drawnLast = lastShown;
    m_drawList.clear();
    // Items in child order fill one run of the children: the run plus the other children, in order.
    int runBegin = -1, runEnd = -2;
    if (m_itemsInChildOrder) {
        // Items without a child are stepped over from both ends, which leaves the child positions
        // of the first and last item that can be drawn.
        for (int i = std::max(firstShown, 0); i <= lastShown && runBegin < 0; ++i)
            runBegin = m_childOfItem[static_cast<size_t>(i)];
        for (int i = lastShown; i >= std::max(firstShown, 0) && runEnd < 0; --i)
            runEnd = m_childOfItem[static_cast<size_t>(i)];
        if (runBegin < 0) runEnd = -2;
        // Walks the other children in step with the run to keep the drawing order. With a
        // background at 0, items at 1 to 10 and a label at 11, showing items 2 to 4 gives the
        // children 0, 3, 4, 5 and 11.
        size_t other = 0;
        for (; other < m_otherChildren.size() && m_otherChildren[other] < runBegin; ++other)
            m_drawList.push_back(m_children[static_cast<size_t>(m_otherChildren[other])]);
        if (runBegin < 0) {
            for (; other < m_otherChildren.size(); ++other)
                m_drawList.push_back(m_children[static_cast<size_t>(m_otherChildren[other])]);
            return;
        }
        // Copies what lies between the items as well, so the loop after it takes only the other
        // children behind the run.
        for (int k = runBegin; k <= runEnd; ++k) m_drawList.push_back(m_children[static_cast<size_t>(k)]);
        for (; other < m_otherChildren.size(); ++other)
            if (m_otherChildren[other] > runEnd)
                m_drawList.push_back(m_children[static_cast<size_t>(m_otherChildren[other])]);
        return;
    }
    // Out of order there is no single run, so the children are checked one by one, which also
    // keeps their drawing order.
    for (size_t k = 0; k < m_children.size(); ++k) {
        const int item = m_itemOfChild[k];
        if (item < 0 || (item >= firstShown && item <= lastShown)) m_drawList.push_back(m_children[k]);
    }
}

void ZKScrollLayer::addChild(Node* child, int zOrder, int tag) {
    ZKLayer::addChild(child, zOrder, tag);
    // The tables hold positions in the child list, which this and the three methods below can
    // shift. The flag makes the next visit that leaves items out build them anew.
    m_childrenDirty = true;
}

void ZKScrollLayer::removeChild(Node* child, bool cleanup) {
    ZKLayer::removeChild(child, cleanup);
    m_childrenDirty = true;
}

void ZKScrollLayer::removeAllChildren(bool cleanup) {
    ZKLayer::removeAllChildren(cleanup);
    m_childrenDirty = true;
}

void ZKScrollLayer::reorderChild(Node* child, int zOrder) {
    ZKLayer::reorderChild(child, zOrder);
    m_childrenDirty = true;
}
