#pragma once

#include <string>

#include "engine/skeleton/SkeletonData.h"

namespace engine {

/// Reads skeleton files (the format is described in the README). A bad file gives one log line
/// naming the file and the fault, and null; the counts of every list are bounded.
class SkeletonJson {
public:
    static constexpr size_t MAX_TEXT = 16u << 20;
    static constexpr int MAX_BONES = 1024;
    static constexpr int MAX_SLOTS = 1024;
    static constexpr int MAX_SKINS = 256;
    static constexpr int MAX_ATTACHMENTS = 65536;
    static constexpr int MAX_EVENTS = 4096;
    static constexpr int MAX_ANIMATIONS = 1024;
    static constexpr int MAX_KEYS = 100000;  // in one timeline

    /// `scale` multiplies every length and position. Autoreleased.
    static SkeletonData* readFile(const std::string& path, SkeletonAtlas* atlas, float scale);
    /// The same, handed out without the frame's pool.
    static RefPtr<SkeletonData> loadFile(const std::string& path, SkeletonAtlas* atlas, float scale);
    static RefPtr<SkeletonData> loadText(const std::string& text, SkeletonAtlas* atlas, float scale,
                                         const std::string& source);
    /// `source` names the text in the log line.
    static SkeletonData* readText(const std::string& text, SkeletonAtlas* atlas, float scale,
                                  const std::string& source);
};

}  // namespace engine
