/*
 * Turns quads into vertices in memory and draws them in as few indexed OpenGL ES 2 calls as their
 * state allows. A drawing call first tests whether its quad fits the run in `m_vertices`; if not,
 * `prepare` ends that run and begins another, and the vertices are appended. `flush` uploads the
 * run, applies its state and draws it. Calls that alter the view, scissor or limits flush first,
 * so that quads already collected are drawn under the state they were issued with. A frame's clear
 * is held back the same way until the first quad, or a flush, settles how much must be cleared.
 */
#include "engine/render/Renderer.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/base/Log.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"

namespace engine {
namespace {
// 16-bit indices address 65536 vertices; where the driver takes 32-bit ones, longer runs go in one
// draw call too, up to a bound that keeps the vertex buffer's size reasonable.
constexpr size_t MAX_QUADS = 16384;
// At the full bound a run has 262144 × 4 = 1048576 vertices and 262144 × 6 = 1572864 indices,
// which at 4 bytes each make an index buffer of 6 MB.
constexpr size_t MAX_WIDE_QUADS = 262144;

// `out` must have room for `quads * 6` values. Quad 1 owns vertices 4 to 7 (bl, br, tl, tr) and
// gets 4, 5, 6 and 7, 6, 5: two triangles wound the same way that share the edge from br to tl.
void fillQuadIndices(uint32_t* out, size_t quads) {
    for (size_t i = 0; i < quads; ++i) {
        const auto base = static_cast<uint32_t>(i * 4);
        uint32_t* q = out + i * 6;
        q[0] = base;
        q[1] = base + 1;
        q[2] = base + 2;
        q[3] = base + 3;
        q[4] = base + 2;
        q[5] = base + 1;
    }
}
}  // namespace

// All four values are stored whatever the kind, and they take part in the comparison, so unused
// ones should stay at their zero defaults or equal quads will not join. An INT1 value travels as a
// float, which is exact up to 16777216.
bool QuadExtras::addUniform(int location, Uniform::Kind kind, float a, float b, float c, float d) {
    if (uniformCount == MAX_UNIFORMS) return false;
    Uniform& u = uniforms[uniformCount++];
    u.location = location;
    u.kind = kind;
    u.values[0] = a;
    u.values[1] = b;
    u.values[2] = c;
    u.values[3] = d;
    return true;
}

bool QuadExtras::operator==(const QuadExtras& o) const {
    if (secondTexture != o.secondTexture || blendEquation != o.blendEquation ||
        uniformCount != o.uniformCount)
        return false;
    // Slots past `uniformCount` are ignored. The order counts: the same uniforms added in another
    // order compare unequal and split the run.
    for (int i = 0; i < uniformCount; ++i)
        if (!(uniforms[i] == o.uniforms[i])) return false;
    return true;
}

Renderer& Renderer::getInstance() {
    // Never destroyed: GL objects must not be touched after the context has gone at exit.
    static Renderer* s_instance = new Renderer();
    return *s_instance;
}

// Cheap after the first success. On failure both members stay 0, so the next flush tries again.
bool Renderer::ensureBuffers() {
    if (m_vertexBuffer && m_indexBuffer) return true;
    GLuint buffers[2] = {0, 0};
    glGenBuffers(2, buffers);
    if (!buffers[0] || !buffers[1]) {
        log::error("Renderer", "cannot make vertex buffers: is a GL context current?");
        return false;
    }
    m_vertexBuffer = buffers[0];
    m_indexBuffer = buffers[1];
    std::vector<uint16_t> indices(MAX_QUADS * 6);
    for (size_t i = 0; i < MAX_QUADS; ++i) {
        // The last quad starts at 16383 × 4 = 65532 and its last corner is 65535, the highest
        // number 16 bits hold. A larger MAX_QUADS would wrap round to the first vertices.
        auto base = static_cast<uint16_t>(i * 4);
        uint16_t* q = &indices[i * 6];
        q[0] = base;
        q[1] = static_cast<uint16_t>(base + 1);
        q[2] = static_cast<uint16_t>(base + 2);
        q[3] = static_cast<uint16_t>(base + 3);
        q[4] = static_cast<uint16_t>(base + 2);
        q[5] = static_cast<uint16_t>(base + 1);
    }
    // Bound through the state cache rather than directly, so that the cache's idea of the binding
    // stays true for later draws.
    m_state.bindElementBuffer(m_indexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint16_t)),
                 indices.data(), GL_STATIC_DRAW);
    // `flush` may come here with quads already collected: reserving keeps them, but it can move
    // them, so pointers into the vector must be taken afterwards.
    m_vertices.reserve(1024 * 4);
    detectDriver();
    return true;
}

// The buffer at least doubles when it grows: after a first run of 20000 quads, one of 20001 makes
// indices for 40000. The bound `m_maxQuads` still leaves enough, because no run is collected
// beyond it.
bool Renderer::ensureWideIndices(size_t quads) {
    if (m_wideIndexBuffer && m_wideIndexedQuads >= quads) return true;
    if (!m_wideIndexBuffer) glGenBuffers(1, &m_wideIndexBuffer);
    if (!m_wideIndexBuffer) return false;
    // Grown in steps, so that a run a little longer than the last costs no new buffer.
    const size_t indexed = std::min(std::max(quads, m_wideIndexedQuads * 2), m_maxQuads);
    std::vector<uint32_t> indices(indexed * 6);
    fillQuadIndices(indices.data(), indexed);
    m_state.bindElementBuffer(m_wideIndexBuffer);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                 indices.data(), GL_STATIC_DRAW);
    // Recorded once the data has been handed over; the early return above relies on this count
    // matching what the buffer holds.
    m_wideIndexedQuads = indexed;
    return true;
}

void Renderer::detectDriver() {
    if (m_driverDetected) return;
    // The flag stays unset here, so a later call asks again. Until then the limits keep their
    // 16-bit defaults.
    if (!glGetString(GL_RENDERER)) return;  // no context yet
    m_driverDetected = true;
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    m_maxQuads =
        extensions && std::strstr(extensions, "GL_OES_element_index_uint") ? MAX_WIDE_QUADS : MAX_QUADS;
    // An interval chosen before the driver was known was capped by the old limit and has to be
    // capped anew: 20000 gave a join limit of 16384, and becomes 20000 once 32-bit indices are
    // found.
    if (m_submitIntervalSet) {
        m_joinLimit = m_submitInterval ? std::min(m_submitInterval, m_maxQuads) : m_maxQuads;
        return;
    }
    // One draw call for each run of quads, as long as the indices reach. Sending a run in parts does
    // not let a software rasterizer start early: every part it is told to start on is a whole pass of
    // its own over the frame's tiles, which costs more than it overlaps.
    m_submitInterval = 0;
    m_joinLimit = m_maxQuads;
}

// The interval is kept as given and capped where it is used, so `getSubmitInterval` returns the
// caller's number even when one draw call cannot hold that many quads.
void Renderer::setSubmitInterval(size_t quads) {
    flush();
    m_submitInterval = quads;
    m_submitIntervalSet = true;
    m_joinLimit = quads ? std::min(quads, m_maxQuads) : m_maxQuads;
}

// The flush comes before anything changes, because collected quads are in world points and need
// the old projection and viewport.
void Renderer::setView(const Rect& viewport, const Rect& design, bool upsideDown) {
    flush();
    detectDriver();
    m_view = {viewport, design, upsideDown};
    glViewport(static_cast<GLint>(std::lround(viewport.origin.x)),
               static_cast<GLint>(std::lround(viewport.origin.y)),
               static_cast<GLsizei>(std::lround(viewport.size.width)),
               static_cast<GLsizei>(std::lround(viewport.size.height)));
    // Swapping bottom and top negates the y scale. With a design from 0 to 100 the upside-down
    // form gives y × -0.02 + 1, so y = 100 lands on -1, the framebuffer's first row.
    m_projection = upsideDown
                       ? Mat4::ortho(design.getMinX(), design.getMaxX(), design.getMaxY(), design.getMinY())
                       : Mat4::ortho(design.getMinX(), design.getMaxX(), design.getMinY(), design.getMaxY());
    // The rectangle sent to GL depends on the viewport and on `upsideDown`, so the stored one has
    // to be mirrored again for the new view.
    if (m_scissorOn) applyScissor();
}

// `m_scissor` keeps the upright rectangle, and the mirroring is worked out afresh here. With a
// viewport from y 50 to 150, `top` is 2 × 50 + 100 = 200; a scissor at y 60 of height 20 goes to
// 200 - 80 = 120, as far below the upper edge as it was above the lower one.
void Renderer::applyScissor() {
    int y = m_scissor[1];
    if (m_view.upsideDown) {
        int top = static_cast<int>(std::lround(2 * m_view.viewport.origin.y + m_view.viewport.size.height));
        y = top - (m_scissor[1] + m_scissor[3]);
    }
    m_state.setScissorRect(m_scissor[0], y, m_scissor[2], m_scissor[3]);
}

// Quads collected earlier are sent first; left in the batch, they would come out on top of the
// clear instead of beneath it.
void Renderer::clear(const Color4F& color) {
    flush();
    glClearColor(color.r, color.g, color.b, color.a);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
}

void Renderer::clearFrame(const Color4F& color, int width, int height) {
    flush();
    m_clearPending = true;
    m_clearColor = color;
    // The size serves to judge whether a quad covers the frame; it does not limit the area that
    // gets cleared.
    m_clearSize[0] = width;
    m_clearSize[1] = height;
}

void Renderer::resolveFrameClear(const Quad* cover) {
    // Reset first, since `prepare` calls `flush` right after this and a flag still set would clear
    // a second time, colour included.
    m_clearPending = false;
    GLbitfield mask = GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT;
    if (!cover || !coversFrame(*cover)) {
        glClearColor(m_clearColor.r, m_clearColor.g, m_clearColor.b, m_clearColor.a);
        mask |= GL_COLOR_BUFFER_BIT;
    } else {
        ++m_colorClearsLeftOut;
    }
    // The whole frame, whatever scissor the first drawing has set up.
    if (m_scissorOn) m_state.setScissorEnabled(false);
    glClear(mask);
    if (m_scissorOn) m_state.setScissorEnabled(true);
}

// Corner alphas are interpolated across the quad, so four corners at 255 give 255 everywhere
// between. Whether the texture is opaque is tested separately in `prepare`.
bool Renderer::quadIsOpaque(const Quad& quad) const {
    return quad.bl.color.a == 255 && quad.br.color.a == 255 && quad.tl.color.a == 255 &&
           quad.tr.color.a == 255;
}

// A quad is a parallelogram (an affine image of a rectangle): it covers a pixel centre when the centre
// is on the inner side of all four edges, whichever way round the corners go.
bool Renderer::coversFrame(const Quad& quad) const {
    if (m_clearSize[0] <= 0 || m_clearSize[1] <= 0) return false;
    const Rect& vp = m_view.viewport;
    const Rect& design = m_view.design;
    // The scale below divides by these sizes.
    if (design.size.width == 0 || design.size.height == 0) return false;
    // Pixels per point: a viewport 200 wide showing a design 100 wide gives 2. The y axis is
    // turned in `toPixels` as the projection does it for an upside-down view.
    const float sx = vp.size.width / design.size.width, sy = vp.size.height / design.size.height;
    auto toPixels = [&](const Vec2& p) {
        float y = m_view.upsideDown ? design.getMaxY() - p.y : p.y - design.origin.y;
        return Vec2(vp.origin.x + (p.x - design.origin.x) * sx, vp.origin.y + y * sy);
    };
    // Goes round the outline, bl, br, tr, tl. The storage order bl, br, tl, tr would take the
    // diagonals for edges.
    const Vec2 ring[4] = {toPixels(quad.bl.position), toPixels(quad.br.position), toPixels(quad.tr.position),
                          toPixels(quad.tl.position)};
    const float w = float(m_clearSize[0]), h = float(m_clearSize[1]);
    // The centres of the frame's four corner pixels are enough: the quad is convex, so if it
    // contains these it contains the centres between them. For 200 × 100 pixels they run from
    // (0.5, 0.5) to (199.5, 99.5).
    const Vec2 centres[4] = {Vec2(0.5f, 0.5f), Vec2(w - 0.5f, 0.5f), Vec2(0.5f, h - 0.5f),
                             Vec2(w - 0.5f, h - 0.5f)};
    int positive = 0, negative = 0;
    for (int e = 0; e < 4; ++e) {
        const Vec2& a = ring[e];
        const Vec2& b = ring[(e + 1) % 4];
        for (const Vec2& c : centres) {
            // The sign tells on which side of the edge from a to b the centre lies.
            float cross = (b.x - a.x) * (c.y - a.y) - (b.y - a.y) * (c.x - a.x);
            if (cross > 0) {
                ++positive;
            } else if (cross < 0) {
                ++negative;
            } else {
                return false;  // on an edge: the rasterizer may leave it out
            }
        }
    }
    // Four edges times four centres make 16 tests. Either sign will do as long as they agree,
    // because a mirrored quad runs the other way round.
    return positive == 16 || negative == 16;
}

// The flag is read when a run begins, so the current one is ended to make the change take effect
// with the next quad.
void Renderer::setOpaqueDrawing(bool enabled) {
    flush();
    m_opaqueDrawing = enabled;
}

// Call it after the previous run has been flushed: it replaces the state those quads would be
// drawn with. The extras are left alone and set by the caller that needs them.
void Renderer::beginRun(Texture2D* texture, const BlendFunc& blend, GLProgram* program, bool mayBeOpaque,
                        bool opaque) {
    m_batchTexture = texture;
    m_batchBlend = blend;
    m_batchProgram = program;
    m_batchMayBeOpaque = mayBeOpaque;
    m_batchOpaque = opaque;
}

// True means the run has room for `quads` more quads, which the caller must then append itself.
// False means the quads cannot be drawn, because the texture has no GL name or no program was
// found, and the run in hand is left as it was.
bool Renderer::prepare(Texture2D* texture, const BlendFunc& blend, GLProgram* program, size_t quads,
                       const Quad& first) {
    if (texture && texture->getName() == 0) return false;
    bool standardProgram = !program;
    if (!program) {
        // A reference to the member, so the lookup below fills it in for later calls; `joinsRun`
        // compares against the same two members.
        GLProgram*& standard = texture ? m_texturedProgram : m_colorProgram;
        if (!standard) {
            standard = GLProgramCache::getInstance().getProgram(
                texture ? GLProgramCache::POSITION_TEXTURE_COLOR : GLProgramCache::POSITION_COLOR);
        }
        program = standard;
        if (!program) return false;
    } else {
        // A standard program passed explicitly still qualifies for drawing without blending.
        standardProgram = program == m_texturedProgram || program == m_colorProgram;
    }
    // A run is never split in the middle of a request: with 16380 quads collected and a limit of
    // 16384, a request for 10 sends the 16380 and starts a new run.
    size_t collected = m_vertices.size() / 4;
    if (m_vertices.empty() || m_batchHasExtras || texture != m_batchTexture.get() || blend != m_batchBlend ||
        program != m_batchProgram.get() || collected + quads > m_maxQuads) {
        // Opaque pixels come out of a normal blend unchanged, so the quads that allow it go without.
        bool mayBeOpaque = m_opaqueDrawing && standardProgram && (!texture || texture->isOpaque()) &&
                           (blend == BlendFunc::premultiplied() || blend == BlendFunc::straightAlpha() ||
                            blend == BlendFunc::disabled());
        // Judged by the first quad alone; the callers withdraw it when a later quad is
        // translucent. With blending disabled the corners do not matter, as the pixels are
        // overwritten anyway.
        bool opaque = mayBeOpaque && (blend == BlendFunc::disabled() || quadIsOpaque(first));
        // Nothing is collected while the frame's clear waits, so it goes out before anything else.
        if (m_clearPending) resolveFrameClear(opaque ? &first : nullptr);
        flush();
        beginRun(texture, blend, program, mayBeOpaque, opaque);
    } else if (m_submitInterval && collected + quads > m_submitInterval) {
        // Same state: send what is collected and let the driver start on it, then go on collecting.
        bool opaque = m_batchOpaque, mayBeOpaque = m_batchMayBeOpaque;
        // With an interval of 1000, the 1001st quad arrives here. `flush` lets go of the batch's
        // texture and program, so the run has to be begun again with the same state.
        flush();
        glFlush();
        beginRun(texture, m_batchBlend, program, mayBeOpaque, opaque);
    }
    return true;
}

void Renderer::drawQuad(const Quad& quad, Texture2D* texture, const BlendFunc& blend, GLProgram* program) {
    // Most quads join the run being collected: nothing to look up and nothing to send for them.
    if (!joinsRun(texture, blend, program) && !prepare(texture, blend, program, 1, quad)) return;
    // One translucent quad makes the whole run blend, which leaves the opaque ones looking the
    // same. The flag does not return to true within a run.
    if (m_batchOpaque && !quadIsOpaque(quad) && m_batchBlend != BlendFunc::disabled()) m_batchOpaque = false;
    // The copy reads the quad as four vertices in a row and so depends on the declared order bl,
    // br, tl, tr, which the index pattern expects too.
    const QuadVertex* v = &quad.bl;
    m_vertices.insert(m_vertices.end(), v, v + 4);
}

void Renderer::drawQuad(const Quad& quad, const AffineTransform& toWorld, Texture2D* texture,
                        const BlendFunc& blend, GLProgram* program) {
    if (!joinsRun(texture, blend, program)) {
        // A new run looks at the quad where it lands (frame cover, opacity): transformed first.
        Quad world = quad;
        for (QuadVertex* v = &world.bl; v != &world.bl + 4; ++v) v->position = toWorld.apply(v->position);
        drawQuad(world, texture, blend, program);
        return;
    }
    // The transform moves positions and leaves colours alone, so the untransformed quad answers
    // for opacity.
    if (m_batchOpaque && !quadIsOpaque(quad) && m_batchBlend != BlendFunc::disabled()) m_batchOpaque = false;
    for (const QuadVertex* v = &quad.bl; v != &quad.bl + 4; ++v)
        m_vertices.push_back({toWorld.apply(v->position), v->color, v->texCoords});
}

void Renderer::drawQuad(const Quad& quad, Texture2D* texture, const BlendFunc& blend, GLProgram* program,
                        const QuadExtras& extras) {
    if (texture && texture->getName() == 0) return;
    if (extras.secondTexture && extras.secondTexture->getName() == 0) return;
    if (!program) {
        if (!m_texturedProgram)
            m_texturedProgram =
                GLProgramCache::getInstance().getProgram(GLProgramCache::POSITION_TEXTURE_COLOR);
        // The null program stands for the textured one here, so an untextured quad without a
        // program of its own is dropped.
        program = texture ? m_texturedProgram : nullptr;
        if (!program) return;
    }
    // Does the work of `joinsRun` for runs with extras, which `joinsRun` turns away. Plain quads
    // and quads with extras therefore never share a run, even when the extras are at their
    // defaults.
    const size_t collected = m_vertices.size() / 4;
    const bool joins = collected != 0 && collected < m_joinLimit && m_batchHasExtras &&
                       texture == m_batchTexture.get() && blend == m_batchBlend &&
                       program == m_batchProgram.get() && extras == m_batchExtras;
    if (!joins) {
        // Such a quad is not accepted as cover for the frame, so the colour is cleared as well.
        if (m_clearPending) resolveFrameClear(nullptr);
        flush();
        beginRun(texture, blend, program, false, false);
        m_batchHasExtras = true;
        m_batchExtras = extras;
        // `m_batchExtras` holds a bare pointer; this reference keeps the second texture alive
        // until the run is drawn.
        m_batchSecondTexture = extras.secondTexture;
    }
    const QuadVertex* v = &quad.bl;
    m_vertices.insert(m_vertices.end(), v, v + 4);
}

// Splits long arrays: 40000 quads under a limit of 16384 go as 16384, 16384 and 7232. A count of 0
// does nothing, and if `prepare` refuses, the remaining quads are dropped.
void Renderer::drawQuads(const Quad* quads, size_t count, Texture2D* texture, const BlendFunc& blend,
                         GLProgram* program) {
    size_t most = m_submitInterval ? std::min(m_submitInterval, m_maxQuads) : m_maxQuads;
    while (count > 0) {
        size_t chunk = count < most ? count : most;
        if (!prepare(texture, blend, program, chunk, *quads)) return;
        if (m_batchOpaque && m_batchBlend != BlendFunc::disabled()) {
            // Stops at the first translucent quad, as one is enough to decide.
            for (size_t i = 0; i < chunk && m_batchOpaque; ++i) m_batchOpaque = quadIsOpaque(quads[i]);
        }
        const QuadVertex* v = &quads->bl;
        m_vertices.insert(m_vertices.end(), v, v + chunk * 4);
        quads += chunk;
        count -= chunk;
    }
}

void Renderer::drawSolidQuad(const Vec2 corners[4], const Color4B colors[4], const BlendFunc& blend) {
    Quad quad;
    QuadVertex* v = &quad.bl;
    // The texture coordinates stay at their default; `flush` does not enable that attribute for a
    // run without a texture.
    for (int i = 0; i < 4; ++i) v[i] = QuadVertex{corners[i], colors[i], Vec2()};
    if (!prepare(nullptr, blend, nullptr, 1, quad)) return;
    if (m_batchOpaque && !quadIsOpaque(quad) && m_batchBlend != BlendFunc::disabled()) m_batchOpaque = false;
    m_vertices.insert(m_vertices.end(), v, v + 4);
}

void Renderer::flush() {
    // No quad is at hand to cover the frame, so colour is cleared too. This precedes the empty
    // check because a frame with nothing drawn must still be cleared.
    if (m_clearPending) resolveFrameClear(nullptr);
    if (m_vertices.empty()) return;
    size_t quads = m_vertices.size() / 4;
    if (!m_batchProgram || !ensureBuffers()) {
        // Dropped rather than kept, or the batch would go on growing while there is nothing to
        // draw it with.
        m_vertices.clear();
        return;
    }
    m_state.bindArrayBuffer(m_vertexBuffer);
    // Allocating the store anew for each run lets the driver supply fresh memory instead of
    // waiting for a draw that still reads the old one.
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(m_vertices.size() * sizeof(QuadVertex)),
                 m_vertices.data(), GL_STREAM_DRAW);
    const bool wide = quads > MAX_QUADS;
    if (wide && !ensureWideIndices(quads)) {
        m_vertices.clear();
        return;
    }
    // Needed even right after the buffers were made: `ensureBuffers` leaves the 16-bit one bound,
    // and the index type passed to the draw must match the buffer.
    m_state.bindElementBuffer(wide ? m_wideIndexBuffer : m_indexBuffer);
    m_batchProgram->setUniformsForBuiltins(m_projection);
    m_state.blendFunc(m_batchOpaque ? BlendFunc::disabled() : m_batchBlend);
    if (m_batchHasExtras) applyExtras();
    const auto stride = static_cast<GLsizei>(sizeof(QuadVertex));
    // The attribute pointers are byte offsets into the array buffer bound at this moment, so the
    // vertex buffer has to be bound before them.
    glVertexAttribPointer(GLProgram::ATTRIB_POSITION, 2, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, position)));
    // Normalized, so that bytes 0 to 255 reach the shader as 0 to 1.
    glVertexAttribPointer(GLProgram::ATTRIB_COLOR, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<const void*>(offsetof(QuadVertex, color)));
    if (m_batchTexture) {
        m_state.bindTexture2D(m_batchTexture->getName());
        glVertexAttribPointer(GLProgram::ATTRIB_TEX_COORD, 2, GL_FLOAT, GL_FALSE, stride,
                              reinterpret_cast<const void*>(offsetof(QuadVertex, texCoords)));
        m_state.enableVertexAttribs(GLStateCache::VERTEX_ATTRIB_POS_COLOR_TEX);
    } else {
        m_state.enableVertexAttribs(GLStateCache::VERTEX_ATTRIB_POSITION | GLStateCache::VERTEX_ATTRIB_COLOR);
    }
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT,
                   nullptr);
    ++m_drawCalls;
    m_vertices.clear();
    if (m_batchHasExtras && m_batchExtras.blendEquation != QuadExtras::ADD)
        m_state.blendEquation(QuadExtras::ADD);
    // The batch must not keep its texture alive: an unused texture is one only the cache holds.
    m_batchTexture = nullptr;
    m_batchProgram = nullptr;
    m_batchSecondTexture = nullptr;
    m_batchHasExtras = false;
}

// Called from `flush` before it binds the batch's own texture, hence unit 0 is made active again
// after the second texture has gone to unit 1.
void Renderer::applyExtras() {
    const QuadExtras& e = m_batchExtras;
    if (e.secondTexture) {
        m_state.bindTexture2DN(1, e.secondTexture->getName());
        m_state.activeTexture(0);
    }
    if (e.blendEquation != QuadExtras::ADD) m_state.blendEquation(e.blendEquation);
    for (int i = 0; i < e.uniformCount; ++i) {
        const QuadExtras::Uniform& u = e.uniforms[i];
        switch (u.kind) {
            case QuadExtras::Uniform::INT1:
                // Turns the stored float back into the integer the uniform takes.
                m_batchProgram->setUniform1i(u.location, static_cast<int>(u.values[0]));
                break;
            case QuadExtras::Uniform::FLOAT1:
                m_batchProgram->setUniform1f(u.location, u.values[0]);
                break;
            case QuadExtras::Uniform::FLOAT4:
                m_batchProgram->setUniform4f(u.location, u.values[0], u.values[1], u.values[2], u.values[3]);
                break;
        }
    }
}

// The rectangle is stored as given and mirrored by `applyScissor` on its way to GL, so
// `getScissorRect` returns the caller's numbers in either kind of view.
void Renderer::enableScissor(int x, int y, int width, int height) {
    flush();
    m_scissorOn = true;
    m_scissor[0] = x;
    m_scissor[1] = y;
    m_scissor[2] = width;
    m_scissor[3] = height;
    m_state.setScissorEnabled(true);
    applyScissor();
}

// The rectangle is kept, so `getScissorRect` still reports the last one set.
void Renderer::disableScissor() {
    flush();
    m_scissorOn = false;
    m_state.setScissorEnabled(false);
}

void Renderer::pushScissor(int x, int y, int width, int height) {
    // The rectangle is saved even while the scissor is off, because `enableScissor` is about to
    // overwrite it.
    ScissorState saved{m_scissorOn, {m_scissor[0], m_scissor[1], m_scissor[2], m_scissor[3]}};
    m_scissorStack.push_back(saved);
    enableScissor(x, y, width, height);
}

void Renderer::popScissor() {
    if (m_scissorStack.empty()) {
        log::warn("Renderer", "popScissor without a matching push");
        disableScissor();
        return;
    }
    ScissorState saved = m_scissorStack.back();
    m_scissorStack.pop_back();
    if (saved.on) {
        enableScissor(saved.rect[0], saved.rect[1], saved.rect[2], saved.rect[3]);
    } else {
        disableScissor();
        // Nothing goes to GL with the scissor off; this brings back what `getScissorRect` returned
        // before the push.
        std::memcpy(m_scissor, saved.rect, sizeof m_scissor);
    }
}

void Renderer::warmUp() {
    flush();
    GLProgramCache::getInstance().loadDefaultPrograms();
    if (!ensureBuffers()) return;
    // The draws below are the renderer's own, 3 blend modes × (4 textures + 1 solid) = 15, and the
    // saved count is put back so that they do not show up in `getDrawCalls`.
    const unsigned drawCalls = m_drawCalls;
    // Each way a side can be a power of two or not: a software rasteriser builds its shaders anew for
    // each, in the first frame that draws such a picture.
    const std::vector<uint8_t> white(3 * 3 * 4, 255);
    const int sides[4][2] = {{1, 1}, {3, 1}, {1, 3}, {3, 3}};
    RefPtr<Texture2D> textures[4];
    for (int i = 0; i < 4; ++i) {
        textures[i] = RefPtr<Texture2D>::adopt(new Texture2D());
        textures[i]->initWithData(white.data(), sides[i][0], sides[i][1], true);
    }
    // Every corner at the origin: no pixel is touched. Translucent, so that each blend mode is used as
    // given (opaque quads go without blending, and that mode is among the three).
    Quad nothing;
    nothing.bl.color = nothing.br.color = nothing.tl.color = nothing.tr.color = Color4B(128, 128, 128, 128);
    const Vec2 corners[4];
    const Color4B colors[4] = {nothing.bl.color, nothing.bl.color, nothing.bl.color, nothing.bl.color};
    for (const BlendFunc& blend :
         {BlendFunc::premultiplied(), BlendFunc::straightAlpha(), BlendFunc::disabled()}) {
        for (auto& texture : textures) {
            drawQuad(nothing, texture.get(), blend);
            // Sent one by one, so that each combination becomes a draw call of its own.
            flush();
        }
        drawSolidQuad(corners, colors, blend);
        flush();
    }
    m_drawCalls = drawCalls;
}

void Renderer::recreateGLObjects() {
    // The collected quads and the waiting clear are discarded before `setView` runs, since it
    // flushes and would otherwise send them to the new context.
    m_vertices.clear();
    m_clearPending = false;
    m_batchTexture = nullptr;
    m_batchProgram = nullptr;
    m_batchSecondTexture = nullptr;
    m_batchHasExtras = false;
    // The names are forgotten, not deleted: the objects went with the old context, and the same
    // numbers may now belong to new ones. The next flush with quads makes the buffers again.
    m_vertexBuffer = m_indexBuffer = m_wideIndexBuffer = 0;
    m_wideIndexedQuads = 0;
    m_driverDetected = false;  // the new context may come from another driver
    m_state.invalidate();
    GLProgramCache::getInstance().reloadAllPrograms();
    // Sends the viewport to the new context and, with the flag reset above, asks the driver for
    // its limits again.
    setView(m_view.viewport, m_view.design, m_view.upsideDown);
    if (m_scissorOn) {
        m_state.setScissorEnabled(true);
        applyScissor();
    } else {
        m_state.setScissorEnabled(false);
    }
}

}  // namespace engine
