// Opaque pictures drawn without blending, and the frame's colour clear left out under a quad that hides
// the whole frame: both must leave exactly the pixels the plain way leaves.
#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "GLFixture.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"

using namespace engine;

namespace {

// A picture with a different colour in every pixel, so that any change of sampling or blending shows.
RefPtr<Texture2D> picture(uint8_t alpha, int w = 8, int h = 8) {
    RefPtr<Image> image = Image::make(w, h, nullptr, false);
    // At the default 8 x 8 the largest value is 30 * 7 = 210; from a tenth column on, 30 * 9 = 270
    // would wrap to 14.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image->setPixel(x, y, {uint8_t(30 * x), uint8_t(30 * y), 90, 255});
    // One pixel alone carries `alpha`: picture(128) is opaque in 63 of its 64 pixels and must
    // still count as translucent.
    image->setPixel(w - 1, h - 1, {200, 10, 10, alpha});
    RefPtr<Texture2D> texture(new Texture2D());
    // A new object starts with one reference and the RefPtr adds its own; dropping the first
    // leaves the returned pointer as sole owner.
    texture->release();
    EXPECT_TRUE(texture->initWithImage(image.get()));
    return texture;
}

// The colour multiplies the picture, so under premultiplied blending a fade has to scale all four
// channels: half opacity is {128, 128, 128, 128}.
Quad tinted(Quad q, Color4B color) {
    q.bl.color = q.br.color = q.tl.color = q.tr.color = color;
    return q;
}

// The quad's corners turned by `degrees` about (cx, cy).
Quad turned(Quad q, float degrees, float cx, float cy) {
    // Turns counter-clockwise with y pointing up: at 90 degrees the point (cx + 1, cy) goes to
    // (cx, cy + 1). Texture coordinates and colours stay with their corners.
    const float a = degrees * 3.14159265f / 180, c = std::cos(a), s = std::sin(a);
    for (QuadVertex* v : {&q.bl, &q.br, &q.tl, &q.tr}) {
        const float x = v->position.x - cx, y = v->position.y - cy;
        v->position = Vec2(cx + x * c - y * s, cy + x * s + y * c);
    }
    return q;
}

}  // namespace

class OpaqueDrawing : public GLFixture {
protected:
    Renderer& r = Renderer::getInstance();

    // The renderer is a singleton that outlives each test, so a case that ended with opaque
    // drawing off would carry over into the next one.
    void TearDown() override {
        r.setOpaqueDrawing(true);
        GLFixture::TearDown();
    }

    /// The whole frame after `draw` ran over a frame first filled with `under`.
    std::vector<uint8_t> frameAfter(const std::function<void()>& draw,
                                    Color4F under = {0.2f, 0.4f, 0.6f, 1}) {
        // Every byte of the frame is set first, so two runs can be compared whole. The flush is
        // needed before reading back, because quads are collected and not sent at once.
        r.clear(under);
        draw();
        r.flush();
        return context().readPixels(false);
    }
};

// Asks the image first and then a texture made from it; both must give the same answer. The
// "known" cases ask once before changing a pixel, so an answer kept from the first call and not
// renewed is found out.
TEST_F(OpaqueDrawing, PicturesKnowWhetherEveryAlphaIs255) {
    struct Case {
        const char* what;
        std::function<RefPtr<Image>()> make;
        bool opaque;
    };
    auto filled = [](uint8_t alpha) {
        RefPtr<Image> image = Image::make(3, 2, nullptr, false);
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x) image->setPixel(x, y, {10, 20, 30, 255});
        // This is the last of the six pixels, so a scan that stops early would miss it.
        image->setPixel(2, 1, {10, 20, 30, alpha});
        return image;
    };
    std::vector<Case> cases = {
        {"all 255", [&] { return filled(255); }, true},
        {"one at 254", [&] { return filled(254); }, false},
        {"premultiplied, all 255",
         [&] {
             RefPtr<Image> image = filled(255);
             image->premultiply();
             return image;
         },
         true},
        {"premultiplied, one at 0",
         [&] {
             RefPtr<Image> image = filled(0);
             image->premultiply();
             return image;
         },
         false},
        {"known opaque, then one pixel made transparent",
         [&] {
             RefPtr<Image> image = filled(255);
             EXPECT_TRUE(image->isOpaque());
             image->setPixel(0, 0, {0, 0, 0, 0});
             return image;
         },
         false},
        {"known opaque, then written through getData",
         [&] {
             RefPtr<Image> image = filled(255);
             EXPECT_TRUE(image->isOpaque());
             // Byte 3 is the alpha of the first pixel. The write goes past setPixel, so the answer
             // given just above must not outlive handing out the pointer.
             image->getData()[3] = 7;
             return image;
         },
         false},
        {"known translucent, then made opaque",
         [&] {
             RefPtr<Image> image = filled(3);
             EXPECT_FALSE(image->isOpaque());
             // The way back: the only translucent pixel is replaced, and the image must be found
             // opaque again instead of staying marked as translucent.
             image->setPixel(2, 1, {1, 2, 3, 255});
             return image;
         },
         true},
        {"a clone", [&] { return filled(255)->clone(); }, true},
        {"transparent black", [] { return Image::make(2, 2, nullptr, false); }, false},
    };
    for (const Case& c : cases) {
        RefPtr<Image> image = c.make();
        EXPECT_EQ(image->isOpaque(), c.opaque) << c.what;
        RefPtr<Texture2D> texture(new Texture2D());
        texture->release();
        ASSERT_TRUE(texture->initWithImage(image.get()));
        EXPECT_EQ(texture->isOpaque(), c.opaque) << c.what;
    }
    RefPtr<Texture2D> target(new Texture2D());
    target->release();
    ASSERT_TRUE(target->initWithData(nullptr, 2, 2, true));
    EXPECT_FALSE(target->isOpaque());  // a render target holds whatever is drawn into it
}

// Each case is drawn twice, with and without opaque drawing; the pixels must be the same, and the
// blend state left behind says which way the last batch went.
TEST_F(OpaqueDrawing, OpaqueQuadsGoWithoutBlendingAndLeaveTheSamePixels) {
    RefPtr<Texture2D> opaque = picture(255), translucent = picture(128);
    // Built from the standard sources, so its pixels match the built-in ones and only the program
    // object differs. Blending must stay on, since a caller's shader may put out any alpha
    // whatever the picture holds.
    RefPtr<GLProgram> custom(GLProgram::createWithSources(GLProgram::SHADER_POSITION_TEXTURE_COLOR_VERT,
                                                          GLProgram::SHADER_POSITION_TEXTURE_COLOR_FRAG));
    ASSERT_TRUE(custom);
    const Quad quad = makeQuad(4, 6, 40, 30);
    struct Case {
        const char* what;
        std::function<void()> draw;
        bool blendingOff;
    };
    // Both blend functions come to source + destination * (1 - alpha) once alpha is 1, so the
    // destination drops out and blending can go. That needs alpha 255 in the picture and in each
    // corner colour, a blend function of this kind, and no program of the caller's.
    const std::vector<Case> cases = {
        {"an opaque picture", [&] { r.drawQuad(quad, opaque.get(), BlendFunc::premultiplied()); }, true},
        {"straight alpha on an opaque picture",
         [&] { r.drawQuad(quad, opaque.get(), BlendFunc::straightAlpha()); }, true},
        {"an opaque picture tinted",
         [&] {
             r.drawQuad(tinted(quad, {200, 100, 50, 255}), opaque.get(), BlendFunc::premultiplied());
         },
         true},
        {"an opaque solid colour",
         [&] {
             // No picture is involved here, so the corner colours decide alone; with 255 at all
             // four, every interpolated alpha is 255 too.
             const Vec2 corners[4] = {{0, 0}, {30, 0}, {0, 30}, {30, 30}};
             const Color4B colors[4] = {{9, 8, 7, 255}, {9, 8, 7, 255}, {90, 80, 70, 255}, {1, 2, 3, 255}};
             r.drawSolidQuad(corners, colors, BlendFunc::premultiplied());
         },
         true},
        {"a picture with one translucent pixel",
         [&] { r.drawQuad(quad, translucent.get(), BlendFunc::premultiplied()); }, false},
        {"an opaque picture at half opacity",
         [&] {
             // The picture's 255 times a tint of 128 gives alpha 128, so about half of what lies
             // below must show through.
             r.drawQuad(tinted(quad, {128, 128, 128, 128}), opaque.get(), BlendFunc::premultiplied());
         },
         false},
        {"an opaque picture added on",
         [&] {
             // Adding keeps the whole destination whatever the source alpha is, so an opaque
             // picture does not make blending needless.
             r.drawQuad(quad, opaque.get(), BlendFunc{GL_ONE, GL_ONE});
         },
         false},
        {"an opaque picture through a program of its own",
         [&] { r.drawQuad(quad, opaque.get(), BlendFunc::premultiplied(), custom.get()); }, false},
        // One batch: the translucent quad joining it turns blending on for all, with no second draw call.
        {"an opaque and a faded quad of one picture",
         [&] {
             r.drawQuad(quad, opaque.get(), BlendFunc::premultiplied());
             r.drawQuad(tinted(makeQuad(20, 20, 30, 30), {100, 100, 100, 100}), opaque.get(),
                        BlendFunc::premultiplied());
         },
         false},
        {"many opaque quads at once",
         [&] {
             std::vector<Quad> quads = {makeQuad(0, 0, 10, 10), makeQuad(30, 30, 20, 10)};
             r.drawQuads(quads.data(), quads.size(), opaque.get(), BlendFunc::premultiplied());
         },
         true},
        {"many quads at once, one faded",
         [&] {
             // Only the second quad is faded: the check has to look at each quad of the array, not
             // just the first.
             std::vector<Quad> quads = {makeQuad(0, 0, 10, 10), tinted(makeQuad(5, 5, 20, 10), {9, 9, 9, 9})};
             r.drawQuads(quads.data(), quads.size(), opaque.get(), BlendFunc::premultiplied());
         },
         false},
    };
    for (const Case& c : cases) {
        // The blended frame is the reference and is drawn first. Checking its blend state proves
        // that the switch really turned the shortcut off, as otherwise the two frames would be
        // equal for no reason.
        r.setOpaqueDrawing(false);
        std::vector<uint8_t> blended = frameAfter(c.draw);
        EXPECT_NE(r.getStateCache().getBlendFunc(), BlendFunc::disabled()) << c.what;
        r.setOpaqueDrawing(true);
        // Counts from here, so that the single call expected below covers this frame alone; the
        // clear in frameAfter does not count as a draw call.
        r.resetDrawCalls();
        std::vector<uint8_t> drawn = frameAfter(c.draw);
        EXPECT_EQ(r.getStateCache().getBlendFunc() == BlendFunc::disabled(), c.blendingOff) << c.what;
        EXPECT_TRUE(drawn == blended) << c.what;
        if (std::string(c.what) == "an opaque and a faded quad of one picture") {
            EXPECT_EQ(r.getDrawCalls(), 1u);
        }
    }
}

// The frame's colour clear is left out only when the first quad hides every pixel; whatever else comes
// first, the frame looks as if it had been cleared.
TEST_F(OpaqueDrawing, TheFrameClearIsLeftOutOnlyUnderAQuadHidingAllOfIt) {
    RefPtr<Texture2D> opaque = picture(255), translucent = picture(128);
    // Differs from the colour frameAfter fills in first, so a clear wrongly left out shows as that
    // blue instead of red.
    const Color4F clearColor{1, 0, 0, 1};
    struct Case {
        const char* what;
        std::function<void()> draw;
        bool leftOut;
    };
    const std::vector<Case> cases = {
        {"the frame exactly",
         [&] { r.drawQuad(makeQuad(0, 0, W, H), opaque.get(), BlendFunc::premultiplied()); }, true},
        {"more than the frame",
         [&] { r.drawQuad(makeQuad(-20, -3, W + 40, H + 9), opaque.get(), BlendFunc::premultiplied()); },
         true},
        {"turned, and still over every pixel",
         [&] {
             // The margin of 40 on each side keeps the frame's corners inside the quad after the
             // turn, so a quad need not be upright to hide everything.
             r.drawQuad(turned(makeQuad(-40, -40, W + 80, H + 80), 30, W / 2.0f, H / 2.0f), opaque.get(),
                        BlendFunc::premultiplied());
         },
         true},
        {"turned so that a corner shows",
         [&] {
             // A margin of 4 is too little at 10 degrees. The bounding box of the turned quad
             // still covers the frame, so a test of the box alone would wrongly drop the clear.
             r.drawQuad(turned(makeQuad(-4, -4, W + 8, H + 8), 10, W / 2.0f, H / 2.0f), opaque.get(),
                        BlendFunc::premultiplied());
         },
         false},
        {"a column short",
         [&] { r.drawQuad(makeQuad(0, 0, W - 1, H), opaque.get(), BlendFunc::premultiplied()); }, false},
        {"a translucent picture",
         [&] { r.drawQuad(makeQuad(0, 0, W, H), translucent.get(), BlendFunc::premultiplied()); }, false},
        {"faded",
         [&] {
             r.drawQuad(tinted(makeQuad(0, 0, W, H), {128, 128, 128, 128}), opaque.get(),
                        BlendFunc::premultiplied());
         },
         false},
        {"a small quad first, then the whole frame",
         [&] {
             // The first quad settles it. It needs the cleared colour below and around it, so the
             // opaque quad that follows comes too late to save the clear.
             r.drawQuad(makeQuad(0, 0, 4, 4), translucent.get(), BlendFunc::premultiplied());
             r.drawQuad(makeQuad(0, 0, W, H), opaque.get(), BlendFunc::premultiplied());
         },
         false},
        {"first drawn inside a scissor",
         [&] {
             // The scissor is set after clearFrame but before the first quad. A clear carried out
             // that late must still fill the whole frame, not just these 8 x 8 pixels.
             r.pushScissor(0, 0, 8, 8);
             r.drawQuad(makeQuad(0, 0, 4, 4), translucent.get(), BlendFunc::premultiplied());
             r.popScissor();
         },
         false},
        {"nothing at all", [] {}, false},
    };
    for (const Case& c : cases) {
        // What a plain clear followed by the same drawing leaves.
        r.setOpaqueDrawing(false);
        std::vector<uint8_t> expected = frameAfter([&] {
            r.clear(clearColor);
            c.draw();
        });
        r.setOpaqueDrawing(true);
        // The counter runs on from case to case, so only the difference belongs to this one.
        const unsigned leftOutBefore = r.getColorClearsLeftOut();
        // Whether the clear is needed shows only at the first quad, so it has to wait for it. With
        // nothing drawn at all, it must still have happened by the time the frame is read.
        std::vector<uint8_t> drawn = frameAfter([&] {
            r.clearFrame(clearColor, W, H);
            c.draw();
        });
        EXPECT_EQ(r.getColorClearsLeftOut() - leftOutBefore, c.leftOut ? 1u : 0u) << c.what;
        EXPECT_TRUE(drawn == expected) << c.what;
        // A late clear may have to step around the scissor; afterwards none may be left switched
        // on.
        EXPECT_FALSE(r.isScissorEnabled()) << c.what;
    }
    // A view showing the design in part of a larger frame: the rest of the frame must still be cleared.
    r.setView(Rect(0, 0, W / 2.0f, H), Rect(0, 0, W / 2.0f, H));
    // The quad fills the whole design but only the left half of the frame, so coverage has to be
    // judged in frame pixels and not in design points.
    const unsigned leftOutBefore = r.getColorClearsLeftOut();
    frameAfter([&] {
        r.clearFrame(clearColor, W, H);
        r.drawQuad(makeQuad(0, 0, W / 2.0f, H), opaque.get(), BlendFunc::premultiplied());
    });
    EXPECT_EQ(r.getColorClearsLeftOut(), leftOutBefore);
    // The last column lies outside the view, where only the clear can have painted it red.
    EXPECT_EQ(pixel(W - 1, 0), Color4B(255, 0, 0, 255));
}

TEST_F(OpaqueDrawing, WarmingUpDrawsNothing) {
    // A colour other than black lets any stray drawing show, even black or transparent.
    r.clear({0.2f, 0.4f, 0.6f, 1});
    std::vector<uint8_t> before = context().readPixels(false);
    const unsigned drawCalls = r.getDrawCalls();
    r.warmUp();
    EXPECT_TRUE(context().readPixels(false) == before);
    EXPECT_EQ(r.getDrawCalls(), drawCalls);
    EXPECT_TRUE(GLProgramCache::getInstance().getProgram(GLProgramCache::POSITION_COLOR));
}
