// Layout files under arbitrary input, through the layouts' own factories: never a crash, either a
// layout and no line about the file or null and exactly one, and a layout whose lists agree with its
// children. Pictures are never read (lazy), so no GL context is needed.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/base/Values.h"
#include "engine/data/PListReader.h"
#include "engine/platform/FileUtils.h"
#include "framework/layouts/ZKLayerPList.h"
#include "framework/layouts/ZKSpritePList.h"

namespace {

/// Counts the lines about layout files: the reader's and the layouts' own. Missing placeholder
/// pictures are expected here and not counted.
class CountingSink : public engine::LogSink {
public:
    void write(engine::LogPriority, const std::string& tag, const std::string&) override {
        if (tag == "PListReader" || tag == "ZKNodePList" || tag == "ZKLayerPList" || tag == "ZKSpritePList")
            ++lines;
    }
    int lines = 0;
};

void check(bool condition) {
    if (!condition) std::abort();
}

/// The entries of a section when it is a dictionary, else 0.
size_t entriesOf(engine::Dictionary* root, const char* key) {
    auto* section = root ? dynamic_cast<engine::Dictionary*>(root->objectForKey(key)) : nullptr;
    return section ? section->count() : 0;
}

void checkLayout(ZKNodePList* layout, engine::Node* node, engine::Dictionary* root) {
    const int slots = layout->getSubNodeCount();
    check(static_cast<size_t>(slots) == entriesOf(root, "subSprite"));
    check(node->getChildrenCount() == static_cast<size_t>(slots));
    check(static_cast<size_t>(layout->getRectsCount()) == entriesOf(root, "rects"));
    for (engine::Node* child : node->getChildren()) {
        check(child->getTag() >= 0 && child->getTag() < slots);
        check(layout->getSubNodeByIndex(child->getTag()) != nullptr);
        check(layout->getSubSpriteByIndex(child->getTag()) != nullptr);
    }
    for (int i = 0; i < slots; ++i) {
        const char* key = layout->getSubKeyByIndex(i);
        check(key != nullptr);
        int found = layout->getSubNodeIndexByKey(key);
        check(found >= 0 && found <= i && std::string(layout->getSubKeyByIndex(found)) == key);
    }
    for (int i = 0; i < layout->getRectsCount(); ++i) {
        check(layout->getRectByIndex(i) != nullptr);
        check(layout->getRectByKey(layout->getRectKeyByIndex(i)) != nullptr);
    }
    for (int outside : {-1, slots}) {
        check(layout->getSubNodeByIndex(outside) == nullptr && layout->getSubKeyByIndex(outside) == nullptr);
    }
    check(layout->getRectByIndex(-1) == nullptr &&
          layout->getRectByIndex(layout->getRectsCount()) == nullptr);
}

std::string& scratchFile() {
    static std::string path = [] {
        char folder[] = "/tmp/frostbud-layout-fuzz-XXXXXX";
        const char* made = ::mkdtemp(folder);
        if (!made) std::abort();
        // No picture is found here, the placeholder included.
        engine::FileUtils::getInstance().setSearchPaths({made});
        return std::string(made) + "/layout.plist";
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CountingSink sink;
    static bool installed = (engine::log::setSink(&sink), true);
    (void)installed;

    const std::string& path = scratchFile();
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) std::abort();
    if (size) std::fwrite(data, 1, size, file);
    std::fclose(file);

    sink.lines = 0;
    engine::Dictionary* root = engine::PListReader::dictionaryFromBuffer(data, size, "fuzz");
    sink.lines = 0;

    ZKLayerPList* layer = ZKLayerPList::create(path.c_str(), true);
    check(layer ? sink.lines == 0 : sink.lines == 1);
    if (layer) checkLayout(layer, layer, root);

    sink.lines = 0;
    ZKSpritePList* sprite = ZKSpritePList::create(path.c_str(), true);
    check(sprite ? sink.lines == 0 : sink.lines == 1);
    check((layer != nullptr) == (sprite != nullptr));
    if (sprite) checkLayout(sprite, sprite, root);

    engine::AutoreleasePool::getInstance().drain();
    return 0;
}
