/*
 * Each action reads the node's present state in startWithTarget and has update compute the new
 * value from that start and the progress, never from the last frame, so no rounding error builds
 * up. The progress is not clamped, which lets an overshooting ease carry the node past its end and
 * back.
 */
#include "engine/actions/ActionTransform.h"

#include <cmath>

#include "engine/core/Node.h"

namespace engine {

MoveTo* MoveTo::create(float duration, const Vec2& position) {
    return autoreleased(new MoveTo(duration, position));
}

void MoveTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
    // The offset is fixed at the start, so each update overwrites whatever else moved the node
    // meanwhile.
    m_delta = m_end - m_start;
}

void MoveTo::update(float t) {
    if (m_target) m_target->setPosition(m_start + m_delta * t);
}

MoveBy* MoveBy::create(float duration, const Vec2& delta) {
    return autoreleased(new MoveBy(duration, delta));
}

void MoveBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Read anew at every start, so a repeated MoveBy goes on from where the last round left the
    // node.
    m_start = target->getPosition();
}

void MoveBy::update(float t) {
    if (m_target) m_target->setPosition(m_start + m_delta * t);
}

RotateTo* RotateTo::create(float duration, float degrees) {
    return autoreleased(new RotateTo(duration, degrees));
}

void RotateTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = std::fmod(target->getRotation(), 360.0f);
    // From 350 to 10 the difference is -340, which becomes 20 below, so the node turns forward and
    // ends at 370, the same direction as 10. A difference of exactly 180 or -180 is left as it is.
    m_diff = std::fmod(m_end - m_start, 360.0f);
    if (m_diff > 180) m_diff -= 360;
    if (m_diff < -180) m_diff += 360;
}

void RotateTo::update(float t) {
    if (m_target) m_target->setRotation(m_start + m_diff * t);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    return autoreleased(new RotateBy(duration, degrees));
}

void RotateBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The rotation is not reduced here, nor is the angle: 720 makes two full turns.
    m_start = target->getRotation();
}

void RotateBy::update(float t) {
    if (m_target) m_target->setRotation(m_start + m_angle * t);
}

ScaleTo* ScaleTo::create(float duration, float scale) {
    return autoreleased(new ScaleTo(duration, scale, scale));
}
ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return autoreleased(new ScaleTo(duration, scaleX, scaleY));
}

void ScaleTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getScaleX();
    m_startY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (!m_target) return;
    m_target->setScaleX(m_startX + (m_endX - m_startX) * t);
    m_target->setScaleY(m_startY + (m_endY - m_startY) * t);
}

SkewTo* SkewTo::create(float duration, float skewX, float skewY) {
    return autoreleased(new SkewTo(duration, skewX, skewY));
}

void SkewTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_startX = target->getSkewX();
    m_startY = target->getSkewY();
}

void SkewTo::update(float t) {
    if (!m_target) return;
    m_target->setSkewX(m_startX + (m_endX - m_startX) * t);
    m_target->setSkewY(m_startY + (m_endY - m_startY) * t);
}

BezierTo* BezierTo::create(float duration, const Vec2& control1, const Vec2& control2, const Vec2& end) {
    return autoreleased(new BezierTo(duration, control1, control2, end));
}

void BezierTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

void BezierTo::update(float t) {
    if (!m_target) return;
    float u = 1 - t;
    // The four weights add up to 1 at any t; at 0.5 they are 1/8, 3/8, 3/8 and 1/8. The path
    // touches the start at 0 and the end at 1, but in general not the control points.
    m_target->setPosition(m_start * (u * u * u) + m_control1 * (3 * u * u * t) +
                          m_control2 * (3 * u * t * t) + m_end * (t * t * t));
}

}  // namespace engine
