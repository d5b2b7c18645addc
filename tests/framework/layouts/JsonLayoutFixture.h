#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/nodes/LabelTTF.h"
#include "engine/platform/FileUtils.h"
#include "framework/layouts/ZKLayerJson.h"
#include "framework/nodes/ZKSkeletonDataCache.h"
#include "tests/support/PictureTest.h"

namespace layouts_test {

/// The JSON layouts of assets/test/json with their pictures: "red.png" 8 × 8, "blue.png" 6 × 6,
/// "grey.png" 4 × 4, the sprite sheet's 16 × 6 "sheet.png", the bitmap font's "digits.png" and the
/// skeleton's two atlas pages. Layouts written by a test go to the same "test/json/" folder.
class JsonLayoutTest : public testing_host::PictureTest {
protected:
    JsonLayoutTest() {
        std::filesystem::create_directories(folder() + "/test/json");
        picture("test/json/red.png", 8, 8, {220, 30, 30, 255});
        picture("test/json/blue.png", 6, 6, {30, 30, 220, 255});
        picture("test/json/grey.png", 4, 4, {120, 120, 120, 255});
        picture("test/json/sheet.png", 16, 6, {30, 200, 30, 255});
        picture("test/json/digits.png", 16, 8, {255, 255, 255, 255});
        picture("test/json/bird1.png", 40, 20, {200, 160, 20, 255});
        picture("test/json/bird2.png", 20, 10, {20, 160, 200, 255});
        engine::FileUtils::getInstance().setSearchPaths(
            {folder(), std::string(FROSTBUD_SOURCE_DIR) + "/assets"});
    }
    ~JsonLayoutTest() override {
        scene->removeAllChildren(true);
        engine::AutoreleasePool::getInstance().drain();
        ZKSkeletonDataCache::getInstance().removeUnusedSkeletonData();
    }

    /// The layout in the running scene.
    ZKLayerJson* load(const std::string& file) {
        ZKLayerJson* layer = ZKLayerJson::create(file.c_str());
        EXPECT_NE(layer, nullptr) << file;
        if (layer) scene->addChild(layer);
        return layer;
    }
    /// Writes "test/json/NAME" and returns its resource name.
    std::string write(const std::string& name, const std::string& text) {
        std::ofstream(folder() + "/test/json/" + name, std::ios::binary) << text;
        return "test/json/" + name;
    }
    size_t problemLines() const {
        size_t n = 0;
        for (const auto& line : host.logLines()) n += line.priority >= engine::LogPriority::Warn;
        return n;
    }
};

/// A button's title: the text label among its children.
inline engine::LabelTTF* titleOf(engine::Node* button) {
    if (!button) return nullptr;
    for (engine::Node* child : button->getChildren())
        if (auto* label = dynamic_cast<engine::LabelTTF*>(child)) return label;
    return nullptr;
}

}  // namespace layouts_test
