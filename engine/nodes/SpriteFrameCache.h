#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/nodes/SpriteFrame.h"

namespace engine {

class Dictionary;

/// Sprite frames by name, filled from sprite sheets: a property list whose "frames" dictionary maps
/// each frame name to a dictionary with
///   "rect"       "{{x, y}, {w, h}}"  the region in texture pixels from the top-left corner (required)
///   "rotated"    true/false         the region is stored turned a quarter clockwise (default false)
///   "offset"     "{x, y}"           trimmed centre relative to the untrimmed centre, y up (default {0, 0})
///   "sourceSize" "{w, h}"           untrimmed size (default: the rectangle's size)
/// and whose optional "metadata" dictionary names the sheet's picture under "texture" (a file name
/// relative to the sheet's folder; by default the sheet's name with ".plist" replaced by ".png").
class SpriteFrameCache {
public:
    static SpriteFrameCache& getInstance();

    /// False (and a log line) when the sheet or its picture cannot be read; frames already there stay.
    bool addSpriteFramesWithFile(const std::string& plist);
    bool addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile);
    bool addSpriteFramesWithFile(const std::string& plist, Texture2D* texture);
    /// Adds the frames of an already-read sheet; malformed entries are skipped with a log line.
    /// Returns how many frames were added.
    size_t addSpriteFramesWithDictionary(Dictionary* sheet, Texture2D* texture);
    void addSpriteFrame(SpriteFrame* frame, const std::string& name);

    /// Null for an unknown name.
    SpriteFrame* getSpriteFrameByName(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    /// Removes the frames a sheet added.
    void removeSpriteFramesFromFile(const std::string& plist);
    /// Drops frames nobody but the cache holds.
    void removeUnusedSpriteFrames();
    void removeSpriteFrames();
    size_t getSpriteFrameCount() const { return m_frames.size(); }

    // Parsers of the sheet's geometry strings; false for malformed text.
    static bool parseRect(const std::string& text, Rect& out);
    static bool parseVec2(const std::string& text, Vec2& out);
    static bool parseSize(const std::string& text, Size& out);

private:
    SpriteFrameCache() = default;
    size_t addFrames(Dictionary* sheet, Texture2D* texture, const std::string& sheetKey);

    std::unordered_map<std::string, RefPtr<SpriteFrame>> m_frames;
    std::unordered_map<std::string, std::vector<std::string>> m_framesBySheet;
};

}  // namespace engine
