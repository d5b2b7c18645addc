#pragma once

#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Node.h"
#include "engine/nodes/RenderTexture.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatchNode.h"

/// Draws by stamping its pen image one draw step apart along lines and curves into the render
/// texture that is open (or its own continuous-line render texture during a stroke). Each stamp may
/// take a random or gradually changing colour and a random or stroke-following rotation. The node
/// itself stays hidden.
class ZKPen : public engine::Node {
public:
    static ZKPen* create(const std::string& imageFile);
    bool initWithFile(const std::string& imageFile);
    ~ZKPen() override;

    // ---- Strokes and drawing
    virtual void beginDrawContinuousLine();
    /// A stroke with auto rotate that stamped nothing gets its one stamp here.
    virtual void endDrawContinuousLine();
    /// True when the line counted: at a stroke's first step, or once it reaches a full step from the
    /// last stamp.
    virtual bool drawLine(const engine::Vec2& from, const engine::Vec2& to);
    virtual void drawBezier(const engine::Vec2& p0, const engine::Vec2& c1, const engine::Vec2& c2,
                            const engine::Vec2& p3);
    virtual void drawQuadraticBezier(const engine::Vec2& p0, const engine::Vec2& c, const engine::Vec2& p2);
    /// Bézier segments through the points; a list whose first and last points are equal is closed.
    /// Smoothness 0 picks it at each point from the angle there.
    virtual void drawSmoothLine(const std::vector<engine::Vec2>& points, float smoothness);
    /// The control points before (out[0]) and after (out[1]) p.
    static void computeControlPoint(const engine::Vec2& prev, const engine::Vec2& p, const engine::Vec2& next,
                                    engine::Vec2 out[2], float smoothness);

    void beginDraw();
    void endDraw();
    void beginDrawStep();
    void endDrawStep();
    bool isDrawContinuousLine() const { return m_continuousLine; }
    void setDrawContinuousLineRender(engine::RenderTexture* render);
    engine::RenderTexture* getDrawContinuousLineRender() const { return m_continuousRender.get(); }

    // ---- Look (sprite 0 is the stamp sprite, i > 0 the batch's sprite i in batch mode)
    virtual void setPenSize(float scale, int sprite);
    virtual float getPenSize(int sprite);
    int getPenTextureSize() const;
    void setPenColor(const engine::Color3B& color, int sprite);
    engine::Color3B getPenColor(int sprite);
    void setPenOpacity(uint8_t opacity, int sprite);
    uint8_t getPenOpacity(int sprite);
    void setPenRotate(float degrees, int sprite);
    void setPenBlendMode(const engine::BlendFunc& blend);
    /// On: drawing clears what it covers (premultiplied drawing); off: the usual blending.
    void setPenEraserMode(bool on);
    void setAntiAliasTexParameters();
    const std::string& getPenImageFileName() const { return m_fileName; }
    virtual bool isDoublePen() const { return false; }
    /// A plain pen of the same image with the stamp's scale, colour and opacity, nothing else.
    virtual ZKPen* clone();

    /// Values below 1 are ignored.
    virtual void setDrawStep(int step);
    int getDrawStep() const { return m_drawStep; }

    // ---- Colours per stamp
    void setRandomPenColorEveryPoint(bool on) { m_randomColor = on; }
    bool isRandomPenColorEveryPoint() const { return m_randomColor; }
    /// Keeps a copy; null (or n ≤ 0) leaves no array.
    void setPenColorArray(engine::Color3B* const* colors, int n);
    void releasePenColorArray();
    /// Steps below 1 count as 1.
    void setSmoothPenColorEveryPoint(bool on, int steps);
    bool isSmoothPenColorEveryPoint() const { return m_smoothColor; }
    void randomSmoothPenColor();
    virtual void randomPenColor(int sprite);
    void nextSmoothPenColor(int sprite);
    /// Moves to colour `index`, `step` steps on (either may run past its range); nothing without an array.
    void setSmoothPenColor(long long index, long long step);
    long long getSmoothColorIndex() const { return m_colorIndex; }
    long long getSmoothColorStep() const { return m_colorStep; }
    virtual void backupPenColor();
    virtual void restorePenColor();

    // ---- Rotation per stamp
    void setRandomPenRotate(bool on, int range);
    void setPenAutoRotate(bool on) { m_autoRotate = on; }
    bool isPenAutoRotate() const { return m_autoRotate; }

    // ---- Batch mode: up to 100 stamps gathered into one draw
    virtual void beginBatchMode();
    virtual void endBatchMode();

protected:
    ZKPen() = default;

private:
    static constexpr int BATCH_CAPACITY = 100;

    engine::Sprite* sprite(int index) const;
    /// One stamp at p, turned for the direction from `from` to `to`.
    void stamp(const engine::Vec2& p, const engine::Vec2& from, const engine::Vec2& to);
    /// The stamps of one line; whether it counted.
    bool lineStamps(const engine::Vec2& a, const engine::Vec2& b);
    void bezierStamps(const engine::Vec2& p0, const engine::Vec2& c1, const engine::Vec2& c2,
                      const engine::Vec2& p3);
    engine::Color3B smoothColor() const;
    void flushBatch();

    std::string m_fileName;
    engine::RefPtr<engine::SpriteBatchNode> m_batch;
    engine::RefPtr<engine::Sprite> m_stamp;
    int m_drawStep = 1;
    engine::RefPtr<engine::RenderTexture> m_continuousRender;
    bool m_continuousLine = false;
    bool m_pendingFirstStamp = false;
    int m_beginDepth = 0;
    bool m_firstStep = false;
    engine::Vec2 m_lastPoint;

    bool m_randomColor = false;
    engine::Color3B** m_colors = nullptr;
    int m_colorCount = 0;
    bool m_smoothColor = false;
    int m_smoothSteps = 1;
    long long m_colorIndex = 0;
    long long m_colorStep = 0;
    engine::Color3B m_backupColor;
    long long m_backupIndex = 0;
    long long m_backupStep = 0;

    bool m_randomRotate = false;
    int m_rotateRange = 0;
    bool m_autoRotate = false;

    bool m_batchMode = false;
    int m_batchCounter = 0;
    std::vector<engine::RefPtr<engine::Sprite>> m_pool;
};
