#pragma once

#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/core/LayerColor.h"
#include "engine/render/Texture2D.h"
#include "framework/drawing/ZKPen.h"

namespace engine {
class Scene;
}
class ZKCanvas;

/// A test screen of the drawing kit, to try it with a finger or the mouse. The drawing page is a
/// canvas to paint on with a round brush or a double pen in the colour picked from the palette, with
/// undo and clear; the colouring page is a picture of outlined shapes whose areas fill with the
/// picked colour where tapped. The bottom row switches pens and pages. What happens is logged, so a
/// script can follow it.
class CanvasGallery : public engine::LayerColor {
public:
    static constexpr float CANVAS_X = 20, CANVAS_Y = 360;
    static constexpr int CANVAS_W = 728, CANVAS_H = 640;

    static engine::Scene* scene();
    static CanvasGallery* create();
    bool init() override;

    ZKCanvas* getDrawingCanvas() const { return m_drawing; }
    ZKCanvas* getColouringCanvas() const { return m_colouring; }
    bool isColouring() const { return m_colouringPage; }
    /// Where the buttons are, in the gallery's space: the palette, then pens, undo, clear and the page.
    static engine::Rect swatchRect(int index);
    static engine::Rect buttonRect(int index);
    static int swatchCount() { return 6; }

    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch) override;

private:
    enum Button { BRUSH, DOUBLE_PEN, UNDO, CLEAR, PAGE, BUTTONS };

    void pickColour(int index);
    void press(int button);
    void fillAt(const engine::Vec2& canvasPoint);
    void showPage(bool colouring);

    ZKCanvas* m_drawing = nullptr;
    ZKCanvas* m_colouring = nullptr;
    // Held here as well, since a canvas lets go of the pen it gives up.
    engine::RefPtr<ZKPen> m_brush;
    engine::RefPtr<ZKPen> m_doublePen;
    // The colouring picture's outlines, which clear draws again; held here, since the texture cache
    // lets go of what only it holds when the device runs short of memory.
    engine::RefPtr<engine::Texture2D> m_outline;
    engine::Color3B m_colour;
    bool m_colouringPage = false;
};
