/*
 * Gives the skeleton tests a headless host, two small page pictures and an atlas text that names
 * them. The constructor fills the texture cache and points the atlas loader at it, so no picture
 * files are read; the destructor undoes both. Tests get their atlas from one helper and their
 * skeletons from another that builds on it.
 */
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"
#include "engine/render/TextureCache.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "tests/support/GoldenImage.h"
#include "tests/support/TestHost.h"

/// The headless context with two page pictures in the texture cache, found by the atlas under their
/// page names: "ab.png" (16 × 8, red left half, blue right half) and "c.png" (8 × 8 green).
class SkeletonTest : public ::testing::Test {
protected:
    // Two regions share the first page and one has the second to itself, so draw order decides how
    // often the page changes.
    static constexpr const char* ATLAS =
        "\n"
        "ab.png\n"
        "format: RGBA8888\n"
        "filter: Linear,Linear\n"
        "repeat: none\n"
        "red\n"
        "  rotate: false\n"
        "  xy: 0, 0\n"
        "  size: 8, 8\n"
        "  orig: 8, 8\n"
        "  offset: 0, 0\n"
        "  index: -1\n"
        "blue\n"
        "  rotate: false\n"
        "  xy: 8, 0\n"
        "  size: 8, 8\n"
        "  orig: 8, 8\n"
        "  offset: 0, 0\n"
        "  index: -1\n"
        "\n"
        "c.png\n"
        "format: RGBA8888\n"
        "filter: Linear,Linear\n"
        "repeat: none\n"
        "green\n"
        "  rotate: false\n"
        "  xy: 0, 0\n"
        "  size: 8, 8\n"
        "  orig: 8, 8\n"
        "  offset: 0, 0\n"
        "  index: -1\n";

    explicit SkeletonTest(engine::Size frame = engine::Size(96, 128)) : host(frame) {
        engine::RefPtr<engine::Image> ab = engine::Image::make(16, 8, nullptr, false);
        engine::RefPtr<engine::Image> c = engine::Image::make(8, 8, nullptr, false);
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 16; ++x) {
                ab->setPixel(x, y, x < 8 ? engine::Color4B(255, 0, 0, 255) : engine::Color4B(0, 0, 255, 255));
                // The green picture is only 8 wide, so the right half of the loop must skip it.
                if (x < 8) c->setPixel(x, y, engine::Color4B(0, 255, 0, 255));
            }
        engine::TextureCache::getInstance().addImage(ab.get(), "ab.png");
        engine::TextureCache::getInstance().addImage(c.get(), "c.png");
        // The loader is shared by all atlases, so the earlier one is kept for the destructor to
        // put back.
        m_previousLoader = engine::SkeletonAtlas::setTextureLoader(
            [](const std::string& path) { return engine::TextureCache::getInstance().textureForKey(path); });
    }
    // The pool is drained before the cache is emptied, so objects waiting there let go of their
    // textures first. The host and screen are members and outlive this body.
    ~SkeletonTest() override {
        engine::SkeletonAtlas::setTextureLoader(m_previousLoader);
        engine::AutoreleasePool::getInstance().drain();
        engine::TextureCache::getInstance().removeAllTextures();
    }

    engine::SkeletonAtlas* atlas() { return engine::SkeletonAtlas::createWithText(ATLAS, ""); }
    // Scale 1 keeps the JSON's own units; the last argument is the name that log lines carry.
    engine::SkeletonData* read(const std::string& json) {
        return engine::SkeletonJson::readText(json, atlas(), 1, "test.json");
    }

    testing_host::TestHost host;
    testing_gl::HeadlessFrame screen;

private:
    engine::AtlasTextureLoader m_previousLoader = nullptr;
};
