/*
 * Gives scene tests real textures by pointing the resource search at a temporary folder of plain
 * one-colour PNGs. The constructor runs once SceneTest has its scene going, and the destructor
 * empties the caches before putting the old search paths back.
 */
#pragma once

#include <filesystem>
#include <string>

#include "engine/base/Color.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/SceneTest.h"
#include "tests/support/TempFolder.h"

namespace testing_host {

/// A scene test with real textures: the headless GL context, and a resource folder of its own
/// holding small pictures whose sizes tell them apart (the placeholder is 1 × 1).
class PictureTest : public SceneTest {
protected:
    explicit PictureTest(engine::Size frame = engine::Size(768, 1024)) : SceneTest(frame) {
        // Textures need a current context, but its size hardly matters here; a HeadlessFrame
        // resizes it to the view.
        testing_gl::sharedContext(64, 64);
        m_folder = m_temp.path();
        std::filesystem::create_directories(m_folder + "/base");
        picture("base/none.png", 1, 1, {0, 0, 0, 0});
        picture("base/frameleft.png", 3, 3, {255, 255, 255, 255});
        picture("x.png", 8, 8, {200, 0, 0, 255});
        picture("x_selected.png", 6, 6, {0, 0, 200, 255});
        picture("y.png", 4, 4, {0, 200, 0, 255});
        picture("y_disabled.png", 2, 2, {90, 90, 90, 255});
        picture("z.png", 10, 10, {200, 200, 0, 255});
        m_previousRoots = engine::FileUtils::getInstance().getSearchPaths();
        // Replaces the roots instead of adding to them, so lookups cannot fall through to the
        // earlier ones.
        engine::FileUtils::getInstance().setSearchPaths({m_folder});
    }
    ~PictureTest() override {
        engine::TextureCache& cache = engine::TextureCache::getInstance();
        // Pending loads finish and report first, so none arrives after the clearing; frames and
        // autoreleased objects are let go before the textures they may hold.
        cache.waitForLoader();
        cache.dispatchCompletions();
        engine::SpriteFrameCache::getInstance().removeSpriteFrames();
        engine::AutoreleasePool::getInstance().drain();
        cache.removeAllTextures();
        engine::FileUtils::getInstance().setSearchPaths(m_previousRoots);
    }

    void picture(const std::string& name, int w, int h, engine::Color4B color) {
        engine::RefPtr<engine::Image> image = engine::Image::make(w, h, nullptr, false);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) image->setPixel(x, y, color);
        // A failed save leaves only this function; the caller carries on with the test marked
        // failed.
        ASSERT_TRUE(image->save(m_folder + "/" + name)) << name;
    }

    /// Lets the loader finish and hands its completions out, as the next frame does.
    void finishAsyncLoads() {
        // Without the wait, the number of frames needed would depend on the loader's speed.
        engine::TextureCache::getInstance().waitForLoader();
        host.frame();
    }

    const std::string& folder() const { return m_folder; }

private:
    TempFolder m_temp{"frostbud-nodes"};
    std::string m_folder;
    std::vector<std::string> m_previousRoots;
};

}  // namespace testing_host
