/*
 * Keeps two pens in step: each override first runs the base pen's version on this object, then
 * makes the same call on the inner pen. The inner pen exists only after initWithFiles has
 * succeeded, and the forwarding methods use it without a check, so initialisation must come first.
 * Begin and end calls reach both pens as pairs, so a caller drives the two as if they were one.
 */
#include "framework/drawing/ZKPenDouble.h"

using namespace engine;

ZKPenDouble* ZKPenDouble::create(const std::string& outerImage, uint8_t outerOpacity,
                                 const std::string& innerImage) {
    return autoreleased(new ZKPenDouble(), [&](ZKPenDouble* pen) {
        return pen->initWithFiles(outerImage, outerOpacity, innerImage);
    });
}

bool ZKPenDouble::initWithFiles(const std::string& outerImage, uint8_t outerOpacity,
                                const std::string& innerImage) {
    if (!initWithFile(outerImage)) return false;
    ZKPen* inner = ZKPen::create(innerImage);
    if (!inner) return false;
    // Reached only once both pens exist, so a failed inner image leaves m_inner null and no child
    // added.
    setPenOpacity(outerOpacity, 0);
    m_inner = inner;
    addChild(inner, 1);
    return true;
}

void ZKPenDouble::beginDrawContinuousLine() {
    ZKPen::beginDrawContinuousLine();
    m_inner->beginDrawContinuousLine();
}

void ZKPenDouble::endDrawContinuousLine() {
    ZKPen::endDrawContinuousLine();
    m_inner->endDrawContinuousLine();
}

bool ZKPenDouble::drawLine(const Vec2& from, const Vec2& to) {
    // The caller gets the outer pen's result; the inner pen's is dropped.
    const bool counted = ZKPen::drawLine(from, to);
    m_inner->drawLine(from, to);
    return counted;
}

void ZKPenDouble::drawBezier(const Vec2& p0, const Vec2& c1, const Vec2& c2, const Vec2& p3) {
    ZKPen::drawBezier(p0, c1, c2, p3);
    m_inner->drawBezier(p0, c1, c2, p3);
}

void ZKPenDouble::drawQuadraticBezier(const Vec2& p0, const Vec2& c, const Vec2& p2) {
    ZKPen::drawQuadraticBezier(p0, c, p2);
    m_inner->drawQuadraticBezier(p0, c, p2);
}

void ZKPenDouble::setDrawStep(int step) {
    ZKPen::setDrawStep(step);
    m_inner->setDrawStep(step);
}

void ZKPenDouble::beginBatchMode() {
    ZKPen::beginBatchMode();
    m_inner->beginBatchMode();
}

void ZKPenDouble::endBatchMode() {
    ZKPen::endBatchMode();
    m_inner->endBatchMode();
}

void ZKPenDouble::setPenSize(float scale) {
    ZKPen::setPenSize(scale, 0);
    m_inner->setPenSize(scale, 0);
}

float ZKPenDouble::getPenSize() { return ZKPen::getPenSize(0); }

void ZKPenDouble::setPenRender(RenderTexture* outer, RenderTexture* inner) {
    setDrawContinuousLineRender(outer);
    m_inner->setDrawContinuousLineRender(inner);
}
