#include <gtest/gtest.h>

#include <GLES2/gl2.h>

#include <vector>

#include "app/AppDelegate.h"
#include "app/LibraryEntry.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "tests/support/BridgeWorld.h"
#include "tests/support/GoldenImage.h"

using namespace engine;

namespace {
struct ForegroundCounter : Ref {
    void onForeground(Ref*) { ++count; }
    int count = 0;
};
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
    ASSERT_FALSE(glIsTexture(texture->getName()));

    ForegroundCounter counter;
    NotificationCenter::getInstance().addObserver(&counter, objectFn(&ForegroundCounter::onForeground),
                                                  NotificationCenter::FOREGROUND);
    LibraryEntry::rendererInit(768, 1024);
    EXPECT_TRUE(glIsTexture(texture->getName()));
    EXPECT_EQ(counter.count, 1);
    EXPECT_EQ(LibraryEntry::getDelegate(), delegate);
    EXPECT_EQ(world.shell.count(14), 2u);
    world.host.frames(2);  // and the game goes on drawing

    NotificationCenter::getInstance().removeAllObservers(&counter);
    TextureCache::getInstance().removeAllTextures();
    LibraryEntry::shutdown();
}
