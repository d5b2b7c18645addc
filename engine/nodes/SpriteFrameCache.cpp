/*
 * Reads sprite sheets into named frames and hands them out by name. The file overloads find the
 * sheet and its texture, then addFrames turns each valid entry into a SpriteFrame. Two maps share
 * the bookkeeping: m_frames owns the frames by name, and m_framesBySheet lists the names added
 * under a sheet's full path so that they can be removed together. m_frames must not hold a null
 * frame, because removeUnusedSpriteFrames dereferences each one.
 */
#include "engine/nodes/SpriteFrameCache.h"

#include <cstdlib>

#include "engine/base/Log.h"
#include "engine/base/StringUtils.h"
#include "engine/base/Values.h"
#include "engine/data/PListReader.h"
#include "engine/platform/FileUtils.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace {

const char* TAG = "SpriteFrameCache";

// The numbers of "{{1, 2}, {3, 4}}"-style text, in order; false on anything else.
bool parseNumbers(const std::string& text, float* out, size_t count) {
    // Braces need only balance, and commas count as blank space, so "1 2 3 4" reads the same as
    // "{{1, 2}, {3, 4}}". On failure out may be partly filled, which is why the callers pass a
    // local array.
    size_t found = 0;
    const char* p = text.c_str();
    int depth = 0;
    while (*p) {
        char c = *p;
        if (c == '{') {
            ++depth;
            ++p;
        } else if (c == '}') {
            // Rejects a closing brace with no open one, as in "}1, 2{", which would balance by the
            // end.
            if (--depth < 0) return false;
            ++p;
        } else if (c == ',' || c == ' ' || c == '\t' || c == '\n' || c == '\r') {
            ++p;
        } else {
            // A number beyond the file range (infinite, NaN, 1e39) makes the text malformed.
            const char* end = nullptr;
            double value = 0;
            // The test against count comes before the write below, so a fifth number in a
            // rectangle fails instead of running past the array.
            if (readFileNumber(p, value, &end) != NumberRead::Ok || found == count) return false;
            out[found++] = static_cast<float>(value);
            p = end;
        }
    }
    return depth == 0 && found == count;
}

}  // namespace

// The instance is created on first use and never deleted, so it is still there while static
// objects are destroyed at exit.
SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache* s_instance = new SpriteFrameCache();
    return *s_instance;
}

// Writes out only on success, as do parseVec2 and parseSize; addFrames counts on this to keep its
// default offset when the text is malformed.
bool SpriteFrameCache::parseRect(const std::string& text, Rect& out) {
    float v[4];
    if (!parseNumbers(text, v, 4)) return false;
    out = Rect(v[0], v[1], v[2], v[3]);
    return true;
}

bool SpriteFrameCache::parseVec2(const std::string& text, Vec2& out) {
    float v[2];
    if (!parseNumbers(text, v, 2)) return false;
    out = Vec2(v[0], v[1]);
    return true;
}

bool SpriteFrameCache::parseSize(const std::string& text, Size& out) {
    float v[2];
    if (!parseNumbers(text, v, 2)) return false;
    out = Size(v[0], v[1]);
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist) {
    std::string path = FileUtils::getInstance().fullPathForFilename(plist);
    Dictionary* sheet = PListReader::dictionaryFromFile(path);
    if (!sheet) return false;
    std::string folder;
    // The folder keeps its slash so the picture's name can be appended directly: "ui/menu.plist"
    // gives "ui/".
    size_t slash = plist.find_last_of('/');
    if (slash != std::string::npos) folder = plist.substr(0, slash + 1);
    std::string picture;
    if (Dictionary* metadata = sheet->dictionaryForKey("metadata"))
        picture = metadata->valueForKey("texture");
    if (picture.empty()) {
        // Dropping the folder first keeps a dot in a folder name out of the search: "v1.2/menu"
        // leaves "menu", which has no dot and becomes "menu.png".
        picture = plist.substr(folder.size());
        size_t dot = picture.find_last_of('.');
        picture = (dot == std::string::npos ? picture : picture.substr(0, dot)) + ".png";
    }
    // An absolute picture path must not get the sheet's folder in front of it.
    if (FileUtils::isAbsolutePath(picture)) folder.clear();
    Texture2D* texture = TextureCache::getInstance().addImage(folder + picture);
    if (!texture) {
        log::warn(TAG, "sheet %s: its picture %s cannot be loaded", plist.c_str(),
                  (folder + picture).c_str());
        return false;
    }
    // Reached only with both sheet and texture loaded, so an earlier failure leaves the frames
    // untouched. The full path serves as key because removeSpriteFramesFromFile looks it up in
    // that form.
    addFrames(sheet, texture, path);
    return true;
}

// Loads the picture before the sheet is read, then leaves the rest to the texture overload.
bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, const std::string& textureFile) {
    Texture2D* texture = TextureCache::getInstance().addImage(textureFile);
    if (!texture) {
        log::warn(TAG, "sheet %s: its picture %s cannot be loaded", plist.c_str(), textureFile.c_str());
        return false;
    }
    return addSpriteFramesWithFile(plist, texture);
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& plist, Texture2D* texture) {
    if (!texture) return false;
    std::string path = FileUtils::getInstance().fullPathForFilename(plist);
    Dictionary* sheet = PListReader::dictionaryFromFile(path);
    if (!sheet) return false;
    addFrames(sheet, texture, path);
    return true;
}

size_t SpriteFrameCache::addSpriteFramesWithDictionary(Dictionary* sheet, Texture2D* texture) {
    return addFrames(sheet, texture, "");
}

size_t SpriteFrameCache::addFrames(Dictionary* sheet, Texture2D* texture, const std::string& sheetKey) {
    if (!sheet || !texture) return 0;
    Dictionary* frames = sheet->dictionaryForKey("frames");
    if (!frames) {
        log::warn(TAG, "sheet %s has no \"frames\" dictionary", sheetKey.c_str());
        return 0;
    }
    size_t added = 0;
    for (const auto& entry : frames->entries()) {
        auto* info = dynamic_cast<Dictionary*>(entry.second);
        Rect rect;
        // A zero width or height is accepted, a negative one is not. A bad rectangle skips just
        // this entry, while a malformed offset or source size below is logged and replaced by its
        // default.
        if (!info || !parseRect(info->valueForKey("rect"), rect) || rect.size.width < 0 ||
            rect.size.height < 0) {
            log::warn(TAG, "frame %s of sheet %s has no valid \"rect\"", entry.first.c_str(),
                      sheetKey.c_str());
            continue;
        }
        Vec2 offset;
        const std::string& offsetText = info->valueForKey("offset");
        if (!offsetText.empty() && !parseVec2(offsetText, offset)) {
            log::warn(TAG, "frame %s of sheet %s has a malformed \"offset\"", entry.first.c_str(),
                      sheetKey.c_str());
        }
        Size original = rect.size;
        const std::string& sizeText = info->valueForKey("sourceSize");
        if (!sizeText.empty() && !parseSize(sizeText, original)) {
            log::warn(TAG, "frame %s of sheet %s has a malformed \"sourceSize\"", entry.first.c_str(),
                      sheetKey.c_str());
            original = rect.size;
        }
        auto* rotated = dynamic_cast<String*>(info->objectForKey("rotated"));
        // A missing "rotated" entry, or one that is not a String object, counts as false; the
        // pointer is tested before boolValue is called.
        SpriteFrame* frame =
            SpriteFrame::createWithTexture(texture, rect, rotated && rotated->boolValue(), offset, original);
        if (!frame) continue;
        // A frame already stored under this name is replaced, and the new one still counts as
        // added.
        m_frames[entry.first] = frame;
        // With an empty key the names are not recorded, so removal by sheet cannot find them.
        if (!sheetKey.empty()) m_framesBySheet[sheetKey].push_back(entry.first);
        ++added;
    }
    return added;
}

// Refusing null keeps m_frames free of null entries. The name is not listed under a sheet.
void SpriteFrameCache::addSpriteFrame(SpriteFrame* frame, const std::string& name) {
    if (!frame || name.empty()) return;
    m_frames[name] = frame;
}

// The pointer is borrowed from the cache: a caller that keeps it beyond the frame's removal needs
// its own reference.
SpriteFrame* SpriteFrameCache::getSpriteFrameByName(const std::string& name) const {
    auto it = m_frames.find(name);
    return it == m_frames.end() ? nullptr : it->second.get();
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) { m_frames.erase(name); }

void SpriteFrameCache::removeSpriteFramesFromFile(const std::string& plist) {
    auto it = m_framesBySheet.find(FileUtils::getInstance().fullPathForFilename(plist));
    if (it == m_framesBySheet.end()) return;
    // Names already removed one by one may still be listed; erasing an absent name does nothing.
    for (const std::string& name : it->second) m_frames.erase(name);
    m_framesBySheet.erase(it);
}

void SpriteFrameCache::removeUnusedSpriteFrames() {
    for (auto it = m_frames.begin(); it != m_frames.end();) {
        // A count of 1 means the map's own RefPtr is the last holder. erase returns the next
        // position, so the iterator advances only in the other branch.
        if (it->second->getReferenceCount() == 1) {
            it = m_frames.erase(it);
        } else {
            ++it;
        }
    }
}

void SpriteFrameCache::removeSpriteFrames() {
    // Both maps are emptied together so that no sheet lists names of frames that are gone.
    m_frames.clear();
    m_framesBySheet.clear();
}

}  // namespace engine
