// The shader gallery as the hosts show it: every mode's tile drawn from the game's picture.
#include "scenes/ShaderGallery.h"

#include <gtest/gtest.h>

#include "engine/core/Scene.h"
#include "framework/nodes/ZKSpriteShader.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/UiTest.h"

using namespace engine;

namespace {
// Builds the gallery scene, checks each shader sprite in it before it is shown, then runs it on a
// 192x256 frame and compares the capture with a golden picture.
class ShaderGalleryTest : public testing_host::UiTest {
protected:
    ShaderGalleryTest() : UiTest(Size(192, 256)) {}
};
}  // namespace

TEST_F(ShaderGalleryTest, EveryModeHasItsTileAndTheScreenMatchesItsGolden) {
    testing_gl::HeadlessFrame screen;
    Scene* gallery = ShaderGallery::scene();
    ASSERT_NE(gallery, nullptr);
    int shaderSprites = 0;
    // The tiles hang under the scene's first child, and the cast passes over children of other
    // types.
    for (Node* child : gallery->getChildren().front()->getChildren()) {
        if (auto* sprite = dynamic_cast<ZKSpriteShader*>(child)) {
            EXPECT_TRUE(sprite->hasOwnShader()) << "a shader of the gallery does not build";
            ++shaderSprites;
        }
    }
    EXPECT_EQ(shaderSprites, 8);
    host.director().replaceScene(gallery);
    // Lets the scene run before the capture.
    host.advance(0.2f);
    EXPECT_TRUE(testing_gl::matchesGolden(*screen.capture(), "scenes/golden/shaders-192x256.png"));
}
