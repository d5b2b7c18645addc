// frame_pixels WxH: plays the building scene's script on a frame of that size and prints, for every
// frame, the pixels its draw calls cover (blended and unblended apart) and the pixels it clears:
//   @ BLENDED OPAQUE CLEARED
// The GL calls the engine makes are caught here on their way to the driver: buffer contents, vertex
// layout, the program's matrix, viewport, scissor and blend state are followed, and each triangle drawn
// is taken to window coordinates and clipped to the viewport and scissor; its area is what it covers.
// Nothing is drawn (the driver gets no draw or clear), so the count costs no rasterisation; bench_frame
// runs it and gives the counts to its peer.
#include <GLES2/gl2.h>
#include <dlfcn.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

#include "benchmarks/frame/Playthrough.h"
#include "engine/render/GLProgram.h"

namespace {

// Finds the next definition of a GL function after this program's own, which is the driver's.
// Calling the function by name inside a hook would call the hook again. Each forwarding hook looks
// its target up once, in a static.
template <class F>
F real(const char* name) {
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

// The vertex layout as it was when glVertexAttribPointer was called. GL ties the attribute to the
// array buffer bound at that moment, so a later bind must not change `buffer`. With a buffer, `at`
// is a byte offset into it; with buffer 0 it is an address in client memory.
struct Pointer {
    GLuint buffer = 0;
    GLint size = 0;
    GLenum type = 0;
    GLsizei stride = 0;
    const void* at = nullptr;
};

// A copy of the GL state that decides where triangles land. The three pixel sums start again each
// frame, while unknownDraws grows over the whole run and decides the exit code.
struct State {
    GLuint arrayBuffer = 0, elementBuffer = 0, program = 0;
    std::unordered_map<GLuint, std::vector<uint8_t>> buffers;
    std::unordered_map<GLuint, std::vector<float>> matrices;  // the last mat4 each program was given
    Pointer position;
    GLint viewport[4] = {0, 0, 0, 0};
    GLint scissor[4] = {0, 0, 0, 0};
    bool scissorOn = false, blendOn = false;
    GLenum src = GL_ONE, dst = GL_ZERO;
    double blended = 0, opaque = 0, cleared = 0;
    size_t unknownDraws = 0;
} g;

struct Point {
    double x, y;
};

/// The area of the triangle inside the axis-aligned rectangle (x0, y0)-(x1, y1).
double clippedArea(const Point (&triangle)[3], double x0, double y0, double x1, double y1) {
    // The triangle is cut by one edge of the rectangle after another, each pass feeding the next.
    // For (0,0), (4,0), (0,4) in the rectangle (0,0)-(2,2), the cut at x = 2 leaves (0,0), (2,0),
    // (2,2), (0,4), area 6; the cut at y = 2 then leaves the square of area 4. A corner that comes
    // out twice adds no area.
    std::vector<Point> poly(triangle, triangle + 3), next;
    auto clip = [&](auto inside, auto cross) {
        next.clear();
        for (size_t i = 0; i < poly.size(); ++i) {
            const Point a = poly[i], b = poly[(i + 1) % poly.size()];
            const bool ia = inside(a), ib = inside(b);
            if (ia) next.push_back(a);
            if (ia != ib) next.push_back(cross(a, b));
        }
        poly.swap(next);
    };
    // Used only for an edge whose ends lie on opposite sides of the line, so the divisor is not
    // zero.
    auto atX = [](double x) {
        return [x](Point a, Point b) { return Point{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)}; };
    };
    auto atY = [](double y) {
        return [y](Point a, Point b) { return Point{a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y), y}; };
    };
    clip([&](Point p) { return p.x >= x0; }, atX(x0));
    clip([&](Point p) { return p.x <= x1; }, atX(x1));
    clip([&](Point p) { return p.y >= y0; }, atY(y0));
    clip([&](Point p) { return p.y <= y1; }, atY(y1));
    double twice = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        const Point a = poly[i], b = poly[(i + 1) % poly.size()];
        twice += a.x * b.y - b.x * a.y;
    }
    // The sign depends on the winding, which does not matter here. A polygon clipped away entirely
    // gives 0.
    return twice < 0 ? -twice / 2 : twice / 2;
}

/// The drawing area: the viewport, cut by the scissor when it is on.
void area(double& x0, double& y0, double& x1, double& y1) {
    // When viewport and scissor do not meet, the result is inverted (x1 <= x0 or y1 <= y0), and
    // callers have to test for that before using it.
    x0 = g.viewport[0];
    y0 = g.viewport[1];
    x1 = x0 + g.viewport[2];
    y1 = y0 + g.viewport[3];
    if (g.scissorOn) {
        x0 = std::max(x0, double(g.scissor[0]));
        y0 = std::max(y0, double(g.scissor[1]));
        x1 = std::min(x1, double(g.scissor[0] + g.scissor[2]));
        y1 = std::min(y1, double(g.scissor[1] + g.scissor[3]));
    }
}

// Turns a GL pointer argument into readable memory: the address itself for buffer 0, otherwise a
// place in the copied contents. Null means an unknown buffer or an offset past its end; client
// memory has no known size to check.
const uint8_t* bytes(GLuint buffer, const void* at) {
    if (!buffer) return static_cast<const uint8_t*>(at);
    auto it = g.buffers.find(buffer);
    if (it == g.buffers.end()) return nullptr;
    auto offset = reinterpret_cast<size_t>(at);
    return offset < it->second.size() ? it->second.data() + offset : nullptr;
}

// Takes one vertex through the matrix, the divide by w and the viewport, as GL does. False means
// the position cannot be worked out, and the caller then gives up the whole draw.
bool window(size_t vertex, Point& out) {
    const Pointer& p = g.position;
    if (p.type != GL_FLOAT || p.size < 2) return false;
    const uint8_t* base = bytes(p.buffer, p.at);
    if (!base) return false;
    // A stride of 0 means tightly packed: two floats per vertex give 8 bytes.
    const size_t stride = p.stride ? size_t(p.stride) : size_t(p.size) * sizeof(float);
    if (p.buffer && base + vertex * stride + size_t(p.size) * sizeof(float) >
                        g.buffers[p.buffer].data() + g.buffers[p.buffer].size())
        return false;
    // Components the array does not supply take GL's defaults, z = 0 and w = 1.
    float v[4] = {0, 0, 0, 1};
    std::memcpy(v, base + vertex * stride, size_t(p.size) * sizeof(float));
    auto m = g.matrices.find(g.program);
    if (m == g.matrices.end()) return false;
    const float* a = m->second.data();
    double clip[4];
    // The matrix is stored by columns, so a[12 + r] holds the translation.
    for (int r = 0; r < 4; ++r) clip[r] = a[r] * v[0] + a[4 + r] * v[1] + a[8 + r] * v[2] + a[12 + r] * v[3];
    if (clip[3] == 0) return false;
    // Normalised -1..1 becomes window pixels: in a viewport 800 wide starting at 0, x = 0.5 gives
    // (0.5 + 1) * 800 / 2 = 600. The scissor uses the same coordinates, with y counted from the
    // bottom.
    out.x = g.viewport[0] + (clip[0] / clip[3] + 1) * g.viewport[2] / 2;
    out.y = g.viewport[1] + (clip[1] / clip[3] + 1) * g.viewport[3] / 2;
    return true;
}

// `index` maps a position in the draw call to a vertex number, so array and element draws share
// this code. Overlapping triangles are each counted in full, which makes the sum include overdraw.
template <class Index>
void countTriangles(GLenum mode, GLsizei count, Index index) {
    if (mode != GL_TRIANGLES && mode != GL_TRIANGLE_STRIP) {
        ++g.unknownDraws;
        return;
    }
    double x0, y0, x1, y1;
    area(x0, y0, x1, y1);
    if (x1 <= x0 || y1 <= y0) return;
    double covered = 0;
    // A strip of 4 vertices gives 2 triangles, 0-1-2 and 1-2-3. Too few vertices give a count of
    // zero or less, and the loop does not run.
    const GLsizei triangles = mode == GL_TRIANGLES ? count / 3 : count - 2;
    for (GLsizei t = 0; t < triangles; ++t) {
        Point p[3];
        for (int k = 0; k < 3; ++k) {
            const GLsizei at = mode == GL_TRIANGLES ? 3 * t + k : t + k;
            if (!window(index(at), p[k])) {
                ++g.unknownDraws;
                return;
            }
        }
        // Summed locally first, so a draw given up halfway adds nothing to the frame.
        covered += clippedArea(p, x0, y0, x1, y1);
    }
    // Blending with ONE, ZERO just overwrites the target, so it counts as opaque even with
    // GL_BLEND on.
    const bool blending = g.blendOn && !(g.src == GL_ONE && g.dst == GL_ZERO);
    (blending ? g.blended : g.opaque) += covered;
}

}  // namespace

extern "C" {

GL_APICALL void GL_APIENTRY glBindBuffer(GLenum target, GLuint buffer) {
    static auto next = real<void (*)(GLenum, GLuint)>("glBindBuffer");
    (target == GL_ARRAY_BUFFER ? g.arrayBuffer : g.elementBuffer) = buffer;
    next(target, buffer);
}

GL_APICALL void GL_APIENTRY glBufferData(GLenum target, GLsizeiptr size, const void* data, GLenum usage) {
    static auto next = real<void (*)(GLenum, GLsizeiptr, const void*, GLenum)>("glBufferData");
    // Contents are kept under the buffer's name, not its binding, so they are still found after
    // another buffer is bound. Null data still sets the size, filled with zeros, for the bounds
    // checks.
    std::vector<uint8_t>& shadow = g.buffers[target == GL_ARRAY_BUFFER ? g.arrayBuffer : g.elementBuffer];
    shadow.assign(size_t(size), 0);
    if (data) std::memcpy(shadow.data(), data, size_t(size));
    next(target, size, data, usage);
}

GL_APICALL void GL_APIENTRY glBufferSubData(GLenum target, GLintptr offset, GLsizeiptr size,
                                            const void* data) {
    static auto next = real<void (*)(GLenum, GLintptr, GLsizeiptr, const void*)>("glBufferSubData");
    std::vector<uint8_t>& shadow = g.buffers[target == GL_ARRAY_BUFFER ? g.arrayBuffer : g.elementBuffer];
    if (size_t(offset + size) > shadow.size()) shadow.resize(size_t(offset + size));
    std::memcpy(shadow.data() + offset, data, size_t(size));
    next(target, offset, size, data);
}

GL_APICALL void GL_APIENTRY glVertexAttribPointer(GLuint index, GLint size, GLenum type, GLboolean normalized,
                                                  GLsizei stride, const void* pointer) {
    static auto next =
        real<void (*)(GLuint, GLint, GLenum, GLboolean, GLsizei, const void*)>("glVertexAttribPointer");
    // Coverage depends on positions alone; other attributes are just passed on.
    if (index == engine::GLProgram::ATTRIB_POSITION)
        g.position = {g.arrayBuffer, size, type, stride, pointer};
    next(index, size, type, normalized, stride, pointer);
}

GL_APICALL void GL_APIENTRY glUseProgram(GLuint program) {
    static auto next = real<void (*)(GLuint)>("glUseProgram");
    g.program = program;
    next(program);
}

GL_APICALL void GL_APIENTRY glUniformMatrix4fv(GLint location, GLsizei count, GLboolean transpose,
                                               const GLfloat* value) {
    static auto next = real<void (*)(GLint, GLsizei, GLboolean, const GLfloat*)>("glUniformMatrix4fv");
    // Uniform values belong to the program in GL, so each program keeps its own matrix and gets it
    // back when it is used again. Of an array, the first matrix is kept.
    if (count >= 1 && value) g.matrices[g.program].assign(value, value + 16);
    next(location, count, transpose, value);
}

GL_APICALL void GL_APIENTRY glViewport(GLint x, GLint y, GLsizei width, GLsizei height) {
    static auto next = real<void (*)(GLint, GLint, GLsizei, GLsizei)>("glViewport");
    g.viewport[0] = x;
    g.viewport[1] = y;
    g.viewport[2] = width;
    g.viewport[3] = height;
    next(x, y, width, height);
}

GL_APICALL void GL_APIENTRY glScissor(GLint x, GLint y, GLsizei width, GLsizei height) {
    static auto next = real<void (*)(GLint, GLint, GLsizei, GLsizei)>("glScissor");
    g.scissor[0] = x;
    g.scissor[1] = y;
    g.scissor[2] = width;
    g.scissor[3] = height;
    next(x, y, width, height);
}

GL_APICALL void GL_APIENTRY glEnable(GLenum cap) {
    static auto next = real<void (*)(GLenum)>("glEnable");
    if (cap == GL_BLEND) g.blendOn = true;
    if (cap == GL_SCISSOR_TEST) g.scissorOn = true;
    next(cap);
}

GL_APICALL void GL_APIENTRY glDisable(GLenum cap) {
    static auto next = real<void (*)(GLenum)>("glDisable");
    if (cap == GL_BLEND) g.blendOn = false;
    if (cap == GL_SCISSOR_TEST) g.scissorOn = false;
    next(cap);
}

GL_APICALL void GL_APIENTRY glBlendFunc(GLenum src, GLenum dst) {
    static auto next = real<void (*)(GLenum, GLenum)>("glBlendFunc");
    g.src = src;
    g.dst = dst;
    next(src, dst);
}

GL_APICALL void GL_APIENTRY glBlendFuncSeparate(GLenum src, GLenum dst, GLenum srcAlpha, GLenum dstAlpha) {
    static auto next = real<void (*)(GLenum, GLenum, GLenum, GLenum)>("glBlendFuncSeparate");
    // The colour factors alone decide between blended and opaque; the alpha factors are passed on
    // unrecorded.
    g.src = src;
    g.dst = dst;
    next(src, dst, srcAlpha, dstAlpha);
}

GL_APICALL void GL_APIENTRY glClear(GLbitfield mask) {
    // A clear of depth or stencil alone writes no colour pixels and is not counted.
    if (!(mask & GL_COLOR_BUFFER_BIT)) return;
    double x0, y0, x1, y1;
    area(x0, y0, x1, y1);
    if (x1 > x0 && y1 > y0) g.cleared += (x1 - x0) * (y1 - y0);
}

GL_APICALL void GL_APIENTRY glDrawArrays(GLenum mode, GLint first, GLsizei count) {
    countTriangles(mode, count, [first](GLsizei i) { return size_t(first + i); });
}

GL_APICALL void GL_APIENTRY glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
    // With an element buffer bound, `indices` is an offset into it, otherwise an address.
    const uint8_t* at = bytes(g.elementBuffer, indices);
    if (!at) {
        ++g.unknownDraws;
        return;
    }
    if (type == GL_UNSIGNED_SHORT) {
        countTriangles(mode, count, [at](GLsizei i) {
            uint16_t v;
            // Copied rather than read through a cast pointer, as the byte address need not be
            // aligned for the index type.
            std::memcpy(&v, at + 2 * size_t(i), 2);
            return size_t(v);
        });
    } else if (type == GL_UNSIGNED_INT) {
        countTriangles(mode, count, [at](GLsizei i) {
            uint32_t v;
            std::memcpy(&v, at + 4 * size_t(i), 4);
            return size_t(v);
        });
    } else {
        countTriangles(mode, count, [at](GLsizei i) { return size_t(at[i]); });
    }
}

}  // extern "C"

int main(int argc, char** argv) {
    int width = 0, height = 0;
    if (argc != 2 || std::sscanf(argv[1], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) {
        std::fprintf(stderr, "usage: %s WIDTHxHEIGHT\n", argv[0]);
        return 2;
    }
    bench::FrameHooks hooks;
    // Resetting here drops whatever was counted while the scene was set up or between frames, so
    // each printed line covers one frame.
    hooks.before = [] { g.blended = g.opaque = g.cleared = 0; };
    hooks.after = [] { std::printf("@ %.0f %.0f %.0f\n", g.blended, g.opaque, g.cleared); };
    const bool ok = bench::playBuildingScene(width, height, bench::buildingSceneScript(), hooks);
    if (g.unknownDraws)
        std::fprintf(stderr, "frame_pixels: %zu draw calls could not be counted\n", g.unknownDraws);
    // One uncounted draw is enough to fail the run, since the totals would then be too low. A
    // wrong argument exits with 2 instead.
    return ok && g.unknownDraws == 0 ? 0 : 1;
}
