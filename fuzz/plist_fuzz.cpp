// Property-list reader under arbitrary input: it must never crash, and must keep its contract of
// either a tree and no log line, or null and exactly one line.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/data/PListReader.h"

namespace {

class CountingSink : public engine::LogSink {
public:
    void write(engine::LogPriority, const std::string&, const std::string&) override { ++lines; }
    int lines = 0;
};

// Touches every node so that a dangling or mistyped one shows up under the sanitizers.
size_t visit(const engine::Ref* object, int depth) {
    if (depth > engine::PListReader::MAX_DEPTH) std::abort();
    if (auto* text = dynamic_cast<const engine::String*>(object)) return text->getText().size();
    size_t total = 0;
    if (auto* array = dynamic_cast<const engine::Array*>(object)) {
        for (const engine::Ref* item : *array) total += visit(item, depth + 1);
        return total + 1;
    }
    auto* dictionary = dynamic_cast<const engine::Dictionary*>(object);
    if (!dictionary) std::abort();  // only the three value kinds may appear
    for (const auto& entry : dictionary->entries()) {
        if (dictionary->objectForKey(entry.first) != entry.second) std::abort();
        total += entry.first.size() + visit(entry.second, depth + 1);
    }
    return total + 1;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static CountingSink sink;
    static bool installed = (engine::log::setSink(&sink), true);
    (void)installed;

    sink.lines = 0;
    engine::Ref* root = engine::PListReader::objectFromBuffer(data, size, "fuzz");
    if (root ? sink.lines != 0 : sink.lines != 1) std::abort();
    if (root) {
        volatile size_t touched = visit(root, 1);
        (void)touched;
        bool isDictionary = dynamic_cast<engine::Dictionary*>(root) != nullptr;
        sink.lines = 0;
        if ((engine::PListReader::dictionaryFromBuffer(data, size, "fuzz") != nullptr) != isDictionary)
            std::abort();
        if ((engine::PListReader::arrayFromBuffer(data, size, "fuzz") != nullptr) == isDictionary)
            std::abort();
        if (sink.lines != 1) std::abort();  // the entry point of the other kind reported once
    }
    engine::AutoreleasePool::getInstance().drain();
    return 0;
}
