/*
 * Paints strokes into a main render texture, driven by one finger or by direct calls, with the pen
 * doing the actual drawing. A stroke runs beginContinuousLine, then beginDraw, a pen call and
 * endDraw for each piece, then endContinuousLine. beginDraw picks the texture a piece goes to and
 * notes it in m_openTarget, which endDraw reads to close the same one. Temporary, smoothed and
 * double-pen strokes are built up in a second texture above the picture, and endContinuousLine
 * decides whether that is merged into the main one. Undo keeps images of the main texture taken
 * before a stroke touches it.
 */
#include "framework/drawing/ZKCanvas.h"

#include <stdlib.h>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/Sprite.h"
#include "engine/render/Texture2D.h"
#include "framework/drawing/ZKPenDouble.h"
#include "framework/utils/ZKUtils.h"

using namespace engine;

namespace {
const char* TAG = "ZKUtils";
}

ZKCanvas* ZKCanvas::create() {
    return autoreleased(new ZKCanvas(), [](ZKCanvas* canvas) { return canvas->init(); });
}

bool ZKCanvas::init() {
    if (!Layer::init()) return false;
    ZKUtils::randomize();
    return true;
}

ZKCanvas::~ZKCanvas() {
    releaseRandomCanvasColorArray();
    releaseUndoTextures();
}

// ---- Set-up

void ZKCanvas::setCanvasSize(int width, int height) {
    // An unchanged size returns early and keeps a touch rectangle set by setCustomizeTouchRect. A
    // real change overwrites it with the full canvas, so a custom rectangle has to be set after
    // the size.
    if (width == m_width && height == m_height) return;
    m_width = width;
    m_height = height;
    m_touchRect = Rect(0, 0, float(width), float(height));
    setContentSize(Size(float(width), float(height)));
    recreateRender(true);
}

// The canvas holds the pen as a child and through a plain pointer, so removing the child gives up
// the canvas's hold on it. Setting the same pen again must therefore do nothing, or the pen could
// be freed just before it is added back. Null leaves the canvas without a pen, and the drawing
// calls then do nothing.
void ZKCanvas::setPen(ZKPen* pen) {
    if (pen == m_pen) return;
    if (m_pen) removeChild(m_pen, true);
    m_pen = pen;
    if (pen) addChild(pen, 100);
}

void ZKCanvas::setTouchDrawEnabled(bool enabled, bool temporary, bool smooth, bool tapOnly) {
    m_touchDrawEnabled = enabled;
    m_temporary = temporary;
    m_smooth = smooth;
    m_tapOnly = tapOnly;
}

void ZKCanvas::setOnTouchDrawBegan(Ref* target, ZKNodeDataFn fn) {
    if (target) m_target = target;
    m_onBegan = fn;
}

void ZKCanvas::setOnTouchDrawBeganAfter(Ref* target, ZKNodeDataFn fn) {
    if (target) m_target = target;
    m_onBeganAfter = fn;
}

void ZKCanvas::setOnTouchDrawing(Ref* target, ZKNodeDataFn fn) {
    if (target) m_target = target;
    m_onDrawing = fn;
}

void ZKCanvas::setOnTouchDrawEnd(Ref* target, ZKNodeDataFn fn) {
    if (target) m_target = target;
    m_onEnd = fn;
}

void ZKCanvas::setOnUndoChanged(Ref* target, ZKNodeIntFn fn) {
    if (target) m_target = target;
    m_onUndoChanged = fn;
}

// Target and function must both be set, so a null function switches off just its own callback. As
// the functions are stored as Ref members, the target must really be of the class each one was
// cast from.
void ZKCanvas::call(ZKNodeDataFn fn, Touch* touch) {
    if (m_target && fn) (m_target->*fn)(this, touch);
}

// ---- Render textures

RenderTexture* ZKCanvas::_createRender() {
    RenderTexture* render = RenderTexture::create(m_width, m_height);
    if (!render) return nullptr;
    if (render->getTexture()) render->getTexture()->setAntiAliasTexParameters();
    render->clear(0, 0, 0, 0);
    render->setAnchorPoint(Vec2(0.5f, 0.5f));
    render->setPosition(Vec2(float(m_width / 2), float(m_height / 2)));
    return render;
}

void ZKCanvas::createTempRender() {
    // Returning when the texture exists lets beginContinuousLine call this at every stroke.
    // Recreating therefore has to null the pointer first.
    if (m_tempRender || m_width <= 0 || m_height <= 0) return;
    m_tempRender = _createRender();
    if (!m_tempRender) return;
    m_tempRender->setVisible(false);
    addChild(m_tempRender.get(), 10);
}

void ZKCanvas::recreateTempRender() {
    if (m_tempRender) removeChild(m_tempRender.get(), true);
    m_tempRender = nullptr;
    createTempRender();
}

void ZKCanvas::createPenRender() {
    if (m_outerPenRender || m_width <= 0 || m_height <= 0) return;
    m_outerPenRender = _createRender();
    m_innerPenRender = _createRender();
    // Both pen textures exist or neither does. Other methods test the outer one alone and then use
    // the inner one too.
    if (!m_outerPenRender || !m_innerPenRender) {
        m_outerPenRender = m_innerPenRender = nullptr;
        return;
    }
    m_outerPenRender->setVisible(false);
    m_innerPenRender->setVisible(false);
    addChild(m_outerPenRender.get(), 98);
    addChild(m_innerPenRender.get(), 99);
}

void ZKCanvas::recreatePenRender() {
    if (m_outerPenRender) removeChild(m_outerPenRender.get(), true);
    if (m_innerPenRender) removeChild(m_innerPenRender.get(), true);
    m_outerPenRender = m_innerPenRender = nullptr;
    createPenRender();
}

// Replaces the main texture and carries the old picture over unscaled, centre on centre. Going
// from 100 to 300 wide puts it at x 100 to 200; a smaller canvas cuts off its edges. With a width
// or height of 0 or less there is no main texture, and drawing into it is skipped.
void ZKCanvas::recreateRender(bool flip) {
    RefPtr<Texture2D> old;
    if (m_render) {
        // Keeps the old texture alive past the removal of the render texture that owns it, as it
        // is still to be copied.
        old = m_render->getTexture();
        removeChild(m_render.get(), true);
        m_render = nullptr;
    }
    if (m_width > 0 && m_height > 0) m_render = _createRender();
    if (m_render) {
        addChild(m_render.get(), 0);
        if (old) {
            // Render textures hold their rows bottom-up; a plain sprite of one shows it upside down.
            Sprite* picture = Sprite::createWithTexture(old.get());
            if (flip) picture->setScaleY(-1);
            picture->setPosition(Vec2(float(m_width / 2), float(m_height / 2)));
            addChild(picture, 1);
            drawIntoMain(picture);
            removeChild(picture, true);
        }
    }
    recreateTempRender();
    // Pen render textures of the old size would draw the stroke off its place.
    if (m_outerPenRender) recreatePenRender();
}

void ZKCanvas::drawIntoMain(Node* node) {
    if (!m_render) return;
    m_render->begin();
    m_render->drawNode(node);
    m_render->end();
}

// ---- Drawing

void ZKCanvas::beginDraw() {
    // Pairs do not nest: a second beginDraw is ignored, and the first endDraw closes the target.
    // Size and render textures must stay as they are until then, because endDraw works on
    // whichever textures the members hold at that time.
    if (!m_pen || m_openTarget != Target::None) return;
    // No texture is opened here for a double pen, since it was handed its two textures in
    // beginContinuousLine.
    if (m_pen->isDoublePen() && m_pen->isDrawContinuousLine() && m_outerPenRender) {
        m_outerPenRender->setVisible(true);
        m_innerPenRender->setVisible(true);
        m_openTarget = Target::Pens;
    } else if ((m_temporary || m_smooth) && m_pen->isDrawContinuousLine() && m_tempRender) {
        m_tempRender->begin();
        m_openTarget = Target::Temporary;
    } else if (m_render) {
        m_render->begin();
        m_openTarget = Target::Main;
    }
}

void ZKCanvas::endDraw() {
    // Closes what beginDraw opened, though the stroke may have ended in between.
    switch (m_openTarget) {
        case Target::Pens:
            if (m_tempRender) {
                // The pen textures hold the whole stroke so far, so the temporary one is rebuilt
                // from them after each piece. Drawing all of the outer line first keeps a new
                // outer piece from covering the inner line of an earlier one.
                m_tempRender->clear(0, 0, 0, 0);
                m_tempRender->begin();
                m_tempRender->drawNode(m_outerPenRender.get());
                m_tempRender->drawNode(m_innerPenRender.get());
                m_tempRender->end();
            }
            m_outerPenRender->setVisible(false);
            m_innerPenRender->setVisible(false);
            break;
        case Target::Temporary:
            m_tempRender->end();
            break;
        case Target::Main:
            m_render->end();
            break;
        case Target::None:
            break;
    }
    m_openTarget = Target::None;
}

// The clear hits the main texture even when beginDraw then opens the temporary one.
void ZKCanvas::beginDrawWithClear(float r, float g, float b, float a) {
    clear(r, g, b, a);
    beginDraw();
}

void ZKCanvas::drawPoint(const Vec2& p) {
    if (m_pen) m_pen->drawLine(p, p);
}

void ZKCanvas::drawLine(const Vec2& from, const Vec2& to) {
    if (m_pen) m_pen->drawLine(from, to);
}

void ZKCanvas::drawBezier(const Vec2& p0, const Vec2& c1, const Vec2& c2, const Vec2& p3) {
    if (m_pen) m_pen->drawBezier(p0, c1, c2, p3);
}

void ZKCanvas::drawSmoothLine(const std::vector<Vec2>& points, float smoothness) {
    if (m_pen) m_pen->drawSmoothLine(points, smoothness);
}

void ZKCanvas::beginContinuousLine(bool touch) {
    if (!m_pen) return;
    const bool doublePen = m_pen->isDoublePen();
    if (doublePen) {
        createPenRender();
        if (m_outerPenRender) {
            m_outerPenRender->clear(0, 0, 0, 0);
            m_innerPenRender->clear(0, 0, 0, 0);
            static_cast<ZKPenDouble*>(m_pen)->setPenRender(m_outerPenRender.get(), m_innerPenRender.get());
        }
    }
    // A plain touch stroke with a single pen skips the temporary texture and goes straight into
    // the picture. endContinuousLine later takes the visibility set here as the sign that the
    // stroke used it.
    if (doublePen || !touch || m_temporary || m_smooth) {
        createTempRender();
        if (m_tempRender) {
            m_tempRender->clear(0, 0, 0, 0);
            m_tempRender->setVisible(true);
        }
    }
    m_pen->beginDrawContinuousLine();
}

// A stroke begun by a touch is merged into the picture unless it is temporary; one begun by code
// is merged in either case. Pass the same flag as to beginContinuousLine.
void ZKCanvas::endContinuousLine(bool touch) {
    if (!m_pen) return;
    const bool doublePen = m_pen->isDoublePen();
    if (m_tempRender && m_tempRender->isVisible()) {
        if (touch) {
            if (m_smooth && !m_temporary) {
                // What the finger drew was a preview. It is wiped and the stroke drawn again as a
                // curve through the key points, in the colour saved at touch-down.
                m_pen->restorePenColor();
                computeBezierCurveKeyPoint(m_rawPoints, m_keyPoints);
                m_pen->endDrawContinuousLine();
                m_pen->beginDrawContinuousLine();
                if (doublePen && m_outerPenRender) {
                    m_outerPenRender->clear(0, 0, 0, 0);
                    m_innerPenRender->clear(0, 0, 0, 0);
                }
                m_tempRender->clear(0, 0, 0, 0);
                // Has to come after the pen's line is begun again: beginDraw chooses the temporary
                // texture only while the pen reports a continuous line, and would otherwise open
                // the main one.
                beginDraw();
                m_pen->drawSmoothLine(m_keyPoints, 0);
                endDraw();
            }
            if (!m_temporary) drawIntoMain(m_tempRender.get());
        } else {
            drawIntoMain(m_tempRender.get());
        }
        m_tempRender->setVisible(false);
    }
    if (m_pen->isPenAutoRotate()) {
        beginDraw();
        m_pen->endDrawContinuousLine();
        endDraw();
    } else {
        m_pen->endDrawContinuousLine();
    }
    // The pen must not keep pointers to textures that a size change may replace before the next
    // stroke.
    if (doublePen) static_cast<ZKPenDouble*>(m_pen)->setPenRender(nullptr, nullptr);
}

// Follows the heading from an anchor point and adds a key point once it strays over 5 degrees
// after more than 10 units of path. For (0,0) (10,0) (20,0) (20,10) (20,20), the heading to the
// fourth point is about 27 degrees off, the sharpest point before it is (20,0), and the result is
// (0,0) (20,0) (20,20). Fewer than three points are copied as they are.
void ZKCanvas::computeBezierCurveKeyPoint(const std::vector<Vec2>& raw, std::vector<Vec2>& key) {
    key.clear();
    const size_t n = raw.size();
    if (n < 3) {
        key = raw;
        return;
    }
    auto degrees = [](const Vec2& to, const Vec2& from) {
        return ZKUtils::radianToDegree(ZKUtils::twoPointRadianNormal(to, from));
    };
    key.push_back(raw[0]);
    Vec2 anchor = raw[0];
    float length = 0, reference = -1;
    size_t runStart = 0;
    for (size_t i = 1; i < n; ++i) {
        if (i == n - 1) {
            key.push_back(raw[i]);
        } else {
            length += raw[i].distance(raw[i - 1]);
            const float a = degrees(raw[i], anchor);
            // -1 means no heading yet: the first point after an anchor sets the reference and is
            // not tested itself.
            if (reference == -1) {
                reference = a;
                runStart = i;
                continue;
            }
            if (ZKUtils::subDegree(a, reference) <= 5 || length <= 10) continue;
            // The sharpest point of the turn: the smallest angle between its two neighbours.
            float smallest = 999;
            // Stands when the turn shows right after the reference point, as the loop below then
            // has nothing to check.
            Vec2 corner = raw[i];
            for (size_t k = runStart + 1; k < i; ++k) {
                const float angle =
                    ZKUtils::subDegree(degrees(raw[k - 1], raw[k]), degrees(raw[k + 1], raw[k]));
                if (angle < smallest) {
                    smallest = angle;
                    corner = raw[k];
                }
            }
            key.push_back(corner);
        }
        // The next run starts from the point where the turn was noticed, not from the corner just
        // added.
        anchor = raw[i];
        length = 0;
        reference = -1;
    }
}

void ZKCanvas::beginBatch() {
    if (m_pen) m_pen->beginBatchMode();
}

void ZKCanvas::endBatch() {
    if (m_pen) m_pen->endBatchMode();
}

// The sprite is a child just for the drawing and is removed with cleanup, so a caller who wants to
// use it again must hold a reference. It keeps the position p.
void ZKCanvas::drawSprite(Sprite* sprite, const Vec2& p) {
    if (!sprite || !m_render) return;
    sprite->setPosition(p);
    addChild(sprite);
    drawIntoMain(sprite);
    removeChild(sprite, true);
}

// Opens the main texture without noting it in m_openTarget, so beginDraw would not know it is
// open. Keep the two kinds of pair apart.
void ZKCanvas::beginRenderVisit() {
    if (m_render) m_render->begin();
}

void ZKCanvas::endRenderVisit(bool) {
    if (m_render && m_render->isOpen()) m_render->end();
}

void ZKCanvas::clear(float r, float g, float b, float a) {
    if (m_render) m_render->clear(r, g, b, a);
}

void ZKCanvas::setRandomCanvasColorArray(Color3B* const* colors, int n) {
    releaseRandomCanvasColorArray();
    if (!colors || n <= 0) return;
    m_clearColors = ZKUtils::cloneColorArray(colors, n);
    // The count stays 0 if the copy fails, which sends clearWithRandomColor to its free choice of
    // colour instead of a null array.
    m_clearColorCount = m_clearColors ? n : 0;
}

void ZKCanvas::releaseRandomCanvasColorArray() {
    if (m_clearColors) ZKUtils::deleteColorArray(m_clearColors, m_clearColorCount);
    m_clearColors = nullptr;
    m_clearColorCount = 0;
}

void ZKCanvas::clearWithRandomColor() {
    if (m_clearColorCount > 0) {
        const Color3B& c = *m_clearColors[ZKUtils::randomInt(m_clearColorCount)];
        clear(float(c.r) / 255, float(c.g) / 255, float(c.b) / 255, 1);
        return;
    }
    // lrand48 gives 0 to 2^31 - 1, so dividing by 2^31 brings each channel into 0 to 1.
    const float scale = 1.0f / 2147483648.0f;
    const float r = float(lrand48()) * scale, g = float(lrand48()) * scale, b = float(lrand48()) * scale;
    clear(r, g, b, 1);
}

// ---- Reading and copying

RefPtr<Image> ZKCanvas::getCanvasImageNew() const { return m_render ? m_render->readImage(true) : nullptr; }

// The other canvas keeps its size and loses its picture; this one lands centred and unscaled,
// flipped because the texture's rows are bottom-up. If this canvas has no pen, the other one's is
// removed.
void ZKCanvas::cloneTo(ZKCanvas* other) {
    if (!other || other == this) return;
    if (m_render && other->m_render) {
        Sprite* picture = Sprite::createWithTexture(m_render->getTexture());
        picture->setScaleY(-1);
        picture->setPosition(Vec2(float(other->m_width / 2), float(other->m_height / 2)));
        other->addChild(picture, 1);
        other->m_render->beginWithClear(0, 0, 0, 0);
        other->m_render->drawNode(picture);
        other->m_render->end();
        other->removeChild(picture, true);
    }
    other->setPen(m_pen ? m_pen->clone() : nullptr);
}

// ---- Undo

void ZKCanvas::enableUndo(bool on, unsigned depth, ZKUndoStack* shared) {
    // Switching off empties the stack itself before letting go of it, so canvases sharing it lose
    // their steps too. Enabling again without a shared stack also empties the one in use.
    if (!on) {
        releaseUndoTextures();
        return;
    }
    if (shared) {
        m_undo = shared;
    } else if (m_undo) {
        m_undo->images.clear();
    } else {
        m_undo = RefPtr<ZKUndoStack>::adopt(new ZKUndoStack());
        m_undo->images.reserve(depth);
    }
    m_undoDepth = depth;
}

// With a depth of 3 and three snapshots held, the oldest goes, the new one makes three again, and
// the listener gets 3 instead of 1. The loop can drop several when the depth was lowered or a
// shared stack is longer than this canvas allows.
void ZKCanvas::pushUndo() {
    if (!m_undo || !m_render || m_undoDepth == 0) return;
    // The snapshot is read before the oldest is dropped, so a failed read loses no undo step.
    RefPtr<Image> image = m_render->readImage(false);
    if (!image) {
        log::debug(TAG, "%s: %s", "pushUndo", "get render image failed.");
        return;
    }
    bool dropped = false;
    while (m_undo->images.size() >= m_undoDepth) {
        m_undo->images.erase(m_undo->images.begin());
        dropped = true;
        log::debug(TAG, "%s: %s %d", "pushUndo", "pop first:", int(m_undo->images.size()));
    }
    m_undo->images.push_back(image);
    doEventUndoChanged(dropped ? 3 : 1);
    log::debug(TAG, "%s: %s %d", "pushUndo", "push undo:", int(m_undo->images.size()));
}

bool ZKCanvas::undo() {
    if (!isUndoAble() || !m_render) return false;
    log::debug(TAG, "%s: %s %d", "undo", "undo:", int(m_undo->images.size()));
    RefPtr<Image> image = m_undo->images.back();
    m_undo->images.pop_back();
    Texture2D* texture = m_render->getTexture();
    // A snapshot of a canvas of another size (a shared stack) cannot be loaded here.
    if (!texture || image->getWidth() != texture->getPixelsWide() ||
        image->getHeight() != texture->getPixelsHigh())
        return false;
    // The snapshot was read without flipping its rows, so it goes back into the texture as it is.
    texture->updateWithImage(image.get());
    texture->setAntiAliasTexParameters();
    m_render->notifyContentChanged();
    doEventUndoChanged(2);
    return true;
}

void ZKCanvas::clearUndo(bool notify) {
    if (!m_undo) return;
    m_undo->images.clear();
    if (notify) doEventUndoChanged(0);
}

void ZKCanvas::releaseUndoTextures() {
    if (!m_undo) return;
    clearUndo(false);
    m_undo = nullptr;
}

void ZKCanvas::doEventUndoChanged(int type) {
    if (m_target && m_onUndoChanged) (m_target->*m_onUndoChanged)(this, type);
}

// ---- Touches

void ZKCanvas::onEnter() {
    Layer::onEnter();
    Director::getInstance().getTouchDispatcher().addTargetedDelegate(this, m_touchDrawPriority, true);
    m_registered = true;
}

void ZKCanvas::onExit() {
    if (m_registered) Director::getInstance().getTouchDispatcher().removeDelegate(this);
    m_registered = false;
    Layer::onExit();
}

// The offset is added before the flip, so in a flipped canvas a positive y offset lowers the
// result. With height 100, touch y 20 and offset 10, the point is 100 - 30 = 70.
Vec2 ZKCanvas::touchPoint(Touch* touch) const {
    Vec2 p = convertTouchToNodeSpace(touch) + m_touchOffset;
    if (m_flipY) p.y = float(m_height) - p.y;
    return p;
}

bool ZKCanvas::onTouchBegan(Touch* touch) {
    if (!m_touchDrawEnabled) return false;
    const Vec2 p = touchPoint(touch);
    if (!m_drawOutside && !m_touchRect.containsPoint(p)) return false;
    // Without a pen the touch is still claimed, but m_touchDrawing stays false, so its later moves
    // and end do nothing.
    if (!m_pen) return true;
    m_touchDrawing = true;
    // Runs before the snapshot and the colour backup: what the callback paints survives an undo of
    // this stroke, and a pen colour it sets is the one the smoothed curve gets.
    call(m_onBegan, touch);
    if (isEnableUndo()) pushUndo();
    m_lastPoint = p;
    if (m_smooth) {
        m_rawPoints.clear();
        m_keyPoints.clear();
        m_rawPoints.push_back(p);
        m_pen->backupPenColor();
    }
    beginContinuousLine(true);
    beginDraw();
    // A line from p to itself, so a tap with no movement leaves a mark too.
    drawPoint(p);
    endDraw();
    call(m_onBeganAfter, touch);
    return true;
}

void ZKCanvas::onTouchMoved(Touch* touch) {
    if (!m_touchDrawEnabled || !m_pen || m_tapOnly || !m_touchDrawing) return;
    const Vec2 p = touchPoint(touch);
    if (m_smooth) {
        // m_lastPoint stays put on a skipped move, so slow movement adds up: 3 units away is
        // ignored, 6 units away is taken. Closely spaced points would also make the angles between
        // neighbours jumpy.
        if (p.distance(m_lastPoint) < 5) return;
        m_rawPoints.push_back(p);
    }
    beginDraw();
    drawLine(m_lastPoint, p);
    endDraw();
    m_lastPoint = p;
    call(m_onDrawing, touch);
}

// The end callback finds the stroke already finished in the picture, while isTouchDrawing still
// returns true. Clearing the flag afterwards makes a second end for the same stroke do nothing.
void ZKCanvas::finishStroke(Touch* touch) {
    if (!m_touchDrawEnabled || !m_pen || !m_touchDrawing) return;
    endContinuousLine(true);
    call(m_onEnd, touch);
    m_touchDrawing = false;
}

void ZKCanvas::onTouchEnded(Touch* touch) { finishStroke(touch); }

void ZKCanvas::onTouchCancelled(Touch* touch) { finishStroke(touch); }
