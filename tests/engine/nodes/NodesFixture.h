#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/render/Image.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/Printers.h"
#include "tests/support/TestHost.h"

/// A fixed-step host whose frames are drawn into the headless context. A 96 × 128 frame shows the
/// 768 × 1024 design at one eighth.
class NodesTest : public ::testing::Test {
protected:
    explicit NodesTest(engine::Size frameSize = engine::Size(96, 128)) : host(frameSize) {}
    ~NodesTest() override {
        engine::TextureCache::getInstance().waitForLoader();
        engine::TextureCache::getInstance().dispatchCompletions();
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::AutoreleasePool::getInstance().drain();
    }

    /// A w × h picture of one colour (straight alpha), cached under `key`.
    engine::Texture2D* solidTexture(const std::string& key, engine::Color4B color, int w = 8, int h = 8) {
        engine::RefPtr<engine::Image> image = engine::Image::make(w, h, nullptr, false);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) image->setPixel(x, y, color);
        return engine::TextureCache::getInstance().addImage(image.get(), key);
    }

    /// Runs `scene` and draws one frame.
    void show(engine::Scene* scene) {
        host.director().runWithScene(scene);
        host.frame();
    }

    testing_host::TestHost host;
    testing_gl::HeadlessFrame screen;
};
