#pragma once

#include <fstream>
#include <string>

#include "framework/nodes/ZKSkeletonAnimation.h"
#include "tests/support/PictureTest.h"

/// A picture folder holding "bird.json" and "bird.atlas": a root, a "body" bone at (10, 20) whose
/// slot "pic" shows a 120 × 40 region turned 30° at (5, −3), a slot "bare" without a setup picture,
/// and animations "hop" (1 s, a "hit" event at 0.5), "idle" and "wave".
class ZKSkeletonTest : public testing_host::PictureTest {
protected:
    ZKSkeletonTest() {
        picture("page.png", 120, 40, {200, 120, 40, 255});
        picture("tex64.png", 64, 64, {20, 200, 90, 255});
        write("bird.atlas",
              "\npage.png\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\npic\n"
              "  rotate: false\n  xy: 0, 0\n  size: 120, 40\n  orig: 120, 40\n  offset: 0, 0\n"
              "  index: -1\n");
        write("bird.json", R"({
  "bones": [{"name": "root"}, {"name": "body", "parent": "root", "x": 10, "y": 20}],
  "slots": [{"name": "pic", "bone": "body", "attachment": "pic"}, {"name": "bare", "bone": "root"}],
  "skins": {"default": {"pic": {"pic": {"x": 5, "y": -3, "rotation": 30}}}},
  "events": {"hit": {"int": 2, "float": 0.5, "string": "ouch"}},
  "animations": {
    "hop": {"bones": {"body": {"translate": [{"time": 0}, {"time": 1, "y": 10}]}},
            "events": [{"time": 0.5, "name": "hit"}]},
    "idle": {"bones": {"body": {"rotate": [{"time": 0}, {"time": 1, "angle": 10}]}}},
    "wave": {"bones": {"body": {"rotate": [{"time": 0}, {"time": 0.5, "angle": -10}]}}}
  }
})");
    }

    void write(const std::string& name, const std::string& text) {
        std::ofstream(folder() + "/" + name) << text;
    }
    ZKSkeletonAnimation* bird(float scale = 1) {
        return ZKSkeletonAnimation::createWithFile("bird.json", "bird.atlas", scale);
    }
};
