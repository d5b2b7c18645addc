// JSON layout files under arbitrary input, whole files through ZKLayerJson: never a crash or
// undefined behaviour; always a layer, with no line of its own about a file that is a JSON object
// with a widget tree (but for numbers out of range) and exactly one about any other; named widgets that are
// the layer's own descendants and are found again by their names; animations that animate only named widgets,
// last a finite time, play for a few seconds and stop; and every widget taken out again without harm. The
// scratch folder holds what the seed layouts name: a picture, a sprite sheet, a bitmap font and a skeleton
// with a two-page atlas, under "test/json/".
#include <cjson/cJSON.h>
#include <sys/stat.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/core/ActionManager.h"
#include "engine/core/Director.h"
#include "engine/nodes/SpriteFrameCache.h"
#include "framework/layouts/ZKLayerJson.h"
#include "framework/nodes/ZKSkeletonDataCache.h"
#include "fuzzers/FuzzGl.h"
#include "fuzzers/FuzzSupport.h"

namespace {

/// Counts the loader's lines about the file, and apart from them those about numbers out of range.
class LayoutSink : public engine::LogSink {
public:
    void write(engine::LogPriority, const std::string& tag, const std::string& text) override {
        if (tag != "ZKLayerJson") return;
        ++(text.find("out of range") == std::string::npos ? fileLines : numberLines);
    }
    int fileLines = 0;
    int numberLines = 0;
};

void writeText(const std::string& name, const std::string& text) {
    fuzz::writeScratch(name, text.data(), text.size());
}

void writeFixtures() {
    fuzz::check(::mkdir((fuzz::scratchFolder() + "/test").c_str(), 0755) == 0);
    fuzz::check(::mkdir((fuzz::scratchFolder() + "/test/json").c_str(), 0755) == 0);
    fuzz::writePicture("test/json/red.png", 8, 8);
    fuzz::writePicture("test/json/sheet.png", 16, 6);
    fuzz::writePicture("test/json/digits.png", 16, 8);
    fuzz::writePicture("test/json/bird1.png", 40, 20);
    fuzz::writePicture("test/json/bird2.png", 20, 10);
    writeText(
        "test/json/sheet.plist",
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>frames</key><dict>"
        "<key>star</key><dict><key>rect</key><string>{{0,0},{12,6}}</string></dict>"
        "<key>moon</key><dict><key>rect</key><string>{{12,0},{4,6}}</string></dict></dict></dict></plist>\n");
    writeText("test/json/digits.fnt",
              "common lineHeight=10 base=8 scaleW=16 scaleH=8 pages=1\npage id=0 file=\"digits.png\"\n"
              "char id=49 x=0 y=0 width=6 height=8 xoffset=0 yoffset=0 xadvance=7 page=0\n"
              "char id=50 x=8 y=0 width=6 height=8 xoffset=0 yoffset=0 xadvance=7 page=0\n");
    writeText("test/json/bird.atlas",
              "\nbird1.png\nformat: RGBA8888\nfilter: Linear,Linear\nrepeat: none\nbody\n  rotate: false\n"
              "  xy: 0, 0\n  size: 40, 20\n  orig: 40, 20\n  offset: 0, 0\n  index: -1\n\nbird2.png\n"
              "format: RGBA8888\nfilter: Linear,Linear\nrepeat: none\nwing\n  rotate: false\n  xy: 0, 0\n"
              "  size: 20, 10\n  orig: 20, 10\n  offset: 0, 0\n  index: -1\n");
    writeText("test/json/bird.json",
              R"({"bones": [{"name": "root"}, {"name": "wing", "parent": "root", "y": 10}],
                  "slots": [{"name": "body", "bone": "root", "attachment": "body"},
                            {"name": "wing", "bone": "wing", "attachment": "wing"}],
                  "skins": {"default": {"body": {"body": {}}}, "blue": {"wing": {"wing": {}}}},
                  "animations": {"flap": {"bones": {"wing": {"rotate": [{"time": 0}, {"time": 0.5, "angle": 30}]}}}}})");
}

/// Whether the loader should have found a layout in the text: a JSON object with an object tree.
bool hasWidgetTree(const uint8_t* data, size_t size) {
    cJSON* root = cJSON_ParseWithLength(reinterpret_cast<const char*>(data), size);
    const bool tree = cJSON_IsObject(root) && cJSON_IsObject(cJSON_GetObjectItem(root, "widgetTree"));
    cJSON_Delete(root);
    return tree;
}

bool isDescendant(const engine::Node* node, const engine::Node* root) {
    for (const engine::Node* up = node ? node->getParent() : nullptr; up; up = up->getParent())
        if (up == root) return true;
    return false;
}

bool finiteNode(const engine::Node* node) {
    return fuzz::finite(node->getPositionX()) && fuzz::finite(node->getPositionY()) &&
           fuzz::finite(node->getScaleX()) && fuzz::finite(node->getScaleY()) &&
           fuzz::finite(node->getRotation());
}

void checkLayer(ZKLayerJson* layer) {
    const int count = layer->getSubNodeCount();
    for (int i = 0; i < count; ++i) {
        const char* key = layer->getSubKeyByIndex(i);
        engine::Node* node = layer->getSubNodeByIndex(i);
        fuzz::check(key != nullptr && node != nullptr);
        fuzz::check(isDescendant(node, layer));
        fuzz::check(finiteNode(node));
        const int found = layer->getSubNodeIndexByKey(key);
        fuzz::check(found >= 0 && found <= i && std::string(layer->getSubKeyByIndex(found)) == key);
        fuzz::check(layer->getSubKeyByNode(node) != nullptr);
    }
    fuzz::check(layer->getSubNodeByIndex(-1) == nullptr && layer->getSubNodeByIndex(count) == nullptr);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static LayoutSink sink;
    static bool installed = (engine::log::setSink(&sink), true);
    (void)installed;
    static bool ready = (fuzz::glContext(), writeFixtures(), true);
    (void)ready;

    fuzz::writeScratch("layout.json", data, size);
    sink.fileLines = sink.numberLines = 0;
    ZKLayerJson* layer = ZKLayerJson::create("layout.json");
    fuzz::check(layer != nullptr);
    if (hasWidgetTree(data, size)) {
        fuzz::check(sink.fileLines == 0);
    } else {
        fuzz::check(sink.fileLines == 1 && sink.numberLines == 0);
    }
    checkLayer(layer);

    std::vector<std::string> names;
    for (int i = 0; i < layer->getSubNodeCount(); ++i) names.emplace_back(layer->getSubKeyByIndex(i));
    const std::vector<std::string> animations = layer->getAnimationNames();
    fuzz::check(animations.size() == layer->getAnimationCount());
    for (const std::string& name : animations) {
        const ZKJsonAnimation* animation = layer->getAnimation(name.c_str());
        fuzz::check(animation != nullptr && animation->getNodeCount() > 0);
        fuzz::check(fuzz::finite(animation->getDuration()) && animation->getDuration() >= 0);
        fuzz::check(animation->isLoop() == layer->isAnimationLoop(name.c_str()));
        for (size_t i = 0; i < animation->getNodeCount(); ++i)
            fuzz::check(layer->getSubKeyByNode(animation->getNode(i)) != nullptr);
    }

    // Running, as in a scene, so that the actions are stepped: a few seconds of every animation.
    layer->onEnter();
    layer->playAllAnimation(true);
    engine::ActionManager* actions = engine::Director::getInstance().getActionManager();
    for (int frame = 0; frame < 40; ++frame) actions->update(0.1f);
    checkLayer(layer);
    layer->stopAllAnimation();
    for (const std::string& name : animations) fuzz::check(!layer->isAnimationPlaying(name.c_str()));

    // Every widget out again, with the animations still holding some of them.
    for (const std::string& name : names) layer->removeSubNode(name.c_str(), true);
    fuzz::check(layer->getSubNodeCount() == 0);
    layer->playAllAnimation(false);
    actions->update(0.1f);
    layer->stopAllAnimation();
    layer->onExit();

    engine::AutoreleasePool::getInstance().drain();
    engine::SpriteFrameCache::getInstance().removeSpriteFrames();
    return 0;
}
