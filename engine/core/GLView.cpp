/*
 * Fits a design area to a device frame and converts points between the two. Both size setters end
 * in update(), which derives the scale, viewport and visible area; a frame without positive sides
 * leaves those derived values as they were.
 */
#include "engine/core/GLView.h"

#include <algorithm>

namespace engine {

void GLView::setFrameSize(float width, float height) {
    m_frameSize = Size(width, height);
    update();
}

void GLView::setDesignResolutionSize(float width, float height) {
    // Both sides become divisors in update(), so a zero or negative size is refused.
    if (width <= 0 || height <= 0) return;
    m_designSize = Size(width, height);
    update();
}

void GLView::update() {
    if (m_frameSize.width <= 0 || m_frameSize.height <= 0) return;
    // Design 768 × 1024 on a 768 × 2048 frame: the ratios are 1 and 2, so the scale is 2, the
    // viewport starts at x = -384 and 384 × 1024 points stay visible from (192, 0).
    m_scale = std::max(m_frameSize.width / m_designSize.width, m_frameSize.height / m_designSize.height);
    float w = m_designSize.width * m_scale, h = m_designSize.height * m_scale;
    m_viewport = Rect((m_frameSize.width - w) / 2, (m_frameSize.height - h) / 2, w, h);
    m_visibleSize = Size(m_frameSize.width / m_scale, m_frameSize.height / m_scale);
    m_visibleOrigin = Vec2((m_designSize.width - m_visibleSize.width) / 2,
                           (m_designSize.height - m_visibleSize.height) / 2);
}

Vec2 GLView::convertDeviceToDesign(const Vec2& pixel) const {
    return {(pixel.x - m_viewport.origin.x) / m_scale,
            (m_frameSize.height - pixel.y - m_viewport.origin.y) / m_scale};
}

Vec2 GLView::convertDesignToDevice(const Vec2& point) const {
    return {point.x * m_scale + m_viewport.origin.x,
            m_frameSize.height - (point.y * m_scale + m_viewport.origin.y)};
}

}  // namespace engine
