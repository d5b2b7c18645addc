#pragma once

#include <string>

#include "engine/base/RefPtr.h"
#include "framework/drawing/ZKPen.h"

/// A pen that draws every stroke twice: as itself (the outer pen) and then with an inner pen of a
/// second image, each into its own render texture, so that the inner stroke can lie over the outer.
/// Colour, opacity, rotation and the per-stamp modes are the outer pen's; the inner pen keeps its
/// image's look.
class ZKPenDouble : public ZKPen {
public:
    static ZKPenDouble* create(const std::string& outerImage, uint8_t outerOpacity,
                               const std::string& innerImage);
    bool initWithFiles(const std::string& outerImage, uint8_t outerOpacity, const std::string& innerImage);

    void beginDrawContinuousLine() override;
    void endDrawContinuousLine() override;
    bool drawLine(const engine::Vec2& from, const engine::Vec2& to) override;
    void drawBezier(const engine::Vec2& p0, const engine::Vec2& c1, const engine::Vec2& c2,
                    const engine::Vec2& p3) override;
    void drawQuadraticBezier(const engine::Vec2& p0, const engine::Vec2& c, const engine::Vec2& p2) override;
    void setDrawStep(int step) override;
    bool isDoublePen() const override { return true; }
    void beginBatchMode() override;
    void endBatchMode() override;

    using ZKPen::getPenSize;
    using ZKPen::setPenSize;
    /// The stamp scale of both pens.
    virtual void setPenSize(float scale);
    /// The outer pen's.
    virtual float getPenSize();

    void setPenRender(engine::RenderTexture* outer, engine::RenderTexture* inner);
    ZKPen* getInnerPen() const { return m_inner.get(); }

private:
    ZKPenDouble() = default;

    engine::RefPtr<ZKPen> m_inner;
};
