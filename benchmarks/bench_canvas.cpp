// The drawing kit's gallery at its busiest, through Director::mainLoop with the GL frame drawer,
// driven by real touches handled inside each frame's time as the hosts handle them. Three kinds of
// frame are measured: a stroke's first (the undo snapshot read back, the first stamp), a stroke's
// moves with the double pen (each move redraws both pen textures into the stroke's), and a tap on the
// colouring page (the undo snapshot, the picture read back, filled and drawn in again). The busiest
// is the fill; its peer in the same run does the same work bare on the same context and thread: one
// read-back of the picture kept as the undo snapshot, a copy filled by the same fill, uploaded into
// the picture's texture, and a frame of the same quads (background, palette, buttons, their labels,
// the picture). Each frame is timed whole, glFinish inside; goal: at most 1.5 times the peer's mean.
#include <GLES2/gl2.h>

#include <chrono>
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
// The outlines' tolerance in the gallery.
constexpr int OUTLINE_TOLERANCE = 160;
const Color4B BLACK(0, 0, 0, 255);
// Points of the colouring picture (top row first) in each of its areas: the head, the body, the sky
// round them and the ground; and the palette the gallery fills with.
const Vec2 AREAS[] = {{W / 2.0f, 170}, {W / 2.0f, 420}, {60, 60}, {60, 610}};
const Color3B PALETTE[] = {{220, 40, 40}, {245, 140, 20}, {240, 210, 30},
                           {60, 170, 70}, {40, 110, 220}, {140, 60, 190}};

Vec2 centre(const Rect& r) { return r.origin + Vec2(r.size.width / 2, r.size.height / 2); }

/// A point of the colouring picture (top row first) as a touch on the screen.
Vec2 onScreen(const Vec2& picture) {
    return Vec2(CanvasGallery::CANVAS_X + picture.x, CanvasGallery::CANVAS_Y + float(H - 1) - picture.y);
}

struct Busy {
    std::vector<SceneFrame> strokeStarts, strokeMoves, fills;
};

/// Strokes with the double pen on the drawing page, then fills taking the areas in turn, each in
/// another colour than the last of its area; false when the gallery did not answer.
bool busyFrames(bench::SceneBench& bench, CanvasGallery* gallery, Busy& out) {
    testing_host::TestHost& host = bench.host();
    auto tap = [&](const Vec2& p) {
        host.touchDown(0, p);
        bench.frame(nullptr);
        host.touchUp(0, p);
        bench.frame(nullptr);
    };
    tap(centre(CanvasGallery::buttonRect(1)));  // the double pen
    const size_t snapshotsBefore = host.countLog("push undo");
    for (int s = 0; s < STROKES; ++s) {
        tap(centre(CanvasGallery::swatchRect(s % CanvasGallery::swatchCount())));
        const float y = 420 + 45.0f * float(s);
        const Vec2 from(60, y), to(700, y + (s % 2 ? -40.0f : 40.0f));
        bench.frame(&out.strokeStarts, [&] { host.touchDown(0, from); });
        for (int i = 1; i <= MOVES; ++i)
            bench.frame(&out.strokeMoves,
                        [&] { host.touchMove(0, from + (to - from) * (float(i) / MOVES)); });
        bench.frame(&out.strokeMoves, [&] { host.touchUp(0, to); });
    }
    if (host.countLog("push undo") != snapshotsBefore + STROKES) return false;

    tap(centre(CanvasGallery::buttonRect(4)));  // the colouring page
    if (!gallery->isColouring()) return false;
    const size_t fillsBefore = host.countLog("fill ", "CanvasGallery");
    for (int i = 0; i < FILLS; ++i) {
        tap(centre(CanvasGallery::swatchRect(i % CanvasGallery::swatchCount())));
        const Vec2 at = onScreen(AREAS[i % 4]);
        bench.frame(&out.fills, [&] { host.touchDown(0, at); });
        host.touchUp(0, at);
        bench.frame(nullptr);
    }
    return host.countLog("fill ", "CanvasGallery") == fillsBefore + FILLS;
}

/// The fill frame done bare: its own picture texture and framebuffer, the screen's quads taken from
/// the gallery's layout, the labels drawn with the gallery's own label textures.
class FillPeer {
public:
    ~FillPeer() {
        if (m_framebuffer) glDeleteFramebuffers(1, &m_framebuffer);
        GLuint textures[] = {m_picture, m_white};
        glDeleteTextures(2, textures);
    }

    bool open(CanvasGallery* gallery, const Image& start, unsigned screen) {
        m_screen = screen;
        if (!m_quads.init()) return false;
        const uint8_t white[4] = {255, 255, 255, 255};
        m_white = bench::BareQuads::texture(1, 1, white);
        // Rows top first, so that a read-back comes out the way the fill takes it.
        m_picture = bench::BareQuads::texture(W, H, start.getData());
        glGenFramebuffers(1, &m_framebuffer);
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, m_picture, 0);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, m_screen);
        if (!complete) return false;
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
        bench::BareQuads::addQuad(m_canvas, CanvasGallery::CANVAS_X, CanvasGallery::CANVAS_Y,
                                  CanvasGallery::CANVAS_X + W, CanvasGallery::CANVAS_Y + H, 0, 1, 1, 0);
        return m_labels.size() == 5;
    }

    /// One fill frame; `seed` top row first.
    void frame(std::vector<SceneFrame>& out, const Vec2& seed, const Color3B& colour) {
        const double cpuStart = bench::processCpuMs();
        auto start = std::chrono::steady_clock::now();
        // The undo snapshot, which the fill starts from.
        Image& snapshot = *m_snapshots[m_next++ % UNDO_DEPTH];
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, snapshot.getData());
        std::memcpy(m_filled->getData(), snapshot.getData(), m_filled->getDataSize());
        ZKGraphics::fillColor(m_filled.get(), seed, Color4B(colour.r, colour.g, colour.b, 255), BLACK,
                              OUTLINE_TOLERANCE);
        glBindTexture(GL_TEXTURE_2D, m_picture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, m_filled->getData());

        glBindFramebuffer(GL_FRAMEBUFFER, m_screen);
        m_quads.setPixelView(768, 1024);
        glClearColor(0, 0, 0, 1);
        glClear(GL_COLOR_BUFFER_BIT);
        m_quads.draw(m_solids.data(), 1, m_white, true);
        m_quads.draw(m_canvas, m_picture, true);
        m_quads.draw(m_solids.data() + 4, m_solids.size() / 4 - 1, m_white, true);
        for (const Label& label : m_labels) m_quads.draw(label.quad, label.texture, true);
        auto submitted = std::chrono::steady_clock::now();
        glFinish();
        auto end = std::chrono::steady_clock::now();
        out.push_back({std::chrono::duration<double, std::milli>(end - start).count(),
                       std::chrono::duration<double, std::milli>(submitted - start).count(),
                       bench::processCpuMs() - cpuStart, unsigned(3 + m_labels.size()), 0});
    }

    /// The peer's picture, top row first.
    RefPtr<Image> picture() {
        RefPtr<Image> image = Image::make(W, H, nullptr, false);
        glBindFramebuffer(GL_FRAMEBUFFER, m_framebuffer);
        glReadPixels(0, 0, W, H, GL_RGBA, GL_UNSIGNED_BYTE, image->getData());
        glBindFramebuffer(GL_FRAMEBUFFER, m_screen);
        return image;
    }

private:
    static constexpr int UNDO_DEPTH = 10;
    struct Label {
        GLuint texture;
        std::vector<bench::BareVertex> quad;
    };

    bench::BareQuads m_quads;
    GLuint m_white = 0, m_picture = 0, m_framebuffer = 0, m_screen = 0;
    RefPtr<Image> m_snapshots[UNDO_DEPTH];
    RefPtr<Image> m_filled;
    size_t m_next = 0;
    std::vector<bench::BareVertex> m_solids, m_canvas;
    std::vector<Label> m_labels;
};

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
    const RefPtr<Image> start = gallery->getColouringCanvas()->getCanvasImageNew();
    Busy busy;
    if (!start || !busyFrames(bench, gallery, busy)) {
        std::printf("canvas gallery: the strokes or the fills were not answered\n");
        return 1;
    }
    const RefPtr<Image> ours = gallery->getColouringCanvas()->getCanvasImageNew();

    FillPeer peer;
    std::vector<SceneFrame> peerFills;
    const bool opened = peer.open(gallery, *start, bench.context().getFramebuffer());
    if (opened)
        for (int i = 0; i < FILLS; ++i) peer.frame(peerFills, AREAS[i % 4], PALETTE[i % 6]);
    Renderer::getInstance().getStateCache().invalidate();
    if (!opened) {
        std::printf("fill peer: GL refused its program or framebuffer\n");
        return 1;
    }
    // The same fills leave the same picture, or the two did not do the same work.
    const RefPtr<Image> theirs = peer.picture();
    Renderer::getInstance().getStateCache().invalidate();
    if (ours->getDataSize() != theirs->getDataSize() ||
        std::memcmp(ours->getData(), theirs->getData(), ours->getDataSize()) != 0) {
        std::printf("fill peer: its picture differs from the gallery's after the same fills\n");
        return 1;
    }

    bench::printFrames("a stroke's first frame (undo snapshot)", busy.strokeStarts);
    bench::printFrames("a stroke's moves, double pen", busy.strokeMoves);
    bench::printFrames("a fill of the colouring page", busy.fills);
    bench::printFrames("the same fill done bare", peerFills);
    const bench::Spread starts = bench::spread(busy.strokeStarts, &SceneFrame::ms),
                        moves = bench::spread(busy.strokeMoves, &SceneFrame::ms),
                        fills = bench::spread(busy.fills, &SceneFrame::ms),
                        bare = bench::spread(peerFills, &SceneFrame::ms);
    const bool busiest = fills.mean >= starts.mean && fills.mean >= moves.mean;
    if (!busiest)
        std::printf("the fill is not the busiest frame here: the goal below measures the wrong one\n");
    const double ratio = fills.mean / bare.mean;
    const bool ok = busiest && ratio <= GOAL;
    std::printf(
        "fill frame, whole (glFinish inside): mean %.3f ms, the bare peer's %.3f ms; ratio %.2f (goal <= "
        "%.2f) "
        "%s\n",
        fills.mean, bare.mean, ratio, GOAL, ok ? "ok" : "MISSED");
    return ok ? 0 : 1;
}
