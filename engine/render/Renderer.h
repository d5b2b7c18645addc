#pragma once

#include <cstddef>
#include <vector>

#include "engine/base/AffineTransform.h"
#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLStateCache.h"
#include "engine/render/Mat4.h"
#include "engine/render/Texture2D.h"

namespace engine {

/// One corner of a quad: position in world points, colour (premultiplied when the texture is), texture
/// coordinates.
struct QuadVertex {
    Vec2 position;
    Color4B color;
    Vec2 texCoords;
};

/// Four corners: bottom-left, bottom-right, top-left, top-right (two triangles bl-br-tl, tr-tl-br).
struct Quad {
    QuadVertex bl, br, tl, tr;
};

/// What a quad drawn through a program of its own may need beyond texture, blend function and program: a
/// second texture on unit 1, another blend equation and uniform values. Quads join one draw call only
/// when all of it is equal, so the values are compared, never pointed to.
struct QuadExtras {
    enum BlendEquation : unsigned { ADD = 0x8006, SUBTRACT = 0x800A, REVERSE_SUBTRACT = 0x800B };
    static constexpr int MAX_UNIFORMS = 6;
    struct Uniform {
        enum Kind : unsigned { INT1, FLOAT1, FLOAT4 };
        int location = -1;
        Kind kind = FLOAT1;
        float values[4] = {0, 0, 0, 0};
        bool operator==(const Uniform& o) const {
            return location == o.location && kind == o.kind && values[0] == o.values[0] &&
                   values[1] == o.values[1] && values[2] == o.values[2] && values[3] == o.values[3];
        }
    };

    Texture2D* secondTexture = nullptr;
    unsigned blendEquation = ADD;
    Uniform uniforms[MAX_UNIFORMS];
    int uniformCount = 0;

    /// False (and nothing kept) when all places are taken.
    bool addUniform(int location, Uniform::Kind kind, float a, float b = 0, float c = 0, float d = 0);
    bool operator==(const QuadExtras& o) const;
    bool operator!=(const QuadExtras& o) const { return !(*this == o); }
};

/// Draws quads into the current framebuffer for the scene graph. Consecutive quads that share texture,
/// blend function and program are collected and go out in one draw call when something else changes
/// or on `flush()`. Everything here runs on the GL thread; GL objects are made on first use.
class Renderer {
public:
    static Renderer& getInstance();

    GLStateCache& getStateCache() { return m_state; }

    /// Where drawing lands: `viewport` in pixels of the current framebuffer shows `design` (in points).
    /// `upsideDown` puts the design's top at the framebuffer's first row, the row order of pictures in
    /// memory; scissor rectangles stay in the upright frame's pixels and are mirrored to match.
    struct View {
        Rect viewport;
        Rect design;
        bool upsideDown = false;
    };
    void setView(const Rect& viewportPixels, const Rect& designRect, bool upsideDown = false);
    /// A render target of width × height pixels: one point is one pixel, origin at the lower-left.
    void setPixelView(int width, int height, bool upsideDown = false) {
        setView(Rect(0, 0, float(width), float(height)), Rect(0, 0, float(width), float(height)), upsideDown);
    }
    const View& getView() const { return m_view; }
    const Mat4& getProjection() const { return m_projection; }

    /// Clears colour, depth and stencil of the current framebuffer (the scissor, when on, limits it).
    void clear(const Color4F& color);
    /// Clears a whole frame of width × height pixels as `clear` does with the scissor off, except that
    /// the colour waits for the first quad: when that one hides every pixel of the frame and needs no
    /// blending, clearing the colour first would be wasted and is left out. Depth and stencil are cleared
    /// either way. Anything else that reaches GL first (a flush, a clear, another view) clears in full.
    void clearFrame(const Color4F& color, int width, int height);
    /// Frame clears whose colour part was left out, since start-up.
    unsigned getColorClearsLeftOut() const { return m_colorClearsLeftOut; }

    void drawQuad(const Quad& quad, Texture2D* texture, const BlendFunc& blend, GLProgram* program = nullptr);
    /// The quad with its corners taken through `toWorld`: as drawing the transformed quad, with the
    /// corners written into the batch as they are transformed.
    void drawQuad(const Quad& quad, const AffineTransform& toWorld, Texture2D* texture,
                  const BlendFunc& blend, GLProgram* program = nullptr);
    void drawQuads(const Quad* quads, size_t count, Texture2D* texture, const BlendFunc& blend,
                   GLProgram* program = nullptr);
    /// A quad with a second texture, blend equation or uniforms of its program (null program: the standard
    /// textured one). The equation is set back to add after the draw; such quads are always blended.
    void drawQuad(const Quad& quad, Texture2D* texture, const BlendFunc& blend, GLProgram* program,
                  const QuadExtras& extras);
    /// An untextured quad; corners and colours in the order bl, br, tl, tr.
    void drawSolidQuad(const Vec2 corners[4], const Color4B colors[4], const BlendFunc& blend);
    /// Sends the collected quads. Code that draws with GL directly, or changes state the batch relies on
    /// (blend equation, bound textures, programs), flushes first and restores what it changed.
    void flush();

    /// Scissor in pixels of the current framebuffer. push/pop nest and restore the previous state.
    void enableScissor(int x, int y, int width, int height);
    void disableScissor();
    void pushScissor(int x, int y, int width, int height);
    void popScissor();
    bool isScissorEnabled() const { return m_scissorOn; }
    /// x, y, width, height of the last scissor set.
    const int* getScissorRect() const { return m_scissor; }

    /// With an interval, a run of quads sharing state is sent every `quads` quads (and the driver told to
    /// start on it) instead of all at once. 0, the default, sends only when the state changes or the
    /// buffer is full.
    void setSubmitInterval(size_t quads);
    size_t getSubmitInterval() const { return m_submitInterval; }

    /// The most quads one draw call takes: 16384 with 16-bit indices, more where the driver takes 32-bit
    /// ones.
    size_t getMaxQuadsPerDraw() const { return m_maxQuads; }

    unsigned getDrawCalls() const { return m_drawCalls; }
    void resetDrawCalls() { m_drawCalls = 0; }
    /// For code that draws with GL directly.
    void addDrawCalls(unsigned count) { m_drawCalls += count; }

    /// Builds the standard programs and draws nothing with each of them in every blend mode the engine
    /// uses, over textures of a power-of-two and of another size, into the current framebuffer: drivers
    /// that build code for each such combination when it is first drawn (a software rasterizer does) do
    /// it now, at start-up, and not in the middle of a frame.
    void warmUp();

    /// After a lost context: forgets buffers and the state cache and rebuilds the cached programs.
    /// Textures are re-uploaded by the texture cache's `reloadAllTextures`.
    void recreateGLObjects();

    /// A quad drawn with the standard programs and a normal blend function (premultiplied or straight
    /// alpha) over a texture known to be opaque, with every corner's alpha at 255, gives the same pixels
    /// with blending off; runs of such quads are drawn so. On by default.
    void setOpaqueDrawing(bool enabled);
    bool isOpaqueDrawing() const { return m_opaqueDrawing; }

private:
    Renderer() = default;
    /// `first` is the first of the quads about to be added, for the batch's opacity and the frame clear.
    bool prepare(Texture2D* texture, const BlendFunc& blend, GLProgram* program, size_t quads,
                 const Quad& first);
    /// Whether a quad of this state goes into the run being collected as it is.
    bool joinsRun(Texture2D* texture, const BlendFunc& blend, GLProgram* program) const {
        const size_t collected = m_vertices.size() / 4;
        return collected != 0 && collected < m_joinLimit && !m_batchHasExtras &&
               texture == m_batchTexture.get() && blend == m_batchBlend &&
               m_batchProgram.get() == (program   ? program
                                        : texture ? m_texturedProgram
                                                  : m_colorProgram);
    }
    bool quadIsOpaque(const Quad& quad) const;
    bool coversFrame(const Quad& quad) const;
    /// `cover` is the first quad when it draws opaque pixels, else null.
    void resolveFrameClear(const Quad* cover);
    void applyExtras();  // of the run about to be drawn
    /// The state of a new run of quads, once the last one has been sent.
    void beginRun(Texture2D* texture, const BlendFunc& blend, GLProgram* program, bool mayBeOpaque,
                  bool opaque);
    bool ensureBuffers();
    bool ensureWideIndices(size_t quads);
    void detectDriver();
    void applyScissor();  // the current scissor rectangle to GL, mirrored for an upside-down view

    struct ScissorState {
        bool on;
        int rect[4];
    };

    GLStateCache m_state;
    View m_view;
    Mat4 m_projection;
    std::vector<QuadVertex> m_vertices;
    RefPtr<Texture2D> m_batchTexture;
    BlendFunc m_batchBlend;
    RefPtr<GLProgram> m_batchProgram;
    bool m_batchHasExtras = false;  // the run was started by the extras form of drawQuad
    QuadExtras m_batchExtras;
    RefPtr<Texture2D> m_batchSecondTexture;
    bool m_batchMayBeOpaque = false;  // texture, blend and program allow it; the quads decide
    bool m_batchOpaque = false;       // every quad so far is opaque: drawn without blending
    bool m_opaqueDrawing = true;
    bool m_clearPending = false;
    Color4F m_clearColor;
    int m_clearSize[2] = {0, 0};
    unsigned m_colorClearsLeftOut = 0;
    GLProgram* m_texturedProgram = nullptr;
    GLProgram* m_colorProgram = nullptr;
    unsigned m_vertexBuffer = 0;
    unsigned m_indexBuffer = 0;
    unsigned m_drawCalls = 0;
    size_t m_submitInterval = 0;
    size_t m_maxQuads = 16384;   // in one draw call: 16-bit indices, or 32-bit ones where the driver has them
    size_t m_joinLimit = 16384;  // quads a run may hold before `prepare` must look at it again
    unsigned m_wideIndexBuffer = 0;  // 32-bit indices, made for the first run too long for 16-bit ones
    size_t m_wideIndexedQuads = 0;
    bool m_submitIntervalSet = false;
    bool m_driverDetected = false;
    bool m_scissorOn = false;
    int m_scissor[4] = {0, 0, 0, 0};
    std::vector<ScissorState> m_scissorStack;
};

}  // namespace engine
