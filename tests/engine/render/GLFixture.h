/*
 * Runs rendering tests against a cleared 64 by 64 frame in a context that is created once and
 * shared. Set-up binds the frame and resets the renderer's scissor, view, pixels and draw count; a
 * test then draws and reads pixels back, which flushes queued drawing first. Tear-down finishes
 * pending texture loads before it empties the cache and the autorelease pool.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "shell/common/EglContext.h"
#include "tests/support/Printers.h"

/// One headless context for the whole test program, with the renderer pointed at its frame.
class GLFixture : public ::testing::Test {
protected:
    static constexpr int W = 64;
    static constexpr int H = 64;

    static shell::EglContext& context() {
        // Held by a pointer that is never deleted, so no destructor runs for it at program exit.
        static auto* s_context = new shell::EglContext();
        return *s_context;
    }

    void SetUp() override {
        if (!context().isValid()) {
            ASSERT_TRUE(context().create(W, H));
        }
        context().makeCurrent();
        context().resize(W, H);
        context().bindFrame();
        engine::Renderer& r = engine::Renderer::getInstance();
        r.disableScissor();
        r.setPixelView(W, H);
        r.clear({0, 0, 0, 0});
        r.resetDrawCalls();
    }

    void TearDown() override {
        engine::Renderer::getInstance().flush();
        engine::TextureCache::getInstance().waitForLoader();
        engine::TextureCache::getInstance().dispatchCompletions();
        engine::TextureCache::getInstance().removeAllTextures();
        engine::AutoreleasePool::getInstance().drain();
    }

    /// Pixel (x, y) of the frame counted from the top-left corner.
    engine::Color4B pixel(int x, int y) {
        engine::Renderer::getInstance().flush();
        std::vector<uint8_t> p = context().readPixels(true);
        // Four bytes a pixel, row after row: (3, 2) in a 64-wide frame starts at (2 * 64 + 3) * 4
        // = 524.
        const uint8_t* q = &p[(static_cast<size_t>(y) * context().getWidth() + x) * 4];
        return {q[0], q[1], q[2], q[3]};
    }
};

// The top corners take v = 0 and the bottom ones v = 1, as y grows upwards here.
inline engine::Quad makeQuad(float x, float y, float w, float h,
                             engine::Color4B color = {255, 255, 255, 255}) {
    engine::Quad q;
    q.bl = {{x, y}, color, {0, 1}};
    q.br = {{x + w, y}, color, {1, 1}};
    q.tl = {{x, y + h}, color, {0, 0}};
    q.tr = {{x + w, y + h}, color, {1, 0}};
    return q;
}
