/*
 * Turns lines and curves into evenly spaced copies of a pen image. Curves are cut into short
 * lines, lines into positions measured from the last stamp, and stamp() places, colours and
 * rotates a sprite that is drawn at once or, in batch mode, held until the batch is flushed.
 * m_lastPoint and m_firstStep carry the spacing from one line to the next while a begin/end
 * bracket stays open. Drawing goes to the render target already open, except in a continuous line
 * with its own render texture, which beginDraw and endDraw open and close.
 */
#include "framework/drawing/ZKPen.h"

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/base/AffineTransform.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatchNode.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "framework/utils/ZKUtils.h"

using namespace engine;

ZKPen* ZKPen::create(const std::string& imageFile) {
    return autoreleased(new ZKPen(), [&](ZKPen* pen) { return pen->initWithFile(imageFile); });
}

bool ZKPen::initWithFile(const std::string& imageFile) {
    if (!Node::init()) return false;
    SpriteBatchNode* batch = SpriteBatchNode::create(imageFile, BATCH_CAPACITY);
    if (!batch || !batch->getTexture()) return false;
    // The stamp shares the batch's texture because a batch node draws its children from a single
    // texture, and the stamp becomes one of those children in batch mode.
    Sprite* stamp = Sprite::createWithTexture(batch->getTexture());
    if (!stamp) return false;
    m_batch = batch;
    m_stamp = stamp;
    m_batch->setVisible(false);
    m_stamp->setVisible(false);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    addChild(batch, 0);
    addChild(stamp, 0);
    setVisible(false);
    m_fileName = imageFile;
    return true;
}

ZKPen::~ZKPen() { releasePenColorArray(); }

// Outside batch mode the batch has no children, so every index falls back to the stamp sprite.
Sprite* ZKPen::sprite(int index) const {
    if (index > 0 && m_batch && size_t(index) < m_batch->getChildrenCount())
        return static_cast<Sprite*>(m_batch->getChildren()[size_t(index)]);
    return m_stamp.get();
}

// ---- Brackets

void ZKPen::beginDraw() {
    if (m_continuousRender && m_continuousLine) m_continuousRender->begin();
    m_batch->setVisible(true);
    m_stamp->setVisible(true);
    beginDrawStep();
}

void ZKPen::endDraw() {
    if (m_continuousRender && m_continuousLine) m_continuousRender->end();
    m_batch->setVisible(false);
    m_stamp->setVisible(false);
    endDrawStep();
}

void ZKPen::beginDrawStep() {
    // Only the outermost bracket starts a new stroke. A continuous line holds the depth at 1, so
    // the beginDraw of each line inside it leaves the last point alone and the spacing runs on.
    if (m_beginDepth == 0) {
        m_lastPoint = Vec2(-99999, -99999);
        m_firstStep = true;
    }
    ++m_beginDepth;
}

void ZKPen::endDrawStep() {
    if (m_beginDepth > 0) --m_beginDepth;
}

void ZKPen::beginDrawContinuousLine() {
    m_continuousLine = true;
    m_pendingFirstStamp = m_autoRotate;
    // Dropping the depth to 0 forces a fresh first step even if an earlier bracket was left open.
    m_beginDepth = 0;
    beginDrawStep();
}

void ZKPen::endDrawContinuousLine() {
    // Still pending means the stroke never reached a full step, so it has no direction to rotate
    // to; a random nearby point supplies one. This has to run before m_continuousLine is cleared,
    // because beginDraw opens the stroke's render texture only while that flag is set.
    if (m_pendingFirstStamp) {
        beginDraw();
        const Vec2 toward = m_lastPoint + Vec2(float(ZKUtils::randomInt(10)), float(ZKUtils::randomInt(10)));
        stamp(m_lastPoint, m_lastPoint, toward);
        endDraw();
        m_pendingFirstStamp = false;
    }
    m_continuousLine = false;
    endDrawStep();
}

void ZKPen::setDrawContinuousLineRender(RenderTexture* render) { m_continuousRender = render; }

// ---- Stamping

void ZKPen::stamp(const Vec2& p, const Vec2& from, const Vec2& to) {
    int counter = 0;
    Sprite* s = m_stamp.get();
    if (m_batchMode) {
        // Sprite indices run from 0 to 99; once 99 is used, the full batch is drawn and counting
        // starts again at 0.
        if (m_batchCounter == BATCH_CAPACITY - 1) flushBatch();
        counter = ++m_batchCounter;
        // The batch grows by one pooled sprite when the counter reaches its child count, and the
        // newcomer takes over the stamp's look. Index 0 is the stamp itself, and after a flush the
        // children already present are reused.
        if (size_t(counter) == m_batch->getChildrenCount() && size_t(counter) < m_pool.size()) {
            s = m_pool[size_t(counter)].get();
            s->setScale(m_stamp->getScale());
            s->setOpacity(m_stamp->getOpacity());
            s->setColor(m_stamp->getColor());
            s->setRotation(m_stamp->getRotation());
            m_batch->addChild(s, 0);
        } else {
            s = sprite(counter);
        }
        s->setVisible(true);
    }
    s->setPosition(p);
    if (m_randomColor)
        randomPenColor(counter);
    else if (m_smoothColor)
        nextSmoothPenColor(counter);
    // A range of 30 gives whole degrees from -29 to 30. Range 0 is handled apart because the
    // modulo would divide by zero. Random rotation takes precedence over auto rotation.
    if (m_randomRotate)
        s->setRotation(m_rotateRange > 0 ? float(m_rotateRange - int(lrand48() % (2 * m_rotateRange)))
                                         : 0.0f);
    else if (m_autoRotate)
        s->setRotation(-ZKUtils::radianToDegree(ZKUtils::twoPointRadianNormal(to, from)));
    // In batch mode the sprite is only positioned here; flushBatch draws it later with the others.
    if (!m_batchMode) s->visit(Renderer::getInstance(), AffineTransform::identity());
}

bool ZKPen::lineStamps(const Vec2& a, const Vec2& b) {
    // After the first step the line is measured from the last stamp and `a` is ignored, so
    // leftover distance carries over. With step 10, moves ending 4, 8 and 12 away from the last
    // stamp give nothing, nothing, then a stamp at 10.
    Vec2 start = m_lastPoint;
    if (m_firstStep) {
        start = a;
        m_lastPoint = a;
    }
    const float d = b.distance(start);
    const float step = float(m_drawStep);
    if (d < step) {
        if (!m_firstStep) return false;
        // With auto rotate a point alone has no direction, so only the position is kept; in a
        // continuous line the pending stamp follows later.
        if (!m_autoRotate) stamp(b, b, b);
        m_lastPoint = b;
    } else {
        // A first line also stamps its start: with step 3 and length 10 the stamps fall at 0, 3, 6
        // and 9. Later lines begin one step on, since their start is already stamped. Auto rotate
        // also skips the start, which the pending stamp below covers in a continuous line.
        const float s0 = m_firstStep && !m_autoRotate ? 0.0f : step;
        for (int k = 0;; ++k) {
            const float t = s0 + step * float(k);
            if (t > d) break;
            const Vec2 q = start + (b - start) * (t / d);
            // The held-back first stamp is made now that q gives it a direction to face.
            if (m_pendingFirstStamp) {
                stamp(start, start, q);
                m_pendingFirstStamp = false;
            }
            stamp(q, m_lastPoint, q);
            m_lastPoint = q;
        }
    }
    m_firstStep = false;
    return true;
}

void ZKPen::bezierStamps(const Vec2& p0, const Vec2& c1, const Vec2& c2, const Vec2& p3) {
    // One sample per 4 units of control polygon length: sides of 10, 10 and 10 give 30 / 4 = 7
    // samples. They stop short of t = 1, and the closing line covers the rest up to p3.
    const int n = int(p0.distance(c1) + c1.distance(c2) + c2.distance(p3)) / 4;
    Vec2 prev = p0;
    // A curve shorter than 4 has no samples, only the closing line.
    if (n > 0) {
        const float dt = 1.0f / float(n);
        float t = 0;
        for (int i = 0; i < n; ++i, t += dt) {
            const float u = 1 - t;
            const Vec2 b = p0 * (u * u * u) + c1 * (3 * t * u * u) + c2 * (3 * t * t * u) + p3 * (t * t * t);
            if (lineStamps(prev, b)) prev = b;
        }
    }
    lineStamps(prev, p3);
}

bool ZKPen::drawLine(const Vec2& from, const Vec2& to) {
    beginDraw();
    const bool counted = lineStamps(from, to);
    endDraw();
    return counted;
}

void ZKPen::drawBezier(const Vec2& p0, const Vec2& c1, const Vec2& c2, const Vec2& p3) {
    beginDraw();
    bezierStamps(p0, c1, c2, p3);
    endDraw();
}

void ZKPen::drawQuadraticBezier(const Vec2& p0, const Vec2& c, const Vec2& p2) {
    beginDraw();
    // Raises the quadratic curve to the identical cubic one. For p0 (0,0), c (3,6) and p2 (6,0)
    // the control points become (2,4) and (4,4).
    const Vec2 c1 = p0 + (c - p0) * (2.0f / 3.0f);
    bezierStamps(p0, c1, c1 + (p2 - p0) / 3.0f, p2);
    endDraw();
}

void ZKPen::computeControlPoint(const Vec2& prev, const Vec2& p, const Vec2& next, Vec2 out[2],
                                float smoothness) {
    float s = smoothness;
    if (s == 0) {
        const float angle =
            ZKUtils::subDegree(ZKUtils::radianToDegree(ZKUtils::twoPointRadianNormal(prev, p)),
                               ZKUtils::radianToDegree(ZKUtils::twoPointRadianNormal(next, p)));
        // Up to 15 degrees s stays 0, which puts both control points on p and keeps the corner
        // sharp.
        if (angle <= 15)
            s = 0;
        else if (angle >= 135)
            s = 1.0f / 3.0f;
        else
            s = (angle - 15) / 90 * (1.0f / 3.0f);
    }
    const float a = p.distance(prev), b = p.distance(next);
    // p on both neighbours: no direction to smooth along.
    const float t = a + b > 0 ? s * a / (a + b) : 0.0f;
    // Both control points lie on a line through p parallel to prev–next, so the curve passes p
    // without a kink. The two distances share s in proportion to the neighbours' distances: prev
    // (0,0), p (10,0), next (40,0) and s = 0.4 give t = 0.1 and the points (6,0) and (22,0).
    out[0] = p + (prev - next) * t;
    out[1] = p - (prev - next) * (a + b > 0 ? s - t : 0.0f);
}

void ZKPen::drawSmoothLine(const std::vector<Vec2>& points, float smoothness) {
    const size_t n = points.size();
    if (n == 0) return;
    if (n == 1) {
        drawLine(points[0], points[0]);
        return;
    }
    if (n == 2) {
        drawLine(points[0], points[1]);
        return;
    }
    // controls[k][0] before point k, controls[k][1] after it.
    std::vector<std::array<Vec2, 2>> controls(n);
    if (points.front() == points.back()) {
        const size_t loop = n - 1;  // the last point is the first again
        // For A, B, C, A the loop has 3 points, and the modulo makes C the neighbour before the
        // first A. All controls must exist before drawing, as each segment also uses those of its
        // end point.
        for (size_t k = 0; k < loop; ++k)
            computeControlPoint(points[(k + loop - 1) % loop], points[k], points[k + 1], controls[k].data(),
                                smoothness);
        controls[loop] = controls[0];
        for (size_t k = 0; k + 1 < n; ++k)
            drawBezier(points[k], controls[k][1], controls[k + 1][0], points[k + 1]);
        return;
    }
    for (size_t k = 1; k + 1 < n; ++k)
        computeControlPoint(points[k - 1], points[k], points[k + 1], controls[k].data(), smoothness);
    // The end points of an open line have only one neighbour and get no controls, so the first and
    // last segments are quadratic curves using the inner point's control.
    drawQuadraticBezier(points[0], controls[1][0], points[1]);
    for (size_t k = 1; k + 2 < n; ++k)
        drawBezier(points[k], controls[k][1], controls[k + 1][0], points[k + 1]);
    drawQuadraticBezier(points[n - 2], controls[n - 2][1], points[n - 1]);
}

// ---- Look

void ZKPen::setPenSize(float scale, int index) { sprite(index)->setScale(scale); }

float ZKPen::getPenSize(int index) { return sprite(index)->getScale(); }

// The longer side after scaling, truncated: 64 × 32 at scale 0.5 gives 32.
int ZKPen::getPenTextureSize() const {
    const Size& size = m_stamp->getContentSize();
    const float scale = m_stamp->getScale();
    return int(std::max(size.width * scale, size.height * scale));
}

void ZKPen::setPenColor(const Color3B& color, int index) { sprite(index)->setColor(color); }

Color3B ZKPen::getPenColor(int index) { return sprite(index)->getColor(); }

void ZKPen::setPenOpacity(uint8_t opacity, int index) { sprite(index)->setOpacity(opacity); }

uint8_t ZKPen::getPenOpacity(int index) { return sprite(index)->getOpacity(); }

void ZKPen::setPenRotate(float degrees, int index) { sprite(index)->setRotation(degrees); }

void ZKPen::setPenBlendMode(const BlendFunc& blend) {
    // Both nodes need the mode: the batch draws in batch mode, the stamp otherwise.
    m_batch->setBlendFunc(blend);
    m_stamp->setBlendFunc(blend);
}

void ZKPen::setPenEraserMode(bool on) {
    // Erasing adds nothing and keeps 1 − alpha of the target, so an opaque stamp pixel clears it
    // and a half-transparent one leaves half.
    setPenBlendMode(on ? BlendFunc{BlendFactor::ZERO, BlendFactor::ONE_MINUS_SRC_ALPHA}
                       : BlendFunc{BlendFactor::ONE, BlendFactor::ONE_MINUS_SRC_ALPHA});
}

void ZKPen::setAntiAliasTexParameters() {
    if (m_batch->getTexture()) m_batch->getTexture()->setAntiAliasTexParameters();
}

ZKPen* ZKPen::clone() {
    ZKPen* pen = ZKPen::create(m_fileName);
    if (!pen) return nullptr;
    pen->m_stamp->setScale(m_stamp->getScale());
    pen->m_stamp->setColor(m_stamp->getColor());
    pen->m_stamp->setOpacity(m_stamp->getOpacity());
    return pen;
}

void ZKPen::setDrawStep(int step) {
    if (step >= 1) m_drawStep = step;
}

// ---- Colours

void ZKPen::setPenColorArray(Color3B* const* colors, int n) {
    releasePenColorArray();
    if (!colors || n <= 0) return;
    m_colors = ZKUtils::cloneColorArray(colors, n);
    // A positive count implies a valid array; the colour methods test only the count before
    // reading m_colors.
    m_colorCount = m_colors ? n : 0;
}

void ZKPen::releasePenColorArray() {
    if (m_colors) ZKUtils::deleteColorArray(m_colors, m_colorCount);
    m_colors = nullptr;
    m_colorCount = 0;
}

void ZKPen::setSmoothPenColorEveryPoint(bool on, int steps) {
    m_smoothColor = on;
    m_smoothSteps = steps < 1 ? 1 : steps;
    if (on) randomSmoothPenColor();
}

void ZKPen::randomSmoothPenColor() {
    m_colorIndex = ZKUtils::randomInt(m_colorCount);
    m_colorStep = ZKUtils::randomInt(m_smoothSteps);
}

void ZKPen::randomPenColor(int index) {
    if (m_smoothColor) {
        randomSmoothPenColor();
        return;
    }
    if (m_colorCount > 0) {
        sprite(index)->setColor(*m_colors[ZKUtils::randomInt(m_colorCount)]);
        return;
    }
    sprite(index)->setColor(Color3B(uint8_t(ZKUtils::randomInt(256)), uint8_t(ZKUtils::randomInt(256)),
                                    uint8_t(ZKUtils::randomInt(256))));
}

// Mixes the current colour with the next one, the last leading back to the first. Callers must
// make sure m_colorCount is above 0, as it is the divisor here.
Color3B ZKPen::smoothColor() const {
    // An index handed in from outside may lie anywhere; the colour is taken from its place in the array.
    long long index = m_colorIndex % m_colorCount;
    // The remainder keeps the sign of the index: with 4 colours, -1 stays -1 and becomes 3.
    if (index < 0) index += m_colorCount;
    const Color3B& a = *m_colors[index];
    const Color3B& b = *m_colors[(index + 1) % m_colorCount];
    auto channel = [&](uint8_t from, uint8_t to) {
        // The difference is signed, so channels may fall as well: from 200 to 100 at step 3 of 10
        // gives 170.
        return uint8_t(int(from) + int((long long)(int(to) - int(from)) * m_colorStep / m_smoothSteps));
    };
    return Color3B(channel(a.r, b.r), channel(a.g, b.g), channel(a.b, b.b));
}

void ZKPen::nextSmoothPenColor(int index) {
    if (m_colorCount <= 0) return;
    // The step runs from 0 to m_smoothSteps inclusive, the last one being the next colour in full.
    if (++m_colorStep > m_smoothSteps) {
        m_colorStep = 0;
        m_colorIndex = (m_colorIndex + 1) % m_colorCount;
    }
    sprite(index)->setColor(smoothColor());
}

void ZKPen::setSmoothPenColor(long long index, long long step) {
    if (m_colorCount <= 0) return;
    const long long steps = m_smoothSteps;
    if (std::llabs(step) > steps) {
        index = (index + step / steps) % m_colorCount;
        if (index < 0) index += m_colorCount;
        step %= steps;
        if (step <= 0) step += steps;
    }
    m_colorIndex = index;
    m_colorStep = step;
    m_stamp->setColor(smoothColor());
}

void ZKPen::backupPenColor() {
    m_backupColor = m_stamp->getColor();
    // The place in the colour sequence is saved with the colour, so a smooth gradient resumes
    // where it was.
    m_backupIndex = m_colorIndex;
    m_backupStep = m_colorStep;
}

void ZKPen::restorePenColor() {
    m_stamp->setColor(m_backupColor);
    m_colorIndex = m_backupIndex;
    m_colorStep = m_backupStep;
}

void ZKPen::setRandomPenRotate(bool on, int range) {
    m_randomRotate = on;
    m_rotateRange = range < 0 ? -range : range;
}

// ---- Batch mode

void ZKPen::beginBatchMode() {
    if (m_batchMode) return;
    if (m_pool.empty()) {
        // The pool is built once and holds references, so its sprites outlive their removal from
        // the batch and serve the next batch mode. Slot 0 is the stamp, keeping pool and child
        // indices equal.
        m_pool.push_back(m_stamp);
        for (int i = 1; i < BATCH_CAPACITY; ++i)
            m_pool.emplace_back(Sprite::createWithTexture(m_batch->getTexture()));
    }
    // A node can have only one parent, so the stamp leaves the pen before joining the batch.
    m_stamp->removeFromParent(false);
    m_batch->addChild(m_stamp.get(), 0);
    // stamp() increments before use, so -1 makes index 0 the first.
    m_batchCounter = -1;
    m_batchMode = true;
}

void ZKPen::flushBatch() {
    const auto& children = m_batch->getChildren();
    // Hides sprites left from a fuller batch: after 100 stamps, a batch of 30 ends with the
    // counter at 29 and hides 30 to 99.
    for (size_t i = size_t(m_batchCounter + 1); i < children.size(); ++i) children[i]->setVisible(false);
    m_batch->visit(Renderer::getInstance(), AffineTransform::identity());
    m_batchCounter = -1;
}

void ZKPen::endBatchMode() {
    if (!m_batchMode) return;
    // The remaining stamps need the same bracket as any drawing: it makes the batch and stamp
    // visible and opens the stroke's render texture if there is one.
    beginDraw();
    flushBatch();
    endDraw();
    m_batchMode = false;
    m_batchCounter = 0;
    // The batch must let go of the stamp before it can become the pen's own child again.
    m_batch->removeAllChildren(false);
    m_stamp->setVisible(false);
    addChild(m_stamp.get(), 0);
}
