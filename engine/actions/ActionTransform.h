#pragma once

#include "engine/base/Geometry.h"
#include "engine/core/Action.h"

namespace engine {

/// Moves the target from where it is when the action starts to a position.
class MoveTo : public ActionInterval {
public:
    static MoveTo* create(float duration, const Vec2& position);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveTo(float duration, const Vec2& end) : ActionInterval(duration), m_end(end) {}
    Vec2 m_end, m_start, m_delta;
};

/// Moves the target by an offset from where it is when the action starts.
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float duration, const Vec2& delta);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    MoveBy(float duration, const Vec2& delta) : ActionInterval(duration), m_delta(delta) {}
    Vec2 m_delta, m_start;
};

/// Turns the target to an angle the short way: the start is reduced modulo 360 (keeping its
/// sign) and the turn brought into [-180, 180], so the end angle equals the target modulo 360.
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateTo(float duration, float degrees) : ActionInterval(duration), m_end(degrees) {}
    float m_end, m_start = 0, m_diff = 0;
};

class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float duration, float degrees);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    RotateBy(float duration, float degrees) : ActionInterval(duration), m_angle(degrees) {}
    float m_angle, m_start = 0;
};

/// Scales from the scales at start to the given ones.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float duration, float scale);
    static ScaleTo* create(float duration, float scaleX, float scaleY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    ScaleTo(float duration, float sx, float sy) : ActionInterval(duration), m_endX(sx), m_endY(sy) {}
    float m_endX, m_endY, m_startX = 1, m_startY = 1;
};

/// Skews from the skew at start to the given angles.
class SkewTo : public ActionInterval {
public:
    static SkewTo* create(float duration, float skewX, float skewY);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    SkewTo(float duration, float sx, float sy) : ActionInterval(duration), m_endX(sx), m_endY(sy) {}
    float m_endX, m_endY, m_startX = 0, m_startY = 0;
};

/// Moves along a cubic Bézier from the position at start through two control points to an end
/// point, all in the parent's space.
class BezierTo : public ActionInterval {
public:
    static BezierTo* create(float duration, const Vec2& control1, const Vec2& control2, const Vec2& end);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    BezierTo(float duration, const Vec2& c1, const Vec2& c2, const Vec2& end)
        : ActionInterval(duration), m_control1(c1), m_control2(c2), m_end(end) {}
    Vec2 m_control1, m_control2, m_end, m_start;
};

}  // namespace engine
