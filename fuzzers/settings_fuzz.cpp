// The settings store under arbitrary files: the store and, after the first NUL byte of the input,
// its previous copy. Never a crash; whatever was read, every key answers each type, and after a
// change and a flush the store reads back whole (no line) with the values it was given.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "engine/platform/UserDefaults.h"
#include "fuzzers/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static fuzz::CountingSink sink{"UserDefaults"};
    fuzz::install(sink);

    const auto* text = reinterpret_cast<const char*>(data);
    const auto* nul = size ? static_cast<const char*>(std::memchr(text, 0, size)) : nullptr;
    const size_t storeSize = nul ? size_t(nul - text) : size;
    const std::string path = fuzz::writeScratch("settings.txt", text, storeSize);
    if (nul)
        fuzz::writeScratch("settings.txt.bak", nul + 1, size - storeSize - 1);
    else
        std::remove((path + ".bak").c_str());

    // Keys an input may well hold: the game's own kind and pieces of the input itself.
    const std::string fromInput(text, storeSize < 24 ? storeSize : 24);
    const std::string keys[] = {"volume", "sound", "a", "", fromInput};

    sink.lines = 0;
    {
        engine::UserDefaults store(path);
        fuzz::check(sink.lines <= 1);  // at most one warning about a damaged store
        for (const std::string& key : keys) {
            (void)store.getBoolForKey(key, true);
            (void)store.getIntegerForKey(key, 7);
            (void)store.getFloatForKey(key, 0.5f);
            fuzz::check(store.hasKey(key) || store.getStringForKey(key, "none") == "none");
        }
        store.setStringForKey("fuzz", fromInput);
        store.setFloatForKey("float", 0.1f);
        store.setIntegerForKey("int", -42);
        fuzz::check(store.flush());
    }
    sink.lines = 0;
    engine::UserDefaults again(path);
    fuzz::check(sink.lines == 0);
    fuzz::check(again.getStringForKey("fuzz", "none") == fromInput);
    fuzz::check(again.getFloatForKey("float") == 0.1f && again.getIntegerForKey("int") == -42);
    return 0;
}
