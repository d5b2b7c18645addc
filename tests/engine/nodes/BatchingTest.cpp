/*
 * Checks how many draw calls a frame needs, as counted by the frame drawer, and which children a
 * batch node accepts. Plain sprites share a call while neighbours use the same texture; batch
 * nodes group their sprites whatever order they were added in.
 */
#include <gtest/gtest.h>

#include "NodesFixture.h"
#include "engine/nodes/GLFrameDrawer.h"
#include "engine/nodes/Sprite.h"
#include "engine/nodes/SpriteBatchNode.h"

using namespace engine;

class Batching : public NodesTest {};

TEST_F(Batching, TwoHundredSpritesOnThreeTexturesDrawInThreeCalls) {
    Texture2D* textures[3] = {solidTexture("r", {255, 0, 0, 255}), solidTexture("g", {0, 255, 0, 255}),
                              solidTexture("b", {0, 0, 255, 255})};
    Scene* scene = Scene::create();
    for (int i = 0; i < 200; ++i) {
        // Integer division makes the groups: i = 66 gives 198 / 200 = 0, i = 67 gives 201 / 200 =
        // 1 and i = 134 gives 402 / 200 = 2.
        int group = i * 3 / 200;  // 67, 67, 66 consecutive sprites per texture
        Sprite* s = Sprite::createWithTexture(textures[group]);
        s->setPosition(Vec2(float(i * 3 % 768), float(i * 5 % 1024)));
        // Position and angle differ from sprite to sprite, so a shared call has to cope with
        // separate transforms.
        s->setRotation(float(i));
        scene->addChild(s);
    }
    show(scene);
    EXPECT_EQ(screen.drawer().getLastDrawCalls(), 3u);
}

TEST_F(Batching, BatchNodesDrawTheirSpritesInOneCallEachWhateverTheOrder) {
    Texture2D* textures[3] = {solidTexture("r", {255, 0, 0, 255}), solidTexture("g", {0, 255, 0, 255}),
                              solidTexture("b", {0, 0, 255, 255})};
    Scene* scene = Scene::create();
    RefPtr<Scene> interleaved = Scene::create();  // kept across the frames drawn before it runs
    SpriteBatchNode* batches[3];
    for (int k = 0; k < 3; ++k) {
        batches[k] = SpriteBatchNode::createWithTexture(textures[k], 70);
        scene->addChild(batches[k]);
    }
    // The same texture order, r, g, b, r and so on, goes to both scenes. In the batches each
    // sprite lands among its own kind, while in the interleaved scene no two neighbours share a
    // texture.
    for (int i = 0; i < 200; ++i) {
        Sprite* s = Sprite::createWithTexture(textures[i % 3]);
        s->setPosition(Vec2(float(i * 3), float(i * 5)));
        batches[i % 3]->addChild(s);
        interleaved->addChild(Sprite::createWithTexture(textures[i % 3]));
    }
    // A nested sprite on the same texture rides along in its batch.
    batches[0]->getChildren()[0]->addChild(Sprite::createWithTexture(textures[0]));
    show(scene);
    EXPECT_EQ(screen.drawer().getLastDrawCalls(), 3u);

    host.director().replaceScene(interleaved.get());
    // The count below must come from a frame of the new scene, so frames are run after the
    // replacement.
    host.frames(2);
    EXPECT_EQ(screen.drawer().getLastDrawCalls(), 200u);  // every sprite changes the texture
}

TEST_F(Batching, ABatchRefusesSpritesOfAnotherTexture) {
    Texture2D* a = solidTexture("a", {255, 0, 0, 255});
    Texture2D* b = solidTexture("b", {0, 255, 0, 255});
    SpriteBatchNode* batch = SpriteBatchNode::createWithTexture(a);
    Sprite* own = Sprite::createWithTexture(a);
    batch->addChild(own);
    // This sprite and the plain node after it are both turned away with a log line, which makes
    // the two counted at the end.
    batch->addChild(Sprite::createWithTexture(b));
    batch->addChild(Node::create());
    EXPECT_EQ(batch->getChildrenCount(), 1u);
    EXPECT_EQ(own->getBatchNode(), batch);
    batch->removeChild(own, false);
    // Removal must also clear the sprite's link to the batch, not just take it off the child list.
    EXPECT_EQ(own->getBatchNode(), nullptr);
    EXPECT_EQ(host.countLog("only sprites"), 2u);
}
