#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "framework/utils/ZKUtils.h"
#include "tests/support/BridgeWorld.h"
#include "tests/support/GoldenImage.h"

namespace capture_test {

inline std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

/// The bridge world of the utilities' tests with its frames drawn into the headless context, and
/// the last screenshot released before the caches are emptied.
class CaptureTest : public ::testing::Test {
protected:
    explicit CaptureTest(engine::Size frame = engine::Size(768, 1024)) : world(frame) {}
    ~CaptureTest() override {
        ZKUtils::releaseLastScreenShot();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::AutoreleasePool::getInstance().drain();
    }

    /// A w × h straight-alpha picture whose colour changes along both axes, so that a shifted or
    /// flipped copy does not match.
    static engine::RefPtr<engine::Image> gradient(int w, int h, uint8_t alpha = 255) {
        engine::RefPtr<engine::Image> image = engine::Image::make(w, h, nullptr, false);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image->setPixel(
                    x, y, engine::Color4B(uint8_t(40 + 200 * x / w), uint8_t(40 + 200 * y / h), 90, alpha));
        return image;
    }

    testing_host::BridgeWorld world;
    testing_gl::HeadlessFrame screen;
};

}  // namespace capture_test
