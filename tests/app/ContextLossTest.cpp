/*
 * Simulates the loss of the GL context by destroying the shared one and creating another, then
 * calls rendererInit a second time, as for a new surface. That call has to load the cached
 * textures again under the existing delegate. The first test follows one texture made from memory,
 * the second the home scene's pictures, compared with their files. Both empty the texture cache
 * and shut down at the end, because the cache and the delegate outlive a test.
 */
#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <string>
#include <vector>

#include "app/AppDelegate.h"
#include "app/LibraryEntry.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "scenes/Welcome.h"
#include "tests/support/BridgeWorld.h"
#include "tests/support/GoldenImage.h"

using namespace engine;

namespace {
struct ForegroundCounter : Ref {
    void onForeground(Ref*) { ++count; }
    int count = 0;
};

// OpenGL ES 2 cannot read a texture directly, so it is attached to a temporary framebuffer and one
// pixel is read from there. Afterwards framebuffer 0 is bound, whatever was bound before. The
// bytes start at zero, so a read that GL refuses returns transparent black.
Color4B texelOf(const Texture2D& texture, int x, int y) {
    GLuint framebuffer = 0;
    glGenFramebuffers(1, &framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture.getName(), 0);
    uint8_t rgba[4] = {0, 0, 0, 0};
    glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &framebuffer);
    return {rgba[0], rgba[1], rgba[2], rgba[3]};
}
}  // namespace

TEST(AppContextLoss, ASecondSurfaceReloadsTexturesWithoutASecondDelegate) {
    testing_host::BridgeWorld world;
    shell::EglContext& context = testing_gl::sharedContext(768, 1024);
    world.host.director().setOpenGLView(nullptr);
    LibraryEntry::rendererInit(768, 1024);
    AppDelegate* delegate = LibraryEntry::getDelegate();
    world.host.frames(2);

    std::vector<uint8_t> pixels(8 * 8 * 4, 200);
    RefPtr<Image> image = Image::make(8, 8, pixels.data(), true);
    RefPtr<Texture2D> texture = TextureCache::getInstance().addImage(image.get(), "kept");
    ASSERT_TRUE(texture);

    // The device drops the GL context and makes a new one: nothing of the old one exists there.
    context.destroy();
    ASSERT_TRUE(context.create(768, 1024));
    // Confirms that the name means nothing in the new context; only then does the same check after
    // rendererInit prove a reload.
    ASSERT_FALSE(glIsTexture(texture->getName()));

    ForegroundCounter counter;
    // Registered after the first start, so the counter sees only the second one.
    NotificationCenter::getInstance().addObserver(&counter, objectFn(&ForegroundCounter::onForeground),
                                                  NotificationCenter::FOREGROUND);
    LibraryEntry::rendererInit(768, 1024);
    EXPECT_TRUE(glIsTexture(texture->getName()));
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(LibraryEntry::getDelegate(), delegate);
    EXPECT_EQ(world.shell.count(14), 2u);
    world.host.frames(2);  // and the game goes on drawing

    // The counter lives on the stack, so it must be off the observer list before the test returns.
    NotificationCenter::getInstance().removeAllObservers(&counter);
    TextureCache::getInstance().removeAllTextures();
    LibraryEntry::shutdown();
}

// Lost while the start-up's pictures may still be decoding: every one of the home scene's textures is
// whole in the new context, with the pixels of its file.
TEST(AppContextLoss, TheHomeScenesPicturesSurviveALossDuringTheStartUp) {
    FileUtils::getInstance().setSearchPaths({std::string(FROSTBUD_BINARY_DIR) + "/resources"});
    {
        // The inner block ends the world before the search path is reset.
        testing_host::BridgeWorld world;
        shell::EglContext& context = testing_gl::sharedContext(768, 1024);
        world.host.director().setOpenGLView(nullptr);
        LibraryEntry::rendererInit(768, 1024);
        world.host.frame();  // the splash has handed over: the home scene is built
        context.destroy();
        ASSERT_TRUE(context.create(768, 1024));
        LibraryEntry::rendererInit(768, 1024);

        TextureCache& cache = TextureCache::getInstance();
        for (const std::string& file : Welcome::picturesShownFirst()) {
            Texture2D* texture = cache.textureForKey(file);
            ASSERT_TRUE(texture) << file;
            EXPECT_TRUE(glIsTexture(texture->getName())) << file;
            // The file is decoded afresh, with premultiplied alpha so that its pixels compare with
            // the texture's byte for byte.
            RefPtr<Image> image =
                Image::load(cache.fullPathForFile(file), nullptr, Image::Alpha::Premultiplied);
            ASSERT_TRUE(image) << file;
            // A third of the way down rather than half: in a picture 30 rows high this is row 10,
            // while upside down it would be row 19, so a flipped upload can show.
            const int x = image->getWidth() / 2, y = image->getHeight() / 3;
            EXPECT_EQ(texelOf(*texture, x, y), image->getPixel(x, y)) << file;
        }
        world.host.frames(2);
        TextureCache::getInstance().removeAllTextures();
        LibraryEntry::shutdown();
    }
    FileUtils::getInstance().setSearchPaths({});
}
