#pragma once

#include <gtest/gtest.h>

#include <string>

#include "engine/base/RefPtr.h"
#include "engine/nodes/GLFrameDrawer.h"
#include "engine/render/Image.h"
#include "shell/common/EglContext.h"

namespace testing_gl {

/// The test program's headless context, created on first use; current, with its frame bound and
/// sized width × height.
shell::EglContext& sharedContext(int width, int height);

/// While it lives, the director draws each frame into the shared context, whose frame follows the GL
/// view's frame size. Create it after the test host.
class HeadlessFrame {
public:
    HeadlessFrame();
    ~HeadlessFrame();
    HeadlessFrame(const HeadlessFrame&) = delete;
    HeadlessFrame& operator=(const HeadlessFrame&) = delete;

    /// The frame's pixels, top row first.
    engine::RefPtr<engine::Image> capture();
    engine::GLFrameDrawer& drawer() { return m_drawer; }
    shell::EglContext& context() { return *m_context; }

private:
    engine::GLFrameDrawer m_drawer;
    shell::EglContext* m_context;
};

/// Compares an image with the PNG `golden` (a path under tests/) channel by channel; a difference
/// above `tolerance` in any channel fails the pixel. On failure the actual picture and a diff (failed
/// pixels red) are written into the build folder's golden-failures/ and named in the message. With
/// FROSTBUD_UPDATE_GOLDENS=1 in the environment the golden is (re)written from the image instead.
::testing::AssertionResult matchesGolden(const engine::Image& actual, const std::string& golden,
                                         int tolerance = 3);

}  // namespace testing_gl
