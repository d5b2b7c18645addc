// What the file-reading fuzz targets share: a log sink that counts the lines of the readers under
// test, a scratch folder that is the only resource root, and a way to put an input there as a file.
#pragma once

#include <unistd.h>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>
#include <set>
#include <string>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace fuzz {

/// A broken contract: libFuzzer keeps the input, the replay stops with a core.
inline void check(bool condition) {
    if (!condition) std::abort();
}

inline bool finite(float value) { return std::isfinite(value); }

/// Counts the lines whose tag is one of `tags` (every line when none are given); the others are
/// swallowed so that a run's output is libFuzzer's own.
class CountingSink : public engine::LogSink {
public:
    CountingSink(std::initializer_list<const char*> tags = {}) : m_tags(tags.begin(), tags.end()) {}
    void write(engine::LogPriority, const std::string& tag, const std::string&) override {
        if (m_tags.empty() || m_tags.count(tag)) ++lines;
    }
    int lines = 0;

private:
    std::set<std::string> m_tags;
};

/// Installs `sink` for the rest of the run (once).
inline void install(CountingSink& sink) {
    static bool installed = (engine::log::setSink(&sink), true);
    (void)installed;
}

/// A fresh folder, made once, that is the only resource root and the writable folder, so that
/// whatever an input names is looked for there and nowhere else.
inline const std::string& scratchFolder() {
    static std::string folder = [] {
        // In memory when there is room: the settings store syncs every file it writes.
        char name[] = "/dev/shm/frostbud-fuzz-XXXXXX";
        const char* made = ::mkdtemp(name);
        char fallback[] = "/tmp/frostbud-fuzz-XXXXXX";
        if (!made) made = ::mkdtemp(fallback);
        check(made != nullptr);
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setSearchPaths({made});
        files.setWritablePath(std::string(made) + "/");
        files.setApplicationName("frostbud");
        return std::string(made);
    }();
    return folder;
}

/// Writes the bytes to NAME in the scratch folder (replacing it) and returns its full path.
inline std::string writeScratch(const std::string& name, const void* data, size_t size) {
    std::string path = scratchFolder() + "/" + name;
    FILE* file = std::fopen(path.c_str(), "wb");
    check(file != nullptr);
    if (size) check(std::fwrite(data, 1, size, file) == size);
    check(std::fclose(file) == 0);
    return path;
}

}  // namespace fuzz
