// The drawing kit's gallery at its busiest, through Director::mainLoop with the GL frame drawer,
// driven by real touches handled inside each frame's time as the hosts handle them: strokes with the
// double pen (at each touch-down the undo snapshot is read back; each move stamps both pens and
// redraws both pen textures into the stroke's; the lift draws the stroke into the picture), and taps
// on the colouring page (the undo snapshot, the picture read back, filled and drawn in again). Each
// against a peer in the same run doing the same work bare on the same context and thread: for a
// stroke four framebuffers of the canvas's size, the same stamps along the same points and the same
// full-size draws; for a fill one read-back kept as the undo snapshot, a copy filled by the same fill
// and uploaded into the picture's texture; each frame then the same quads (background, palette,
// buttons, their labels, the picture and the stroke). Frames are timed whole, glFinish inside; goal:
// each mean at most 1.5 times its peer's.
#include <GLES2/gl2.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "benchmarks/BareGl.h"
#include "benchmarks/SceneBench.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "framework/drawing/ZKCanvas.h"
#include "framework/drawing/ZKGraphics.h"
#include "scenes/CanvasGallery.h"

using namespace engine;
using bench::SceneFrame;

namespace {

constexpr double GOAL = 1.5;
constexpr int FILLS = 120, STROKES = 12, MOVES = 40;
constexpr int W = CanvasGallery::CANVAS_W, H = CanvasGallery::CANVAS_H;
const Vec2 CANVAS_AT(CanvasGallery::CANVAS_X, CanvasGallery::CANVAS_Y);
// The gallery's outline tolerance, its double pen's discs and their spacing.
constexpr int OUTLINE_TOLERANCE = 160;
constexpr int OUTER_DISC = 30, INNER_DISC = 12, DRAW_STEP = 4;
constexpr float OUTER_SOFT = 2, INNER_SOFT = 3;
const Color4B BLACK(0, 0, 0, 255);
// Points of the colouring picture (top row first) in each of its areas: the head, the body, the sky
// round them and the ground; and the palette the gallery fills with.
const Vec2 AREAS[] = {{W / 2.0f, 170}, {W / 2.0f, 420}, {60, 60}, {60, 610}};
const Color3B PALETTE[] = {{220, 40, 40}, {245, 140, 20}, {240, 210, 30},
                           {60, 170, 70}, {40, 110, 220}, {140, 60, 190}};

Vec2 centre(const Rect& r) { return r.origin + Vec2(r.size.width / 2, r.size.height / 2); }

/// A point of the colouring picture (top row first) as a touch on the screen.
Vec2 onScreen(const Vec2& picture) { return CANVAS_AT + Vec2(picture.x, float(H - 1) - picture.y); }

/// Stroke `s`'s ends, on the screen.
void strokeEnds(int s, Vec2& from, Vec2& to) {
    const float y = 420 + 45.0f * float(s);
    from = Vec2(60, y);
    to = Vec2(700, y + (s % 2 ? -40.0f : 40.0f));
}

struct Frames {
    std::vector<SceneFrame> strokeStarts, strokes, fills;  // strokes: every frame of them, starts too
};

/// Ends a bare frame begun at `start`: its main thread's part is what came before, then glFinish.
void finishFrame(std::vector<SceneFrame>& out, double cpuStart, std::chrono::steady_clock::time_point start) {
    auto submitted = std::chrono::steady_clock::now();
    glFinish();
    auto end = std::chrono::steady_clock::now();
    out.push_back({std::chrono::duration<double, std::milli>(end - start).count(),
                   std::chrono::duration<double, std::milli>(submitted - start).count(),
                   bench::processCpuMs() - cpuStart, 0, 0});
}

/// The gallery driven by real touches: strokes with the double pen on the drawing page, fills taking
/// the colouring page's areas in turn, each in another colour than the last of its area.
class Gallery {
public:
    Gallery(bench::SceneBench& bench, CanvasGallery* gallery)
        : m_bench(bench), m_host(bench.host()), m_gallery(gallery) {}

    void doublePen() { tap(centre(CanvasGallery::buttonRect(1))); }
    void stroke(int s, Frames& out) {
        tap(centre(CanvasGallery::swatchRect(s % CanvasGallery::swatchCount())));
        Vec2 from, to;
        strokeEnds(s, from, to);
        m_bench.frame(&out.strokes, [&] { m_host.touchDown(0, from); });
        out.strokeStarts.push_back(out.strokes.back());
        for (int i = 1; i <= MOVES; ++i)
            m_bench.frame(&out.strokes,
                          [&] { m_host.touchMove(0, from + (to - from) * (float(i) / MOVES)); });
        m_bench.frame(&out.strokes, [&] { m_host.touchUp(0, to); });
    }
    bool colouringPage() {
        tap(centre(CanvasGallery::buttonRect(4)));
        return m_gallery->isColouring();
    }
    void fill(int i, std::vector<SceneFrame>& out) {
        tap(centre(CanvasGallery::swatchRect(i % CanvasGallery::swatchCount())));
        const Vec2 at = onScreen(AREAS[i % 4]);
        m_bench.frame(&out, [&] { m_host.touchDown(0, at); });
        m_host.touchUp(0, at);
        m_bench.frame(nullptr);
    }
    /// How many undo snapshots and fills the gallery has logged.
    size_t snapshots() const { return m_host.countLog("push undo"); }
    size_t fills() const { return m_host.countLog("fill ", "CanvasGallery"); }

private:
    void tap(const Vec2& p) {
        m_host.touchDown(0, p);
        m_bench.frame(nullptr);
        m_host.touchUp(0, p);
        m_bench.frame(nullptr);
    }

    bench::SceneBench& m_bench;
    testing_host::TestHost& m_host;
    CanvasGallery* m_gallery;
};

/// A texture of the canvas's size with a framebuffer on it.
struct Surface {
    GLuint texture = 0, framebuffer = 0;

    bool make(const uint8_t* pixels) {
        texture = bench::BareQuads::texture(W, H, pixels);
        glGenFramebuffers(1, &framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        return glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
    }
    void release() {
        if (framebuffer) glDeleteFramebuffers(1, &framebuffer);
        if (texture) glDeleteTextures(1, &texture);
        framebuffer = texture = 0;
    }
    /// The pixels, rows in the framebuffer's order.
    RefPtr<Image> read() const {
        RefPtr<Image> image = Image::make(W, H, nullptr, false);
        glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
        glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, image->getData());
        return image;
    }
};

/// The gallery's frames done bare: the screen's quads taken from the gallery's layout, the labels
/// drawn with the gallery's own label textures, the canvas's surfaces of their own.
class Peer {
public:
    ~Peer() {
        for (Surface* surface : {&m_picture, &m_drawing, &m_outer, &m_inner, &m_stroke}) surface->release();
        GLuint textures[] = {m_white, m_outerDisc, m_innerDisc};
        glDeleteTextures(3, textures);
    }

    bool open(CanvasGallery* gallery, const Image& colouring, unsigned screen) {
        m_screen = screen;
        if (!m_quads.init()) return false;
        const uint8_t white[4] = {255, 255, 255, 255};
        m_white = bench::BareQuads::texture(1, 1, white);
        m_outerDisc = disc(OUTER_DISC, OUTER_SOFT);
        m_innerDisc = disc(INNER_DISC, INNER_SOFT);
        // The colouring picture with its rows top first, so that a read-back comes out the way the
        // fill takes it; the others start clear.
        const std::vector<uint8_t> whitePage(size_t(W) * H * 4, 255), clear(size_t(W) * H * 4, 0);
        bool made = m_picture.make(colouring.getData()) && m_drawing.make(whitePage.data());
        for (Surface* surface : {&m_outer, &m_inner, &m_stroke}) made = made && surface->make(clear.data());
        glBindFramebuffer(GL_FRAMEBUFFER, m_screen);
        if (!made) return false;
        for (RefPtr<Image>& snapshot : m_snapshots) snapshot = Image::make(W, H, nullptr, false);
        m_filled = Image::make(W, H, nullptr, false);

        auto solid = [&](const Rect& r, const Color4B& c) {
            const float x0 = r.getMinX(), y0 = r.getMinY(), x1 = r.getMaxX(), y1 = r.getMaxY();
            for (const Vec2& p : {Vec2(x0, y0), Vec2(x1, y0), Vec2(x0, y1), Vec2(x1, y1)})
                m_solids.push_back({p.x, p.y, c.r, c.g, c.b, c.a, 0.5f, 0.5f});
        };
        solid(Rect(0, 0, 768, 1024), Color4B(200, 215, 230, 255));
        for (int i = 0; i < CanvasGallery::swatchCount(); ++i)
            solid(CanvasGallery::swatchRect(i), Color4B(PALETTE[i].r, PALETTE[i].g, PALETTE[i].b, 255));
        for (int i = 0; i < 5; ++i) solid(CanvasGallery::buttonRect(i), Color4B(250, 250, 250, 255));
        for (Node* child : gallery->getChildren())
            if (auto* label = dynamic_cast<LabelTTF*>(child); label && label->getTexture()) {
                const Rect r = label->getBoundingBox();
                Label l{label->getTexture()->getName(), {}};
                bench::BareQuads::addQuad(l.quad, r.getMinX(), r.getMinY(), r.getMaxX(), r.getMaxY(), 0, 1, 1,
                                          0);
                m_labels.push_back(l);
            }
        bench::BareQuads::addQuad(m_canvasOnScreen, CANVAS_AT.x, CANVAS_AT.y, CANVAS_AT.x + W,
                                  CANVAS_AT.y + H, 0, 1, 1, 0);
        bench::BareQuads::addQuad(m_canvasOnCanvas, 0, 0, W, H);
        return m_labels.size() == 5;
    }

    /// The frames of stroke `s` of the drawing page.
    void stroke(int s, Frames& out) {
        Vec2 from, to;
        strokeEnds(s, from, to);
        from = from - CANVAS_AT;
        to = to - CANVAS_AT;
        const Color3B& colour = PALETTE[s % CanvasGallery::swatchCount()];
        // Down: the undo snapshot, the three stroke surfaces cleared, the first stamp.
        {
            const double cpu = bench::processCpuMs();
            auto start = std::chrono::steady_clock::now();
            glBindFramebuffer(GL_FRAMEBUFFER, m_drawing.framebuffer);
            glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE,
                         m_snapshots[m_next++ % UNDO_DEPTH]->getData());
            for (const Surface* surface : {&m_outer, &m_inner, &m_stroke}) {
                glBindFramebuffer(GL_FRAMEBUFFER, surface->framebuffer);
                glClearColor(0, 0, 0, 0);
                glClear(GL_COLOR_BUFFER_BIT);
            }
            m_last = from;
            m_stamps.clear();
            m_stamps.push_back(from);
            stamp(colour);
            screen(true);
            finishFrame(out.strokes, cpu, start);
            out.strokeStarts.push_back(out.strokes.back());
        }
        for (int i = 1; i <= MOVES; ++i) {
            const double cpu = bench::processCpuMs();
            auto start = std::chrono::steady_clock::now();
            const Vec2 p = from + (to - from) * (float(i) / MOVES);
            m_stamps.clear();
            const float d = p.distance(m_last);
            for (float t = DRAW_STEP; t <= d; t += DRAW_STEP)
                m_stamps.push_back(m_last + (p - m_last) * (t / d));
            if (!m_stamps.empty()) m_last = m_stamps.back();
            stamp(colour);
            screen(true);
            finishFrame(out.strokes, cpu, start);
        }
        // Up: the stroke into the picture.
        const double cpu = bench::processCpuMs();
        auto start = std::chrono::steady_clock::now();
        glBindFramebuffer(GL_FRAMEBUFFER, m_drawing.framebuffer);
        m_quads.setPixelView(W, H);
        m_quads.draw(m_canvasOnCanvas, m_stroke.texture, true);
        screen(false);
        finishFrame(out.strokes, cpu, start);
    }

    /// One fill frame of the colouring page; `seed` top row first.
    void fill(std::vector<SceneFrame>& out, const Vec2& seed, const Color3B& colour) {
        const double cpu = bench::processCpuMs();
        auto start = std::chrono::steady_clock::now();
        // The undo snapshot, which the fill starts from.
        Image& snapshot = *m_snapshots[m_next++ % UNDO_DEPTH];
        glBindFramebuffer(GL_FRAMEBUFFER, m_picture.framebuffer);
        glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, snapshot.getData());
        std::memcpy(m_filled->getData(), snapshot.getData(), m_filled->getDataSize());
        ZKGraphics::fillColor(m_filled.get(), seed, Color4B(colour.r, colour.g, colour.b, 255), BLACK,
                              OUTLINE_TOLERANCE);
        glBindTexture(GL_TEXTURE_2D, m_picture.texture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, m_filled->getData());
        m_colouring = true;
        screen(false);
        finishFrame(out, cpu, start);
    }

    const Surface& colouringPicture() const { return m_picture; }
    const Surface& drawingPicture() const { return m_drawing; }

private:
    static constexpr int UNDO_DEPTH = 10;
    struct Label {
        GLuint texture;
        std::vector<bench::BareVertex> quad;
    };

    /// A white disc whose edge fades over `soft` pixels, premultiplied.
    static GLuint disc(int diameter, float soft) {
        std::vector<uint8_t> pixels(size_t(diameter) * diameter * 4);
        const float r = diameter / 2.0f;
        for (int y = 0; y < diameter; ++y)
            for (int x = 0; x < diameter; ++x) {
                const float a =
                    std::fmin(1.0f, std::fmax(0.0f, (r - std::hypot(x + 0.5f - r, y + 0.5f - r)) / soft));
                std::memset(&pixels[4 * (size_t(y) * diameter + x)], int(255 * a), 4);
            }
        return bench::BareQuads::texture(diameter, diameter, pixels.data());
    }

    /// The pending stamps into both pen surfaces, then both redrawn into the cleared stroke.
    void stamp(const Color3B& colour) {
        m_quads.setPixelView(W, H);
        for (int pen = 0; pen < 2; ++pen) {
            const float half = (pen == 0 ? OUTER_DISC : INNER_DISC) / 2.0f;
            const Color3B c = pen == 0 ? colour : Color3B(255, 255, 255);
            m_corners.clear();
            for (const Vec2& p : m_stamps) {
                const float x0 = p.x - half, y0 = p.y - half, x1 = p.x + half, y1 = p.y + half;
                m_corners.push_back({x0, y0, c.r, c.g, c.b, 255, 0, 0});
                m_corners.push_back({x1, y0, c.r, c.g, c.b, 255, 1, 0});
                m_corners.push_back({x0, y1, c.r, c.g, c.b, 255, 0, 1});
                m_corners.push_back({x1, y1, c.r, c.g, c.b, 255, 1, 1});
            }
            glBindFramebuffer(GL_FRAMEBUFFER, (pen == 0 ? m_outer : m_inner).framebuffer);
            m_quads.draw(m_corners, pen == 0 ? m_outerDisc : m_innerDisc, true);
        }
        glBindFramebuffer(GL_FRAMEBUFFER, m_stroke.framebuffer);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        m_quads.draw(m_canvasOnCanvas, m_outer.texture, true);
        m_quads.draw(m_canvasOnCanvas, m_inner.texture, true);
    }

    /// The screen: the background, the page's picture (and the stroke over it while there is one),
    /// the palette and buttons, their labels.
    void screen(bool stroking) {
        glBindFramebuffer(GL_FRAMEBUFFER, m_screen);
        m_quads.setPixelView(768, 1024);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        m_quads.draw(m_solids.data(), 1, m_white, true);
        m_quads.draw(m_canvasOnScreen, (m_colouring ? m_picture : m_drawing).texture, true);
        if (stroking) m_quads.draw(m_canvasOnScreen, m_stroke.texture, true);
        m_quads.draw(m_solids.data() + 4, m_solids.size() / 4 - 1, m_white, true);
        for (const Label& label : m_labels) m_quads.draw(label.quad, label.texture, true);
    }

    bench::BareQuads m_quads;
    GLuint m_white = 0, m_outerDisc = 0, m_innerDisc = 0, m_screen = 0;
    Surface m_picture, m_drawing, m_outer, m_inner, m_stroke;
    RefPtr<Image> m_snapshots[UNDO_DEPTH];
    RefPtr<Image> m_filled;
    size_t m_next = 0;
    bool m_colouring = false;
    Vec2 m_last;
    std::vector<Vec2> m_stamps;
    std::vector<bench::BareVertex> m_solids, m_canvasOnScreen, m_canvasOnCanvas, m_corners;
    std::vector<Label> m_labels;
};

/// The share of a picture's pixels that are not white.
double painted(const Image& image) {
    size_t count = 0;
    const uint8_t* p = image.getData();
    for (size_t i = 0; i < image.getDataSize(); i += 4)
        count += p[i] < 250 || p[i + 1] < 250 || p[i + 2] < 250;
    return double(count) / double(image.getDataSize() / 4);
}

bool compare(const char* what, const std::vector<SceneFrame>& ours, const std::vector<SceneFrame>& peer) {
    const double a = bench::spread(ours, &SceneFrame::ms).mean, b = bench::spread(peer, &SceneFrame::ms).mean;
    const bool ok = a <= GOAL * b;
    std::printf(
        "%s, whole frames (glFinish inside): mean %.3f ms, the bare peer's %.3f ms; ratio %.2f (goal <= "
        "%.2f) %s\n",
        what, a, b, a / b, GOAL, ok ? "ok" : "MISSED");
    return ok;
}

}  // namespace

int main() {
    bench::SceneBench bench("canvas");
    if (!bench.open()) {
        std::fprintf(stderr, "no headless GL context\n");
        return 1;
    }
    CanvasGallery* gallery = CanvasGallery::create();
    if (!gallery) {
        std::printf("canvas gallery: could not be built\n");
        return 1;
    }
    bench.scene()->addChild(gallery);
    bench.wait(0.5);
    const RefPtr<Image> colouring = gallery->getColouringCanvas()->getCanvasImageNew();
    Peer peer;
    if (!colouring || !peer.open(gallery, *colouring, bench.context().getFramebuffer())) {
        std::printf("peer: GL refused its program or framebuffers\n");
        return 1;
    }
    // Ours and the peer's in turns, so that a busy moment of a shared machine falls on both.
    auto peerDone = [&] {
        glBindFramebuffer(GL_FRAMEBUFFER, bench.context().getFramebuffer());
        Renderer::getInstance().getStateCache().invalidate();
    };
    Gallery ours(bench, gallery);
    Frames our, their;
    ours.doublePen();
    const size_t snapshots = ours.snapshots();
    for (int s = 0; s < STROKES; ++s) {
        ours.stroke(s, our);
        peer.stroke(s, their);
        peerDone();
    }
    const bool colouringPage = ours.colouringPage();
    const size_t fills = ours.fills();
    for (int i = 0; colouringPage && i < FILLS; ++i) {
        ours.fill(i, our.fills);
        peer.fill(their.fills, AREAS[i % 4], PALETTE[i % 6]);
        peerDone();
    }
    if (ours.snapshots() != snapshots + STROKES + FILLS || ours.fills() != fills + FILLS) {
        std::printf("canvas gallery: the strokes or the fills were not answered\n");
        return 1;
    }
    const RefPtr<Image> ourDrawing = gallery->getDrawingCanvas()->getCanvasImageNew(),
                        ourColouring = gallery->getColouringCanvas()->getCanvasImageNew(),
                        theirDrawing = peer.drawingPicture().read(),
                        theirColouring = peer.colouringPicture().read();
    peerDone();
    // The same fills leave the same picture, and the same strokes about as much paint, or the two
    // did not do the same work.
    if (std::memcmp(ourColouring->getData(), theirColouring->getData(), ourColouring->getDataSize()) != 0) {
        std::printf("peer: its colouring picture differs from the gallery's after the same fills\n");
        return 1;
    }
    const double ourPaint = painted(*ourDrawing), theirPaint = painted(*theirDrawing);
    std::printf("strokes: %.1f %% of the drawing page painted, %.1f %% by the peer\n", 100 * ourPaint,
                100 * theirPaint);
    if (std::fabs(ourPaint - theirPaint) > 0.1 * ourPaint) {
        std::printf("peer: its strokes do not cover the gallery's\n");
        return 1;
    }

    bench::printFrames("a stroke's first frame (undo snapshot)", our.strokeStarts);
    bench::printFrames("the same done bare", their.strokeStarts);
    bench::printFrames("a double-pen stroke, every frame", our.strokes);
    bench::printFrames("the same done bare", their.strokes);
    bench::printFrames("a fill of the colouring page", our.fills);
    bench::printFrames("the same done bare", their.fills);
    const bool strokesOk = compare("double-pen strokes", our.strokes, their.strokes);
    const bool fillsOk = compare("fills", our.fills, their.fills);
    return strokesOk && fillsOk ? 0 : 1;
}
