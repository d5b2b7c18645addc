/*
 * Draws small quads through the Renderer singleton and compares single pixels, draw-call counts
 * and object state with values worked out by hand. Quads are collected into a batch that goes out
 * when the texture, blend function or program changes, when the batch is full, or on a flush, so
 * call counts are read only after a flush. Drawing uses y upwards from the lower left, while
 * pixel() counts rows from the top, hence the many H - 1 - y. The renderer and the texture cache
 * outlive each test, so a changed setting has to be put back.
 */
#include "engine/render/Renderer.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include "GLFixture.h"
#include "engine/render/GLProgram.h"
#include "engine/render/GLProgramCache.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"

using namespace engine;
using testing_host::LogCapture;
using testing_host::TempFolder;

namespace {

const Color4B RED{255, 0, 0, 255};
// What a pixel reads as when nothing was drawn on it; the tests rely on the fixture handing over a
// transparent black frame.
const Color4B CLEAR{0, 0, 0, 0};

RefPtr<Texture2D> solidTexture(Color4B color, int w = 4, int h = 4) {
    RefPtr<Image> image = Image::make(w, h, nullptr, false);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image->setPixel(x, y, color);
    // The creator's reference is released at once, so the returned pointer is the only owner; the
    // reference-count test below depends on that.
    RefPtr<Texture2D> texture(new Texture2D());
    texture->release();
    EXPECT_TRUE(texture->initWithImage(image.get()));
    return texture;
}

// Corners go lower left, lower right, upper left, upper right, with the colours in the same order.
// The default blend takes colours that are not premultiplied.
void solid(float x, float y, float w, float h, Color4B c, BlendFunc blend = BlendFunc::straightAlpha()) {
    Vec2 corners[4] = {{x, y}, {x + w, y}, {x, y + h}, {x + w, y + h}};
    Color4B colors[4] = {c, c, c, c};
    Renderer::getInstance().drawSolidQuad(corners, colors, blend);
}

}  // namespace

class RendererDraw : public GLFixture {};

TEST_F(RendererDraw, PixelViewPutsOnePointOnOnePixelFromTheLowerLeft) {
    solid(8, 4, 16, 8, RED);
    // GL rows count from the bottom: points y 4..11 are frame rows 52..59 counted from the top.
    EXPECT_EQ(pixel(8, H - 1 - 4), RED);
    // The opposite inner corner: the last column is 8 + 16 - 1 = 23 and the last row 4 + 8 - 1 =
    // 11.
    EXPECT_EQ(pixel(23, H - 1 - 11), RED);
    // One pixel beyond each edge in turn: left, right, above and below. An offset of a single
    // pixel fails at least one of them.
    EXPECT_EQ(pixel(7, H - 1 - 4), CLEAR);
    EXPECT_EQ(pixel(24, H - 1 - 4), CLEAR);
    EXPECT_EQ(pixel(8, H - 1 - 12), CLEAR);
    EXPECT_EQ(pixel(8, H - 1 - 3), CLEAR);
}

TEST_F(RendererDraw, ViewShowsADesignRectangleInAViewport) {
    // A 32 x 32 design shown in the right half of the frame, twice as large.
    Renderer::getInstance().setView(Rect(32, 0, 64, 64), Rect(0, 0, 32, 32));
    // 64 pixels for 32 points makes a scale of 2, so 8 points cover 16 pixels: columns 32 to 47
    // and y 0 to 15. Row H - 16 is the last one inside and H - 17 the first outside.
    solid(0, 0, 8, 8, RED);
    EXPECT_EQ(pixel(32, H - 1), RED);
    EXPECT_EQ(pixel(47, H - 16), RED);
    EXPECT_EQ(pixel(48, H - 1), CLEAR);
    EXPECT_EQ(pixel(31, H - 1), CLEAR);
    EXPECT_EQ(pixel(32, H - 17), CLEAR);
}

TEST_F(RendererDraw, StraightAlphaBlendLeavesPremultipliedPixelsInATransparentTarget) {
    // The colour is scaled by its alpha, 255 * 128 / 255 = 128, but the alpha itself must go in
    // unscaled, so the two need different source factors.
    solid(0, 0, 16, 16, Color4B(255, 0, 0, 128));
    Color4B p = pixel(4, H - 5);
    EXPECT_NEAR(p.r, 128, 1);
    EXPECT_EQ(p.g, 0);
    EXPECT_NEAR(p.a, 128, 1);  // not 128 · 128 / 255
    // The second layer keeps 127 / 255 of the first: red 128 * 127 / 255 is about 64, and alpha
    // 128 + 64 = 192. The tolerance of 1 allows for rounding.
    solid(0, 0, 16, 16, Color4B(0, 0, 255, 128));
    p = pixel(4, H - 5);
    EXPECT_NEAR(p.r, 64, 1);
    EXPECT_NEAR(p.b, 128, 1);
    EXPECT_NEAR(p.a, 192, 1);
}

TEST_F(RendererDraw, TexturesArePremultipliedOnUploadAndRowZeroIsTheTop) {
    RefPtr<Image> image = Image::make(2, 2, nullptr, false);
    image->setPixel(0, 0, {200, 100, 50, 128});
    image->setPixel(1, 0, {200, 100, 50, 128});
    image->setPixel(0, 1, {0, 0, 255, 255});
    image->setPixel(1, 1, {0, 0, 255, 255});
    RefPtr<Texture2D> texture(new Texture2D());
    texture->release();
    ASSERT_TRUE(texture->initWithImage(image.get()));
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    EXPECT_EQ(texture->getContentSize(), Size(2, 2));
    // Nearest sampling keeps the two image rows apart when 2 x 2 pixels are stretched to 16 x 16.
    texture->setAliasTexParameters();
    EXPECT_FALSE(image->isPremultiplied());  // the caller's image is left as it was
    // Without blending the stored texel arrives unchanged, alpha included. That shows the
    // premultiplied values: 200 * 128 / 255 is about 100, 100 becomes 50 and 50 becomes 25.
    Renderer::getInstance().drawQuad(makeQuad(0, 0, 16, 16), texture.get(), BlendFunc::disabled());
    EXPECT_EQ(pixel(2, H - 16), Color4B(100, 50, 25, 128));  // top half of the quad: image row 0
    EXPECT_EQ(pixel(2, H - 1), Color4B(0, 0, 255, 255));
}

TEST_F(RendererDraw, ConsecutiveQuadsSharingStateGoOutInOneCall) {
    RefPtr<Texture2D> a = solidTexture(RED), b = solidTexture({0, 255, 0, 255}),
                      c = solidTexture({0, 0, 255, 255});
    Renderer& r = Renderer::getInstance();
    struct Step {
        Texture2D* texture;
        BlendFunc blend;
        GLProgram* program;
    };
    // Same sources as the standard program, so the program object is the only thing that can split
    // the batch.
    GLProgram* custom = GLProgram::createWithSources(GLProgram::SHADER_POSITION_TEXTURE_COLOR_VERT,
                                                     GLProgram::SHADER_POSITION_TEXTURE_COLOR_FRAG);
    ASSERT_TRUE(custom);
    BlendFunc pm = BlendFunc::premultiplied(), sa = BlendFunc::straightAlpha();
    struct Case {
        const char* name;
        std::vector<Step> steps;
        unsigned calls;
    };
    // Only neighbours are joined. Quads may overlap, so their order must hold: a, b, a, b takes
    // four calls although there are just two textures.
    std::vector<Case> cases = {
        {"one texture", {{a.get(), pm, nullptr}, {a.get(), pm, nullptr}, {a.get(), pm, nullptr}}, 1},
        {"three runs",
         {{a.get(), pm, nullptr},
          {a.get(), pm, nullptr},
          {b.get(), pm, nullptr},
          {c.get(), pm, nullptr},
          {c.get(), pm, nullptr}},
         3},
        {"alternating",
         {{a.get(), pm, nullptr}, {b.get(), pm, nullptr}, {a.get(), pm, nullptr}, {b.get(), pm, nullptr}},
         4},
        {"blend splits", {{a.get(), pm, nullptr}, {a.get(), sa, nullptr}, {a.get(), pm, nullptr}}, 3},
        {"program splits", {{a.get(), pm, nullptr}, {a.get(), pm, custom}, {a.get(), pm, custom}}, 2},
        {"solid after textured", {{a.get(), pm, nullptr}, {nullptr, sa, nullptr}, {nullptr, sa, nullptr}}, 2},
    };
    for (const Case& k : cases) {
        r.resetDrawCalls();
        for (const Step& s : k.steps) {
            if (s.texture) {
                r.drawQuad(makeQuad(0, 0, 4, 4), s.texture, s.blend, s.program);
            } else {
                solid(0, 0, 4, 4, RED, s.blend);
            }
        }
        // The last run is still waiting in the batch and is not counted until it is sent.
        r.flush();
        EXPECT_EQ(r.getDrawCalls(), k.calls) << k.name;
    }
    r.resetDrawCalls();
    r.flush();
    EXPECT_EQ(r.getDrawCalls(), 0u);  // nothing collected, nothing sent
}

TEST_F(RendererDraw, LongRunsGoOutWhenTheBufferIsFullOrAtTheSubmitInterval) {
    RefPtr<Texture2D> a = solidTexture(RED);
    std::vector<Quad> quads(20000, makeQuad(0, 0, 1, 1));
    Renderer& r = Renderer::getInstance();
    EXPECT_EQ(r.getSubmitInterval(), 0u);  // one draw call a run, on a software rasterizer too
    struct Case {
        size_t interval;
        bool onebyone;
        unsigned calls;
    };
    // One draw call for 20000 where the driver takes 32-bit indices (llvmpipe does), two with 16-bit ones.
    const unsigned whole = r.getMaxQuadsPerDraw() >= quads.size() ? 1 : 2;
    // Four vertices a quad let 16-bit indices reach 65536 / 4 = 16384 quads, so this holds only
    // where the driver takes 32-bit ones.
    EXPECT_GT(r.getMaxQuadsPerDraw(), 16384u);
    // At an interval of 5000, 20000 quads make exactly four calls, and the closing flush must not
    // add an empty fifth. Adding quads singly or as one array must split at the same places.
    for (const Case& c :
         std::vector<Case>{{0, false, whole}, {0, true, whole}, {5000, false, 4}, {5000, true, 4}}) {
        r.setSubmitInterval(c.interval);
        r.resetDrawCalls();
        if (c.onebyone) {
            for (const Quad& q : quads) r.drawQuad(q, a.get(), BlendFunc::premultiplied());
        } else {
            r.drawQuads(quads.data(), quads.size(), a.get(), BlendFunc::premultiplied());
        }
        r.flush();
        EXPECT_EQ(r.getDrawCalls(), c.calls) << c.interval << (c.onebyone ? " one by one" : " at once");
    }
    // The setting lives on in the singleton, and the check at the top of this test expects 0.
    r.setSubmitInterval(0);
    EXPECT_EQ(pixel(0, H - 1), RED);
}

TEST_F(RendererDraw, BatchDoesNotKeepItsTextureAliveAfterAFlush) {
    RefPtr<Texture2D> a = solidTexture(RED);
    Renderer::getInstance().drawQuad(makeQuad(0, 0, 4, 4), a.get(), BlendFunc::premultiplied());
    // One reference is held here and one by the batch, which keeps the texture alive if the caller
    // lets go of it before the flush.
    EXPECT_EQ(a->getReferenceCount(), 2u);
    Renderer::getInstance().flush();
    EXPECT_EQ(a->getReferenceCount(), 1u);
}

TEST_F(RendererDraw, ScissorLimitsDrawingAndClearsAndNests) {
    Renderer& r = Renderer::getInstance();
    r.pushScissor(10, 20, 8, 4);
    // Only collected so far. It must go out before the scissor changes, or it would be painted
    // under the wrong rectangle and spill outside the 8 x 4 one.
    solid(0, 0, W, H, RED);
    // Lies wholly outside the outer rectangle, yet the clear below is expected to fill it: an
    // inner scissor replaces the outer one and is not cut down to it.
    r.pushScissor(0, 0, 2, 2);
    r.clear({0, 0, 1, 1});
    r.popScissor();
    EXPECT_TRUE(r.isScissorEnabled());
    EXPECT_EQ(r.getScissorRect()[0], 10);
    solid(0, 0, W, H, {0, 255, 0, 255});
    r.popScissor();
    EXPECT_FALSE(r.isScissorEnabled());
    r.flush();
    std::vector<uint8_t> frame = context().readPixels(false);  // GL order: row 0 is y = 0
    int green = 0, other = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const uint8_t* p = &frame[(y * W + x) * 4];
            bool inside = x >= 10 && x < 18 && y >= 20 && y < 24;
            if (inside && p[1] == 255 && p[0] == 0) ++green;
            if (!inside && (p[0] | p[1] | p[2] | p[3])) ++other;
        }
    // 8 x 4 pixels, all green: popping the inner scissor brought the outer one back, and green
    // covered the red.
    EXPECT_EQ(green, 32);
    EXPECT_EQ(other, 4);  // the nested 2 x 2 clear
}

TEST_F(RendererDraw, TextureUpdatesInPlaceAndKeepsItsName) {
    RefPtr<Texture2D> texture = solidTexture(RED, 2, 2);
    unsigned name = texture->getName();
    RefPtr<Image> blue = Image::make(2, 2, nullptr, false);
    for (int i = 0; i < 4; ++i) blue->setPixel(i % 2, i / 2, {0, 0, 255, 255});
    RefPtr<Image> wrongSize = Image::make(3, 2, nullptr, false);
    // An update keeps the storage, so a 3 x 2 image must be refused for a 2 x 2 texture.
    EXPECT_FALSE(texture->updateWithImage(wrongSize.get()));
    ASSERT_TRUE(texture->updateWithImage(blue.get()));
    EXPECT_EQ(texture->getName(), name);
    Renderer::getInstance().drawQuad(makeQuad(0, 0, 8, 8), texture.get(), BlendFunc::premultiplied());
    EXPECT_EQ(pixel(1, H - 2), Color4B(0, 0, 255, 255));

    texture->setAliasTexParameters();
    GLint filter = 0;
    glBindTexture(GL_TEXTURE_2D, texture->getName());
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
    EXPECT_EQ(filter, GL_NEAREST);
    texture->setAntiAliasTexParameters();
    // Reads whichever texture is bound, so it relies on the setter leaving this one bound.
    glGetTexParameteriv(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, &filter);
    EXPECT_EQ(filter, GL_LINEAR);
    Renderer::getInstance().getStateCache().invalidate();  // the direct bind above went around the cache
}

TEST_F(RendererDraw, CustomFragmentShaderPairsWithTheStandardVertexShader) {
    const char* frag = R"(#version 100
precision mediump float;
varying vec4 v_color;
varying vec2 v_texCoord;
uniform sampler2D u_texture;
uniform vec4 u_tint;
void main() { gl_FragColor = vec4(texture2D(u_texture, v_texCoord).r, 0.0, 0.0, 1.0) * u_tint; }
)";
    // The varyings must carry the names and types the standard vertex shader writes, or the two
    // will not link.
    GLProgram* program = GLProgram::createWithSources(GLProgram::SHADER_POSITION_TEXTURE_COLOR_VERT, frag);
    ASSERT_TRUE(program);
    // GL keeps uniform values in the program object, so this one still holds when the quad is sent
    // later. The texel's red 1.0 * 0.5 reads back as about 128.
    program->setUniform4f(program->getUniformLocation("u_tint"), 0.5f, 1, 1, 1);
    RefPtr<Texture2D> texture = solidTexture(RED);
    Renderer::getInstance().drawQuad(makeQuad(0, 0, 8, 8), texture.get(), BlendFunc::disabled(), program);
    Color4B p = pixel(2, H - 3);
    EXPECT_NEAR(p.r, 128, 1);
    EXPECT_EQ(p.a, 255);
}

TEST_F(RendererDraw, BadShaderSourceGivesNullNotACrash) {
    // Set up before the compile, so that the message about the failure lands in it.
    LogCapture log;
    EXPECT_EQ(GLProgram::createWithSources(GLProgram::SHADER_POSITION_TEXTURE_COLOR_VERT,
                                           "#version 100\nvoid main() { oops }"),
              nullptr);
    EXPECT_FALSE(log.empty());
}

TEST_F(RendererDraw, EverythingComesBackAfterALostContext) {
    TextureCache& cache = TextureCache::getInstance();
    RefPtr<Image> image = Image::make(2, 2, nullptr, false);
    for (int i = 0; i < 4; ++i) image->setPixel(i % 2, i / 2, {0, 200, 0, 255});
    // Has no file behind it, so after the loss its pixels can only come back from memory.
    Texture2D* keyed = cache.addImage(image.get(), "_K_TEST");
    ASSERT_TRUE(keyed);
    keyed->setAliasTexParameters();
    // Lives to the end of the test, so blue.png is still there when the textures are reloaded.
    TempFolder dir;
    RefPtr<Image> blue = Image::make(3, 3, nullptr, false);
    for (int i = 0; i < 9; ++i) blue->setPixel(i % 3, i / 3, {0, 0, 255, 255});
    ASSERT_TRUE(blue->save(dir / "blue.png"));
    Texture2D* fromFile = cache.addImage(dir / "blue.png");
    ASSERT_TRUE(fromFile);

    // The old context dies with everything in it; a new one takes its place.
    context().destroy();
    ASSERT_TRUE(context().create(W, H));
    Renderer& r = Renderer::getInstance();
    // The order matters: GL objects can be made only once the new context exists, and the
    // renderer's own objects and the textures must be back before the first draw. The view is set
    // again as well.
    r.recreateGLObjects();
    cache.reloadAllTextures();
    r.setPixelView(W, H);
    r.clear({0, 0, 0, 0});
    // Three quads side by side, eight pixels wide each: a texture known by key, a solid colour,
    // and a texture from a file. The Texture2D pointers taken before the loss must stay valid.
    r.drawQuad(makeQuad(0, 0, 8, 8), cache.textureForKey("_K_TEST"), BlendFunc::premultiplied());
    solid(8, 0, 8, 8, RED);
    r.drawQuad(makeQuad(16, 0, 8, 8), fromFile, BlendFunc::premultiplied());
    EXPECT_EQ(pixel(1, H - 2), Color4B(0, 200, 0, 255));
    EXPECT_EQ(pixel(9, H - 2), RED);
    EXPECT_EQ(pixel(17, H - 2), Color4B(0, 0, 255, 255));
    EXPECT_EQ(fromFile->getPixelsWide(), 3);
    // The filter chosen before the loss must be remembered by the texture and not fall back to a
    // default.
    EXPECT_EQ(keyed->getTexParameters().magFilter, unsigned(GL_NEAREST));
}
