/*
 * Sends callback tag 15 to ZKUtils and checks that the texture cache lets go of entries that only
 * it still refers to, while a texture held elsewhere stays cached.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine/render/Image.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "tests/support/BridgeWorld.h"
#include "tests/support/GoldenImage.h"

using namespace engine;

TEST(ZKUtilsMemoryWarning, Tag15DropsTexturesNobodyUses) {
    testing_host::BridgeWorld world;
    testing_gl::sharedContext(64, 64);
    TextureCache& cache = TextureCache::getInstance();
    // The cache is a singleton, so it is emptied first to make the count of 2 below exact.
    cache.removeAllTextures();
    std::vector<uint8_t> pixels(4 * 4 * 4, 255);
    RefPtr<Image> image = Image::make(4, 4, pixels.data(), true);
    ASSERT_NE(cache.addImage(image.get(), "unused"), nullptr);
    // This RefPtr is the outside reference that keeps "held" in the cache.
    RefPtr<Texture2D> held = cache.addImage(image.get(), "held");
    ASSERT_EQ(cache.getTextureCount(), 2u);

    ZKUtils::cppcallback(15, "", 0);
    EXPECT_EQ(cache.textureForKey("unused"), nullptr);
    EXPECT_EQ(cache.textureForKey("held"), held.get());
    cache.removeAllTextures();
}
