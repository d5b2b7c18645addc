#pragma once

#include "engine/base/Geometry.h"

namespace engine {

/// Maps the 768 × 1024-style design area onto the device frame with the no-border policy: one
/// scale for both axes (the larger of the two ratios), the design area centred and cropped.
class GLView {
public:
    void setFrameSize(float width, float height);
    const Size& getFrameSize() const { return m_frameSize; }
    void setDesignResolutionSize(float width, float height);
    const Size& getDesignResolutionSize() const { return m_designSize; }

    float getScaleX() const { return m_scale; }
    float getScaleY() const { return m_scale; }
    /// The design area in frame pixels; its origin may be negative.
    const Rect& getViewportRect() const { return m_viewport; }
    /// The part of the design area left on screen, in design points.
    const Size& getVisibleSize() const { return m_visibleSize; }
    const Vec2& getVisibleOrigin() const { return m_visibleOrigin; }

    /// Device pixels (origin top-left) to design points (origin bottom-left).
    Vec2 convertDeviceToDesign(const Vec2& pixel) const;
    Vec2 convertDesignToDevice(const Vec2& point) const;

private:
    void update();

    Size m_frameSize{768, 1024};
    Size m_designSize{768, 1024};
    float m_scale = 1;
    Rect m_viewport{0, 0, 768, 1024};
    Size m_visibleSize{768, 1024};
    Vec2 m_visibleOrigin;
};

}  // namespace engine
