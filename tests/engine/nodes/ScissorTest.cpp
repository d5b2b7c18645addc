#include "engine/nodes/Scissor.h"

#include <gtest/gtest.h>

#include "engine/core/GLView.h"

using namespace engine;

TEST(Scissor, DesignRectangleBecomesFramePixelsThroughScaleAndViewport) {
    struct Case {
        Size frame;
        Rect design;
        Rect pixels;
    };
    // 768 x 1024 design, no-border: one scale for both axes, the design area centred in the frame.
    for (const Case& c : std::vector<Case>{
             {{768, 1024}, {100, 200, 300, 400}, {100, 200, 300, 400}},
             {{1536, 2048}, {100, 200, 300, 400}, {200, 400, 600, 800}},
             // 9:16: scale 1.875, the design is 1440 wide and starts 180 px left of the frame.
             {{1080, 1920}, {100, 200, 300, 400}, {7.5f, 375, 562.5f, 750}},
             // Wider than 3:4: scale 2, the design starts 124 px below the frame.
             {{1536, 1800}, {0, 0, 768, 1024}, {0, -124, 1536, 2048}},
         }) {
        GLView view;
        view.setFrameSize(c.frame.width, c.frame.height);
        view.setDesignResolutionSize(768, 1024);
        Rect p = Scissor::pixelRect(c.design, view);
        EXPECT_FLOAT_EQ(p.origin.x, c.pixels.origin.x) << c.frame.width;
        EXPECT_FLOAT_EQ(p.origin.y, c.pixels.origin.y) << c.frame.width;
        EXPECT_FLOAT_EQ(p.size.width, c.pixels.size.width) << c.frame.width;
        EXPECT_FLOAT_EQ(p.size.height, c.pixels.size.height) << c.frame.width;
    }
}
