/*
 * Offers two canvases in one place, one for drawing with pens and one with an outlined picture to
 * fill with colour. The drawing canvas takes its own strokes, while this layer's onTouchBegan()
 * handles swatches, buttons and fills. m_colouringPage decides which canvas is visible and which
 * one undo and clear act on, and showPage() keeps it in step with both canvases. The chosen colour
 * is shared by the two pens and the fill. Pen pictures are computed and put in the texture cache,
 * so they must be there before the pens are created.
 */
#include "scenes/CanvasGallery.h"

#include <cmath>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "framework/drawing/ZKCanvas.h"
#include "framework/drawing/ZKGraphics.h"
#include "framework/drawing/ZKPenDouble.h"

using namespace engine;

namespace {
constexpr const char* TAG = "CanvasGallery";
constexpr const char* BRUSH_KEY = "CanvasGallery/brush.png";
constexpr const char* OUTER_KEY = "CanvasGallery/outer.png";
constexpr const char* INNER_KEY = "CanvasGallery/inner.png";
// Outlines are black; their softened edges are still outlines to the fill.
constexpr int OUTLINE_TOLERANCE = 160;
const Color3B PALETTE[] = {{220, 40, 40}, {245, 140, 20}, {240, 210, 30},
                           {60, 170, 70}, {40, 110, 220}, {140, 60, 190}};
// The index is the button number that press() switches on, so the order has to match those
// constants.
const char* const BUTTON_NAMES[] = {"brush", "double", "undo", "clear", "page"};

/// A white disc of the given diameter whose edge fades over `soft` pixels, cached under `key`.
void addDisc(const char* key, int diameter, float soft) {
    TextureCache& cache = TextureCache::getInstance();
    RefPtr<Image> image = Image::make(diameter, diameter, nullptr, false);
    const float r = diameter / 2.0f;
    for (int y = 0; y < diameter; ++y)
        for (int x = 0; x < diameter; ++x) {
            // Measured from the pixel's centre. For the brush, with radius 12 and soft 6, alpha is
            // full up to a distance of 6, 127 at 9 and 0 from 12 on.
            const float d = std::hypot(x + 0.5f - r, y + 0.5f - r);
            const float a = std::fmin(1.0f, std::fmax(0.0f, (r - d) / soft));
            image->setPixel(x, y, Color4B(255, 255, 255, uint8_t(255 * a)));
        }
    // Under the key a file of that name would have, so that the pens find it by name.
    cache.addImage(image.get(), FileUtils::getInstance().fullPathForFilename(key));
}

/// The colouring picture: a snowman of two circles standing on the ground, outlined in black.
RefPtr<Image> outlinePicture() {
    const int w = CanvasGallery::CANVAS_W, h = CanvasGallery::CANVAS_H;
    RefPtr<Image> image = Image::make(w, h, nullptr, false);
    uint8_t* p = image->getData();
    // True within 2.5 pixels of the circle on either side, which makes a line about 5 pixels
    // thick.
    auto ring = [](float dx, float dy, float radius) {
        return std::fabs(std::hypot(dx, dy) - radius) < 2.5f;
    };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float fx = x + 0.5f, fy = y + 0.5f;
            // The circles touch: the upper one ends at 170 + 100 = 270, where the lower begins
            // with 420 - 150. The lower ends at 570, and its line meets the ground line around
            // 575. The areas are thus closed to a fill, and a border of 4 pixels runs round the
            // picture.
            const bool line = ring(fx - w / 2.0f, fy - 170, 100) || ring(fx - w / 2.0f, fy - 420, 150) ||
                              std::fabs(fy - 575) < 2.5f || x < 4 || y < 4 || x >= w - 4 || y >= h - 4;
            uint8_t* q = p + 4 * (size_t(y) * size_t(w) + size_t(x));
            q[0] = q[1] = q[2] = line ? 0 : 255;
            q[3] = 255;
        }
    return image;
}

void drawPicture(ZKCanvas* canvas, Texture2D* texture) {
    if (!texture) return;
    // A sprite is placed by its centre, so the middle of the canvas makes a picture of canvas size
    // cover it exactly.
    canvas->drawSprite(Sprite::createWithTexture(texture),
                       Vec2(float(CanvasGallery::CANVAS_W / 2), float(CanvasGallery::CANVAS_H / 2)));
}

ZKCanvas* makeCanvas() {
    ZKCanvas* canvas = ZKCanvas::create();
    if (!canvas) return nullptr;
    canvas->setCanvasSize(CanvasGallery::CANVAS_W, CanvasGallery::CANVAS_H);
    canvas->setPosition(Vec2(CanvasGallery::CANVAS_X, CanvasGallery::CANVAS_Y));
    canvas->clear(1, 1, 1, 1);
    canvas->enableUndo(true, 10);
    return canvas;
}
}  // namespace

Scene* CanvasGallery::scene() {
    CanvasGallery* layer = CanvasGallery::create();
    if (!layer) return nullptr;
    Scene* scene = Scene::create();
    scene->addChild(layer);
    return scene;
}

CanvasGallery* CanvasGallery::create() {
    return autoreleased(new CanvasGallery(), [](CanvasGallery* g) { return g->init(); });
}

// Used both to place the swatches and to test touches, so the two cannot drift apart. Swatches are
// 90 wide and 115 apart, leaving gaps of 25; index 5 spans x 615 to 705.
Rect CanvasGallery::swatchRect(int index) { return Rect(40 + 115 * float(index), 250, 90, 80); }

// Shared by drawing and touch testing like swatchRect(). The row spans y 120 to 210, clear of the
// swatches that start at 250.
Rect CanvasGallery::buttonRect(int index) { return Rect(40 + 140 * float(index), 120, 120, 90); }

bool CanvasGallery::init() {
    if (!initWithColor(Color4B(200, 215, 230, 255), 768, 1024)) return false;
    // The pens below look their pictures up by these keys, so the discs come first.
    addDisc(BRUSH_KEY, 24, 6);
    addDisc(OUTER_KEY, 30, 2);
    addDisc(INNER_KEY, 12, 3);
    m_brush = ZKPen::create(BRUSH_KEY);
    m_doublePen = ZKPenDouble::create(OUTER_KEY, 255, INNER_KEY);
    m_drawing = makeCanvas();
    m_colouring = makeCanvas();
    if (!m_brush || !m_doublePen || !m_drawing || !m_colouring) return false;
    m_brush->setDrawStep(3);
    m_doublePen->setDrawStep(4);
    m_drawing->setPen(m_brush.get());
    // Switched on for the drawing canvas alone; the colouring canvas changes through fillAt() and
    // press().
    m_drawing->setTouchDrawEnabled(true, false, false, false);
    addChild(m_drawing, 1);
    addChild(m_colouring, 1);
    RefPtr<Image> outline = outlinePicture();
    // Kept as a member because clearing the colouring page has to draw the outline again.
    m_outline = Texture2D::createWithImage(outline.get());
    drawPicture(m_colouring, m_outline.get());

    for (int i = 0; i < swatchCount(); ++i) {
        const Rect r = swatchRect(i);
        LayerColor* swatch = LayerColor::create(Color4B(PALETTE[i].r, PALETTE[i].g, PALETTE[i].b, 255),
                                                r.size.width, r.size.height);
        swatch->setPosition(r.origin);
        addChild(swatch, 2);
    }
    for (int i = 0; i < BUTTONS; ++i) {
        const Rect r = buttonRect(i);
        LayerColor* button = LayerColor::create(Color4B(250, 250, 250, 255), r.size.width, r.size.height);
        button->setPosition(r.origin);
        addChild(button, 2);
        if (LabelTTF* label = LabelTTF::create(BUTTON_NAMES[i], "Arial", 26)) {
            label->setColor(Color3B(40, 50, 70));
            label->setPosition(Vec2(r.origin.x + r.size.width / 2, r.origin.y + r.size.height / 2));
            addChild(label, 3);
        }
    }
    // Needs both pens, and sets m_colour before a first fill can use it.
    pickColour(0);
    showPage(false);
    return true;
}

void CanvasGallery::onEnter() {
    LayerColor::onEnter();
    // After the canvases (priority 0), which take only touches on themselves.
    Director::getInstance().getTouchDispatcher().addTargetedDelegate(this, 10, true);
}

void CanvasGallery::onExit() {
    // Matches the registration in onEnter(), so the dispatcher does not go on calling a layer that
    // has left the screen.
    Director::getInstance().getTouchDispatcher().removeDelegate(this);
    LayerColor::onExit();
}

bool CanvasGallery::onTouchBegan(Touch* touch) {
    const Vec2 p = convertTouchToNodeSpace(touch);
    for (int i = 0; i < swatchCount(); ++i)
        if (swatchRect(i).containsPoint(p)) {
            pickColour(i);
            return true;
        }
    for (int i = 0; i < BUTTONS; ++i)
        if (buttonRect(i).containsPoint(p)) {
            press(i);
            return true;
        }
    // On the drawing page a touch on the canvas falls through to false, since strokes are the
    // canvas's own business.
    if (m_colouringPage && Rect(CANVAS_X, CANVAS_Y, CANVAS_W, CANVAS_H).containsPoint(p)) {
        fillAt(p - Vec2(CANVAS_X, CANVAS_Y));
        return true;
    }
    return false;
}

void CanvasGallery::pickColour(int index) {
    m_colour = PALETTE[index];
    // Both pens are coloured, not just the one in use, so changing the pen keeps the colour.
    m_brush->setPenColor(m_colour, 0);
    m_doublePen->setPenColor(m_colour, 0);
    log::info(TAG, "colour %d", index);
}

void CanvasGallery::press(int button) {
    // Chosen before the switch, so undo and clear work on the page in view.
    ZKCanvas* canvas = m_colouringPage ? m_colouring : m_drawing;
    switch (button) {
        case BRUSH:
        case DOUBLE_PEN:
            // The pen belongs to the drawing canvas, so choosing one also leaves the colouring
            // page.
            m_drawing->setPen(button == BRUSH ? m_brush.get() : m_doublePen.get());
            showPage(false);
            break;
        case UNDO:
            canvas->undo();
            break;
        case CLEAR:
            // The state is saved before the wipe, which lets undo bring the picture back.
            canvas->pushUndo();
            canvas->clear(1, 1, 1, 1);
            if (m_colouringPage) drawPicture(canvas, m_outline.get());
            break;
        case PAGE:
            showPage(!m_colouringPage);
            break;
        default:
            // Leaves before the log line, which would index BUTTON_NAMES with an unknown number.
            return;
    }
    log::info(TAG, "%s", BUTTON_NAMES[button]);
}

void CanvasGallery::fillAt(const Vec2& canvasPoint) {
    // Read before the undo step is pushed, so a failed read leaves no empty step behind.
    RefPtr<Image> picture = m_colouring->getCanvasImageNew();
    if (!picture) return;
    // The picture reads back top row first; canvas points count from the bottom.
    const Vec2 seed(canvasPoint.x, float(CANVAS_H - 1) - canvasPoint.y);
    m_colouring->pushUndo();
    ZKGraphics::fillColor(picture.get(), seed, Color4B(m_colour.r, m_colour.g, m_colour.b, 255),
                          Color4B(0, 0, 0, 255), OUTLINE_TOLERANCE);
    // The fill changed only the copy in memory, so the whole picture is drawn back over the
    // canvas.
    drawPicture(m_colouring, Texture2D::createWithImage(picture.get()));
    log::info(TAG, "fill %d,%d", int(canvasPoint.x), int(canvasPoint.y));
}

void CanvasGallery::showPage(bool colouring) {
    m_colouringPage = colouring;
    m_drawing->setVisible(!colouring);
    // A hidden drawing canvas must not keep drawing: it lies in the same place and is asked before
    // this layer, so it would take the touches meant for a fill.
    m_drawing->setTouchDrawEnabled(!colouring, false, false, false);
    m_colouring->setVisible(colouring);
}
