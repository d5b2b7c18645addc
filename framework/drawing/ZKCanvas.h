#pragma once

#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Layer.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/render/Image.h"
#include "framework/drawing/ZKPen.h"
#include "framework/nodes/ZKBase.h"

using ZKNodeIntFn = void (engine::Ref::*)(engine::Node* node, int value);

/// The snapshots of a canvas's undo, oldest first; canvases may share one.
class ZKUndoStack : public engine::Ref {
public:
    std::vector<engine::RefPtr<engine::Image>> images;
};

/// A finger-painting surface of a fixed size: the picture lives in a render texture, and one finger
/// draws strokes into it with a pen. Strokes may be temporary (gone when the finger lifts), smoothed
/// into Bézier curves through key points when finished, or taps only; each touch-down can push an
/// undo snapshot.
class ZKCanvas : public engine::Layer {
public:
    static ZKCanvas* create();
    bool init() override;
    ~ZKCanvas() override;

    // ---- Set-up
    void setCanvasSize(int width, int height);
    engine::Size getCanvasSize() const { return engine::Size(float(m_width), float(m_height)); }
    void setPen(ZKPen* pen);
    ZKPen* getPen() const { return m_pen; }
    void setTouchDrawEnabled(bool enabled, bool temporary, bool smooth, bool tapOnly);
    bool isTouchDrawEnabled() const { return m_touchDrawEnabled; }
    /// Takes effect at the next registration, on enter.
    void setTouchDrawPriority(int priority) { m_touchDrawPriority = priority; }
    void setTouchDrawOffset(const engine::Vec2& offset) { m_touchOffset = offset; }
    const engine::Vec2& getTouchDrawOffset() const { return m_touchOffset; }
    void setTouchDrawOutside(bool outside) { m_drawOutside = outside; }
    void setTouchDrawFlipY(bool flip) { m_flipY = flip; }
    bool isTouchDrawFlipY() const { return m_flipY; }
    void setCustomizeTouchRect(const engine::Rect& rect) { m_touchRect = rect; }

    /// Callbacks get the canvas and the engine's touch; all go to the last non-null target given.
    void setOnTouchDrawBegan(engine::Ref* target, ZKNodeDataFn fn);
    void setOnTouchDrawBeganAfter(engine::Ref* target, ZKNodeDataFn fn);
    void setOnTouchDrawing(engine::Ref* target, ZKNodeDataFn fn);
    void setOnTouchDrawEnd(engine::Ref* target, ZKNodeDataFn fn);
    void setOnUndoChanged(engine::Ref* target, ZKNodeIntFn fn);

    // ---- Drawing (programmatic drawing goes between beginDraw and endDraw)
    void beginDraw();
    void endDraw();
    void beginDrawWithClear(float r, float g, float b, float a);
    void drawPoint(const engine::Vec2& p);
    void drawLine(const engine::Vec2& from, const engine::Vec2& to);
    void drawBezier(const engine::Vec2& p0, const engine::Vec2& c1, const engine::Vec2& c2,
                    const engine::Vec2& p3);
    void drawSmoothLine(const std::vector<engine::Vec2>& points, float smoothness);
    void beginContinuousLine(bool touch);
    void endContinuousLine(bool touch);
    /// The points a smoothed stroke passes through: the ends and the sharpest point of each turn.
    static void computeBezierCurveKeyPoint(const std::vector<engine::Vec2>& raw,
                                           std::vector<engine::Vec2>& key);
    void beginBatch();
    void endBatch();
    void drawSprite(engine::Sprite* sprite, const engine::Vec2& p);
    void beginRenderVisit();
    void endRenderVisit(bool unused);
    void clear(float r, float g, float b, float a);
    void setRandomCanvasColorArray(engine::Color3B* const* colors, int n);
    void releaseRandomCanvasColorArray();
    void clearWithRandomColor();

    // ---- Reading and copying
    engine::RenderTexture* getRender() const { return m_render.get(); }
    engine::Sprite* getCanvasSprite() const { return m_render ? m_render->getSprite() : nullptr; }
    /// The picture, top row first.
    engine::RefPtr<engine::Image> getCanvasImageNew() const;
    const std::vector<engine::Vec2>& getTouchDrawPoints() const { return m_rawPoints; }
    const std::vector<engine::Vec2>& getTouchDrawSmoothPoints() const { return m_keyPoints; }
    bool isTouchDrawing() const { return m_touchDrawing; }
    /// The picture and a copy of the pen; a canvas without a size yet gets the pen only.
    void cloneTo(ZKCanvas* other);

    // ---- Undo
    void enableUndo(bool on, unsigned depth, ZKUndoStack* shared = nullptr);
    bool isEnableUndo() const { return m_undo != nullptr; }
    bool isUndoAble() const { return m_undo && !m_undo->images.empty(); }
    ZKUndoStack* getUndoStack() const { return m_undo.get(); }
    /// A depth of 0 keeps nothing.
    void pushUndo();
    /// False when there is nothing to undo, or the newest snapshot is of another size (it is dropped).
    bool undo();
    void clearUndo(bool notify);
    void releaseUndoTextures();
    /// 0 cleared, 1 pushed, 2 undone, 3 pushed after the oldest was dropped.
    virtual void doEventUndoChanged(int type);

    // ---- Render textures
    void createTempRender();
    void recreateTempRender();
    void createPenRender();
    void recreatePenRender();
    void recreateRender(bool flip);

    // ---- Touches
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    /// Ends the stroke as a lifted finger would.
    void onTouchCancelled(engine::Touch* touch) override;

protected:
    ZKCanvas() = default;

private:
    enum class Target { None, Pens, Temporary, Main };

    engine::RenderTexture* _createRender();
    engine::Vec2 touchPoint(engine::Touch* touch) const;
    void call(ZKNodeDataFn fn, engine::Touch* touch);
    void drawIntoMain(engine::Node* node);
    void finishStroke(engine::Touch* touch);

    int m_width = 0, m_height = 0;
    engine::RefPtr<engine::RenderTexture> m_render;
    engine::RefPtr<engine::RenderTexture> m_tempRender;
    engine::RefPtr<engine::RenderTexture> m_outerPenRender;
    engine::RefPtr<engine::RenderTexture> m_innerPenRender;
    ZKPen* m_pen = nullptr;  // a child of the canvas
    Target m_openTarget = Target::None;

    bool m_touchDrawEnabled = false;
    bool m_temporary = false;
    bool m_smooth = false;
    bool m_tapOnly = false;
    bool m_touchDrawing = false;
    engine::Vec2 m_lastPoint;
    engine::Vec2 m_touchOffset;
    bool m_flipY = false;
    bool m_drawOutside = false;
    engine::Rect m_touchRect;
    int m_touchDrawPriority = 0;
    bool m_registered = false;
    std::vector<engine::Vec2> m_rawPoints;
    std::vector<engine::Vec2> m_keyPoints;
    engine::Color3B** m_clearColors = nullptr;
    int m_clearColorCount = 0;

    engine::Ref* m_target = nullptr;
    ZKNodeDataFn m_onBegan = nullptr;
    ZKNodeDataFn m_onBeganAfter = nullptr;
    ZKNodeDataFn m_onDrawing = nullptr;
    ZKNodeDataFn m_onEnd = nullptr;
    ZKNodeIntFn m_onUndoChanged = nullptr;

    engine::RefPtr<ZKUndoStack> m_undo;
    unsigned m_undoDepth = 0;
};
