// Property-list reader under arbitrary input: it must never crash, and must keep its contract of
// either a tree and no log line, or null and exactly one line. A tree it accepts, written back as a
// property list, must read back as the same tree.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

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

// Every byte of a leaf survives the trip: markup characters and carriage returns (which a reader
// turns into line feeds when written plainly) go out as references.
void escape(const std::string& text, std::string& out) {
    for (char c : text) {
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '>')
            out += "&gt;";
        else if (c == '\r')
            out += "&#13;";
        else
            out += c;
    }
}

void write(const engine::Ref* object, std::string& out) {
    if (auto* text = dynamic_cast<const engine::String*>(object)) {
        out += "<string>";
        escape(text->getText(), out);
        out += "</string>";
    } else if (auto* array = dynamic_cast<const engine::Array*>(object)) {
        out += "<array>";
        for (const engine::Ref* item : *array) write(item, out);
        out += "</array>";
    } else {
        out += "<dict>";
        for (const auto& entry : static_cast<const engine::Dictionary*>(object)->entries()) {
            out += "<key>";
            escape(entry.first, out);
            out += "</key>";
            write(entry.second, out);
        }
        out += "</dict>";
    }
}

bool same(const engine::Ref* a, const engine::Ref* b) {
    if (auto* text = dynamic_cast<const engine::String*>(a)) {
        auto* other = dynamic_cast<const engine::String*>(b);
        return other && other->getText() == text->getText();
    }
    if (auto* array = dynamic_cast<const engine::Array*>(a)) {
        auto* other = dynamic_cast<const engine::Array*>(b);
        if (!other || other->count() != array->count()) return false;
        for (size_t i = 0; i < array->count(); ++i)
            if (!same(array->getObjectAtIndex(i), other->getObjectAtIndex(i))) return false;
        return true;
    }
    auto* dictionary = static_cast<const engine::Dictionary*>(a);
    auto* other = dynamic_cast<const engine::Dictionary*>(b);
    if (!other || other->count() != dictionary->count()) return false;
    for (size_t i = 0; i < dictionary->count(); ++i) {
        const auto& entry = dictionary->entries()[i];
        if (other->entries()[i].first != entry.first || !same(entry.second, other->entries()[i].second))
            return false;
    }
    return true;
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

        std::string written = "<plist>";
        write(root, written);
        written += "</plist>";
        engine::Ref* again = engine::PListReader::objectFromBuffer(written.data(), written.size(), "written");
        if (!again || !same(root, again)) std::abort();
    }
    engine::AutoreleasePool::getInstance().drain();
    return 0;
}
