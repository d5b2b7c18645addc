/*
 * Checks a Texture2D that is given its size first and its pixels later. ScriptedPixels plays the
 * decode, so a test decides when it is done and what picture comes out, and can count how often it
 * is taken. The texture draws the pixels from it in settleIfReady, when asked for its name or
 * opacity, or in reload; texel then reads the result back from GL.
 */
#include "engine/render/Texture2D.h"

#include <GLES2/gl2.h>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "GLFixture.h"
#include "engine/render/Image.h"
#include "tests/support/LogCapture.h"

using namespace engine;
using testing_host::LogCapture;

namespace {

/// Pixels whose decode the test ends when it likes.
struct ScriptedPixels : PendingPixels {
    bool ready() const override { return done; }
    // Hands the image over whether or not done is set, so a test can play a caller that takes the
    // pixels before ready says so.
    RefPtr<Image> take() override {
        ++takes;
        return image;
    }
    bool done = false;
    RefPtr<Image> image;
    int takes = 0;
};

RefPtr<Image> premultipliedPicture(int w, int h, uint8_t alpha) {
    RefPtr<Image> image = Image::make(w, h, nullptr, true);
    // Red and green tell a texel's place: at 2, 1 with alpha 128 it is 80, 40, 0, 128.
    // Premultiplied colours must not exceed alpha, and an index of 7 (280) would wrap.
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) image->setPixel(x, y, {uint8_t(x * 40), uint8_t(y * 40), 0, alpha});
    return image;
}

std::vector<uint8_t> texel(const Texture2D& texture, int x, int y) {
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    // getName settles a pending texture first, so this read can itself cause the upload.
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.getName(), 0);
    std::vector<uint8_t> rgba(4);
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    return rgba;
}

}  // namespace

class Texture2DPending : public GLFixture {};

// Made before its pixels: sized at once, uploaded once the decode is there or GL needs the texture.
TEST_F(Texture2DPending, PixelsArriveWhenReadyOrWhenGLNeedsThem) {
    auto pixels = std::make_shared<ScriptedPixels>();
    pixels->image = premultipliedPicture(3, 2, 128);
    auto texture = RefPtr<Texture2D>::adopt(new Texture2D());
    ASSERT_TRUE(texture->initWithPendingImage(3, 2, pixels));
    EXPECT_EQ(texture->getContentSize(), Size(3, 2));
    EXPECT_TRUE(texture->hasPremultipliedAlpha());
    EXPECT_FALSE(texture->isSettled());
    // Until done is set, settleIfReady must return without touching the pixels.
    EXPECT_FALSE(texture->settleIfReady());
    EXPECT_EQ(pixels->takes, 0);
    pixels->done = true;
    EXPECT_TRUE(texture->settleIfReady());
    EXPECT_EQ(texel(*texture, 2, 1), (std::vector<uint8_t>{80, 40, 0, 128}));
    EXPECT_FALSE(texture->isOpaque());

    // Asked for its name before the decode says it is done: it waits for the pixels then.
    auto later = std::make_shared<ScriptedPixels>();
    later->image = premultipliedPicture(2, 2, 255);
    auto waited = RefPtr<Texture2D>::adopt(new Texture2D());
    ASSERT_TRUE(waited->initWithPendingImage(2, 2, later));
    // done is still false here: opacity depends on the pixels, so asking for it is enough to
    // settle the texture before texel wants the name.
    EXPECT_TRUE(waited->isOpaque());
    EXPECT_TRUE(waited->isSettled());
    EXPECT_EQ(texel(*waited, 1, 1), (std::vector<uint8_t>{40, 40, 0, 255}));
    EXPECT_EQ(later->takes, 1);
}

TEST_F(Texture2DPending, AFailedDecodeLeavesATransparentTextureOfItsSize) {
    struct Case {
        const char* what;
        RefPtr<Image> image;
    };
    for (const Case& c :
         {Case{"no picture", nullptr}, Case{"another size", premultipliedPicture(5, 5, 255)}}) {
        auto pixels = std::make_shared<ScriptedPixels>();
        pixels->image = c.image;
        pixels->done = true;
        auto texture = RefPtr<Texture2D>::adopt(new Texture2D());
        ASSERT_TRUE(texture->initWithPendingImage(4, 3, pixels));
        texture->setSourceFile("broken.png");
        LogCapture log;
        // Asking for the name settles the texture: the failure is logged once and the promised 4
        // by 3 size is kept, even when the picture is 5 by 5.
        ASSERT_NE(texture->getName(), 0u) << c.what;
        EXPECT_EQ(log.size(), 1u) << c.what;
        EXPECT_EQ(texture->getPixelsWide(), 4) << c.what;
        EXPECT_FALSE(texture->isOpaque()) << c.what;
        EXPECT_EQ(texel(*texture, 3, 2), (std::vector<uint8_t>{0, 0, 0, 0})) << c.what;
    }
    auto none = RefPtr<Texture2D>::adopt(new Texture2D());
    EXPECT_FALSE(none->initWithPendingImage(4, 3, nullptr));
    EXPECT_FALSE(none->initWithPendingImage(0, 3, std::make_shared<ScriptedPixels>()));
}

// A context lost before the pixels came: the texture is made whole in the new one.
TEST_F(Texture2DPending, ReloadMakesAPendingTextureWhole) {
    auto pixels = std::make_shared<ScriptedPixels>();
    pixels->image = premultipliedPicture(2, 3, 255);
    auto texture = RefPtr<Texture2D>::adopt(new Texture2D());
    ASSERT_TRUE(texture->initWithPendingImage(2, 3, pixels));
    // done is never set, so reload has to take the pixels itself; the single take shows that texel
    // does not ask for them again.
    EXPECT_TRUE(texture->reload());
    EXPECT_TRUE(texture->isSettled());
    EXPECT_EQ(texel(*texture, 1, 2), (std::vector<uint8_t>{40, 80, 0, 255}));
    EXPECT_EQ(pixels->takes, 1);
}
