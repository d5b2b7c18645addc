/*
 * Turns a skeleton's JSON text into a SkeletonData, refusing the document as a whole at its first
 * fault. The read and load entry points funnel into loadText, which checks its arguments, parses
 * the text and hands the tree to a Reader. The Reader goes through bones, slots, skins, events and
 * animations in that order, because the later sections name things from the earlier ones and are
 * resolved to indices or pointers on the spot. Its steps return false on a fault, with the message
 * kept in the Reader, and the false travels up to loadText, which logs it and drops the
 * half-filled skeleton.
 */
#include "engine/skeleton/SkeletonJson.h"

#include <cjson/cJSON.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {

namespace {

const char* const TAG = "SkeletonJson";

// Lets a unique_ptr own the parsed tree, so that each early return in loadText frees it. Deleting
// the root frees its children too.
struct JsonDeleter {
    void operator()(cJSON* json) const { cJSON_Delete(json); }
};

/// Reads one document; the first fault is kept and ends the reading.
class Reader {
public:
    Reader(SkeletonAtlas* atlas, float scale) : m_atlas(atlas), m_scale(scale) {}

    bool read(const cJSON* root, SkeletonData& data);
    const std::string& error() const { return m_error; }

private:
    // Returns false so that a caller can write `return fail(...)`. The first message wins, since
    // the innermost step knows best what was wrong.
    bool fail(const std::string& what) {
        if (m_error.empty()) m_error = what;
        return false;
    }
    bool number(const cJSON* object, const char* key, float fallback, float& out, const std::string& where);
    bool text(const cJSON* object, const char* key, const std::string& fallback, std::string& out,
              const std::string& where);
    bool colour(const cJSON* object, const char* key, Color4B& out, const std::string& where);
    bool count(const cJSON* list, int limit, const char* what);
    bool curve(const cJSON* key, Curve& out, const std::string& where);
    bool keyTime(const cJSON* key, float previous, float& out, const std::string& where);

    bool readBones(const cJSON* list, SkeletonData& data);
    bool readSlots(const cJSON* list, SkeletonData& data);
    bool readSkins(const cJSON* map, SkeletonData& data);
    bool readEvents(const cJSON* map, SkeletonData& data);
    bool readAnimation(const cJSON* json, SkeletonData& data, AnimationData& animation);
    bool readCurveTimeline(const cJSON* list, CurveTimeline& timeline, const std::string& where);

    SkeletonAtlas* m_atlas;
    // Applied to lengths and positions: the skeleton's size, bone lengths and places, attachment
    // places and sizes, and translation keys. Angles, shears and scale factors are ratios or turns
    // and stay as the file has them.
    float m_scale;
    std::string m_error;
    // Runs on across slots and skins, so its limit holds for the document and not for one skin.
    int m_attachments = 0;
    // Files repeat a few eases many times, and a Bézier curve's table takes a while to make.
    std::map<std::array<float, 4>, Curve> m_curves;
};

// A missing key yields the fallback, but a key that is present with another type, null included,
// is a fault. On a fault `out` keeps what it had.
bool Reader::number(const cJSON* object, const char* key, float fallback, float& out,
                    const std::string& where) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, key);
    if (!item) {
        out = fallback;
        return true;
    }
    // The parser turns a literal such as 1e999 into infinity, hence the finiteness test. The bound
    // of 1e9 also keeps the later casts to int in range, as an int reaches about 2.1e9.
    if (!cJSON_IsNumber(item) || !std::isfinite(item->valuedouble) || std::fabs(item->valuedouble) > 1e9)
        return fail(where + ": \"" + key + "\" is not a number");
    out = static_cast<float>(item->valuedouble);
    return true;
}

// Follows the same rule as number(): the fallback stands in for a missing key, not for a value of
// the wrong type. An empty string in the file is accepted, and callers that need a name test for
// it themselves.
bool Reader::text(const cJSON* object, const char* key, const std::string& fallback, std::string& out,
                  const std::string& where) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(object, key);
    if (!item) {
        out = fallback;
        return true;
    }
    if (!cJSON_IsString(item)) return fail(where + ": \"" + key + "\" is not a string");
    out = item->valuestring;
    return true;
}

bool Reader::colour(const cJSON* object, const char* key, Color4B& out, const std::string& where) {
    std::string hex;
    if (!text(object, key, "", hex, where)) return false;
    // A missing or empty colour leaves `out` as it was, so the caller must set the default before
    // the call.
    if (hex.empty()) return true;
    if ((hex.size() != 6 && hex.size() != 8) ||
        hex.find_first_not_of("0123456789abcdefABCDEF") != std::string::npos)
        return fail(where + ": \"" + key + "\" is not a colour rrggbb[aa]");
    // Channel i is made of the digits at 2i and 2i + 1: "ff8000" gives 255, 128, 0, and the alpha
    // becomes 255 because there is no fourth pair. The digits were checked above, so strtoul needs
    // no error handling.
    auto channel = [&](size_t i) {
        return static_cast<uint8_t>(std::strtoul(hex.substr(i * 2, 2).c_str(), nullptr, 16));
    };
    out = Color4B(channel(0), channel(1), channel(2), hex.size() == 8 ? channel(3) : 255);
    return true;
}

// Works for objects as well as lists, since cJSON keeps the members of both as a chain of
// children. Callers run it before reading the entries, so an oversized section is refused before
// memory is spent on it. Exactly `limit` entries still pass.
bool Reader::count(const cJSON* list, int limit, const char* what) {
    const int n = cJSON_GetArraySize(list);
    if (n > limit)
        return fail(std::string("too many ") + what + " (" + std::to_string(n) + ", at most " +
                    std::to_string(limit) + ")");
    return true;
}

// A key without a curve eases linearly. Otherwise the curve is the word "linear" or "stepped", or
// a list of four numbers x1, y1, x2, y2 for a Bézier curve.
bool Reader::curve(const cJSON* key, Curve& out, const std::string& where) {
    const cJSON* item = cJSON_GetObjectItemCaseSensitive(key, "curve");
    out = Curve();
    if (!item) return true;
    if (cJSON_IsString(item)) {
        const std::string name = item->valuestring;
        if (name == "linear") return true;
        if (name == "stepped") {
            out = Curve(Curve::Stepped);
            return true;
        }
        return fail(where + ": unknown curve \"" + name + "\"");
    }
    if (cJSON_IsArray(item) && cJSON_GetArraySize(item) == 4) {
        float v[4];
        for (int i = 0; i < 4; ++i) {
            const cJSON* n = cJSON_GetArrayItem(item, i);
            if (!cJSON_IsNumber(n) || !std::isfinite(n->valuedouble))
                return fail(where + ": a bad Bezier curve");
            v[i] = static_cast<float>(n->valuedouble);
        }
        // With both x in [0, 1] the curve's x never runs backwards, so a moment between two keys
        // has one value. The y are left free, which lets an ease overshoot its target and come
        // back.
        if (v[0] < 0 || v[0] > 1 || v[2] < 0 || v[2] > 1) return fail(where + ": Bezier x outside [0, 1]");
        // Lookup is by the exact float values. NaN would upset the map's ordering, but the
        // finiteness test above has kept it out.
        const std::array<float, 4> points{v[0], v[1], v[2], v[3]};
        auto known = m_curves.find(points);
        if (known == m_curves.end())
            known = m_curves.emplace(points, Curve(Curve::Bezier, v[0], v[1], v[2], v[3])).first;
        // The key gets its own copy, table included, so it does not depend on this reader's cache
        // living on.
        out = known->second;
        return true;
    }
    return fail(where + ": a bad curve");
}

// Times may repeat but not go back: 0, 0.5, 0.5 passes and 0.5, 0.25 fails. Callers start
// `previous` at 0 for each list, and a missing time counts as 0. Sampling and the duration both
// rely on this order.
bool Reader::keyTime(const cJSON* key, float previous, float& out, const std::string& where) {
    if (!cJSON_IsObject(key)) return fail(where + ": a key is not an object");
    if (!number(key, "time", 0, out, where)) return false;
    if (out < 0 || out < previous) return fail(where + ": keys out of time order");
    return true;
}

// Bones are required and the other sections may be missing. On false, `data` is left partly filled
// and is fit only to be thrown away.
bool Reader::read(const cJSON* root, SkeletonData& data) {
    if (!cJSON_IsObject(root)) return fail("not a JSON object");
    if (const cJSON* header = cJSON_GetObjectItemCaseSensitive(root, "skeleton")) {
        if (!number(header, "width", 0, data.width, "skeleton") ||
            !number(header, "height", 0, data.height, "skeleton"))
            return false;
        data.width *= m_scale;
        data.height *= m_scale;
    }
    const cJSON* bones = cJSON_GetObjectItemCaseSensitive(root, "bones");
    if (!cJSON_IsArray(bones) || cJSON_GetArraySize(bones) == 0) return fail("no \"bones\" list");
    if (!readBones(bones, data)) return false;
    const cJSON* slots = cJSON_GetObjectItemCaseSensitive(root, "slots");
    if (slots && !cJSON_IsArray(slots)) return fail("\"slots\" is not a list");
    if (slots && !readSlots(slots, data)) return false;
    const cJSON* skins = cJSON_GetObjectItemCaseSensitive(root, "skins");
    if (skins && !cJSON_IsObject(skins)) return fail("\"skins\" is not an object");
    if (skins && !readSkins(skins, data)) return false;
    // This check has to wait until here: skins name their slots, so slots are read first, when no
    // attachment exists yet. One skin having the attachment is enough, whichever skin that is.
    for (const SlotData& slot : data.slots) {
        if (slot.attachmentName.empty()) continue;
        bool found = false;
        for (const auto& skin : data.skins) found = found || skin->find(slot.index, slot.attachmentName);
        if (!found)
            return fail("slot \"" + slot.name + "\": no skin has its attachment \"" + slot.attachmentName +
                        "\"");
    }
    const cJSON* events = cJSON_GetObjectItemCaseSensitive(root, "events");
    if (events && !cJSON_IsObject(events)) return fail("\"events\" is not an object");
    if (events && !readEvents(events, data)) return false;
    const cJSON* animations = cJSON_GetObjectItemCaseSensitive(root, "animations");
    if (animations) {
        if (!cJSON_IsObject(animations)) return fail("\"animations\" is not an object");
        if (!count(animations, SkeletonJson::MAX_ANIMATIONS, "animations")) return false;
        const cJSON* json = nullptr;
        cJSON_ArrayForEach(json, animations) {
            auto animation = std::make_unique<AnimationData>();
            animation->name = json->string;
            // The new animation joins the list after it has been read, so this search cannot find
            // the animation itself.
            if (data.findAnimation(animation->name))
                return fail("animation \"" + animation->name + "\" twice");
            if (!readAnimation(json, data, *animation)) return false;
            data.animations.push_back(std::move(animation));
        }
    }
    return true;
}

// Works in three passes: read the bones, resolve the parents' names to indices, then sort by
// depth. A bone may therefore be listed before its parent.
bool Reader::readBones(const cJSON* list, SkeletonData& data) {
    if (!count(list, SkeletonJson::MAX_BONES, "bones")) return false;
    // Runs parallel to data.bones: entry i is the parent's name for bone i, so both must be pushed
    // together.
    std::vector<std::string> parents;
    const cJSON* json = nullptr;
    cJSON_ArrayForEach(json, list) {
        BoneData bone;
        bone.index = static_cast<int>(data.bones.size());
        const std::string where = "bone " + std::to_string(bone.index);
        if (!cJSON_IsObject(json)) return fail(where + " is not an object");
        if (!text(json, "name", "", bone.name, where)) return false;
        if (bone.name.empty()) return fail(where + " has no name");
        // Parents, slots and timelines refer to bones by name, so a name has to mean one bone.
        if (data.findBone(bone.name)) return fail("bone \"" + bone.name + "\" twice");
        std::string parent;
        if (!text(json, "parent", "", parent, where) || !number(json, "length", 0, bone.length, where) ||
            !number(json, "x", 0, bone.x, where) || !number(json, "y", 0, bone.y, where) ||
            !number(json, "rotation", 0, bone.rotation, where) ||
            !number(json, "scaleX", 1, bone.scaleX, where) ||
            !number(json, "scaleY", 1, bone.scaleY, where) ||
            !number(json, "shearX", 0, bone.shearX, where) || !number(json, "shearY", 0, bone.shearY, where))
            return false;
        bone.length *= m_scale;
        bone.x *= m_scale;
        bone.y *= m_scale;
        parents.push_back(parent);
        data.bones.push_back(bone);
    }
    int roots = 0;
    for (BoneData& bone : data.bones) {
        const std::string& parent = parents[static_cast<size_t>(bone.index)];
        // The root is the bone without a parent name, and it keeps the parent index -1 that ends
        // the upward walks below.
        if (parent.empty()) {
            ++roots;
            continue;
        }
        bone.parent = data.findBoneIndex(parent);
        if (bone.parent < 0) return fail("bone \"" + bone.name + "\": unknown parent \"" + parent + "\"");
    }
    // One root does not rule out a cycle beside it: with bones root, a and b, a and b can still
    // name each other as parents. The walk below finds that.
    if (roots != 1) return fail("the bones need exactly one root, not " + std::to_string(roots));
    // Parents first, so one pass computes world transforms; a bone whose chain never reaches the root
    // is in a cycle.
    std::vector<int> depth(data.bones.size(), -1);
    // The depth is the number of steps up to the root. Among n bones a proper chain has at most n
    // - 1 steps, so counting past n proves a cycle. With three bones of which a and b are each
    // other's parent, the walk from a fails when d reaches 4.
    for (const BoneData& bone : data.bones) {
        int d = 0;
        for (int at = bone.index; data.bones[static_cast<size_t>(at)].parent >= 0;
             at = data.bones[static_cast<size_t>(at)].parent) {
            if (++d > static_cast<int>(data.bones.size()))
                return fail("bone \"" + bone.name + "\" is its own ancestor");
        }
        depth[static_cast<size_t>(bone.index)] = d;
    }
    // Collects the bones level by level, keeping the file's order within a level. Bones listed as
    // hand, arm, root have depths 2, 1, 0 and give the order 2, 1, 0. The loop ends because the
    // walk above gave each bone a depth below the number of bones.
    for (int d = 0; data.boneOrder.size() < data.bones.size(); ++d)
        for (const BoneData& bone : data.bones)
            if (depth[static_cast<size_t>(bone.index)] == d) data.boneOrder.push_back(bone.index);
    return true;
}

// A slot's position in the list becomes its index and also its place in the setup draw order,
// which draw-order keys count from. The attachment's name is stored unchecked here, and read()
// checks it once the skins are in.
bool Reader::readSlots(const cJSON* list, SkeletonData& data) {
    if (!count(list, SkeletonJson::MAX_SLOTS, "slots")) return false;
    const cJSON* json = nullptr;
    cJSON_ArrayForEach(json, list) {
        SlotData slot;
        slot.index = static_cast<int>(data.slots.size());
        const std::string where = "slot " + std::to_string(slot.index);
        if (!cJSON_IsObject(json)) return fail(where + " is not an object");
        std::string bone, blend;
        if (!text(json, "name", "", slot.name, where) || !text(json, "bone", "", bone, where) ||
            !text(json, "attachment", "", slot.attachmentName, where) ||
            !text(json, "blend", "normal", blend, where) || !colour(json, "color", slot.color, where))
            return false;
        if (slot.name.empty()) return fail(where + " has no name");
        if (data.findSlotIndex(slot.name) >= 0) return fail("slot \"" + slot.name + "\" twice");
        // A slot that names no bone fails here as well, since readBones refuses bones with an
        // empty name.
        slot.bone = data.findBoneIndex(bone);
        if (slot.bone < 0) return fail("slot \"" + slot.name + "\": unknown bone \"" + bone + "\"");
        if (blend == "additive") {
            slot.blend = SlotBlend::Additive;
        } else if (blend != "normal") {
            return fail("slot \"" + slot.name + "\": unknown blend \"" + blend + "\"");
        }
        data.slots.push_back(slot);
    }
    return true;
}

// The file nests skin, slot and attachment as objects keyed by name. The slot's name is resolved
// to its index, which together with the attachment's name forms the key that Skin::find looks up.
bool Reader::readSkins(const cJSON* map, SkeletonData& data) {
    if (!count(map, SkeletonJson::MAX_SKINS, "skins")) return false;
    const cJSON* json = nullptr;
    cJSON_ArrayForEach(json, map) {
        auto skin = std::make_unique<Skin>();
        skin->name = json->string;
        if (data.findSkin(skin->name)) return fail("skin \"" + skin->name + "\" twice");
        if (!cJSON_IsObject(json)) return fail("skin \"" + skin->name + "\" is not an object");
        const cJSON* slotJson = nullptr;
        cJSON_ArrayForEach(slotJson, json) {
            const int slot = data.findSlotIndex(slotJson->string);
            if (slot < 0)
                return fail("skin \"" + skin->name + "\": unknown slot \"" + slotJson->string + "\"");
            if (!cJSON_IsObject(slotJson)) return fail("skin \"" + skin->name + "\": a bad slot");
            const cJSON* a = nullptr;
            cJSON_ArrayForEach(a, slotJson) {
                const std::string name = a->string;
                const std::string where = "attachment \"" + name + "\"";
                // Tested before the attachment is made. count() would not do here, as it sees one
                // list at a time and the attachments are spread over many.
                if (++m_attachments > SkeletonJson::MAX_ATTACHMENTS)
                    return fail("too many attachments (at most " +
                                std::to_string(SkeletonJson::MAX_ATTACHMENTS) + ")");
                if (!cJSON_IsObject(a)) return fail(where + " is not an object");
                // The path names the picture in the atlas and falls back to the attachment's own
                // name. An attachment "head" without a path uses the region "head", and with a
                // path several attachments can share one region.
                std::string path;
                if (!text(a, "path", name, path, where)) return false;
                // Not through the frame's pool: skeletons may be read off the main thread.
                RefPtr<RegionAttachment> region = RegionAttachment::makeWithAtlas(m_atlas, name, path);
                if (!region) return fail(where + ": no region \"" + path + "\" in the atlas");
                // Where the file gives no size, the one the new attachment already carries is
                // used. Either way it is multiplied by the scale once: a width of 64 read at scale
                // 0.5 becomes 32.
                float width, height;
                if (!number(a, "x", 0, region->x, where) || !number(a, "y", 0, region->y, where) ||
                    !number(a, "rotation", 0, region->rotation, where) ||
                    !number(a, "scaleX", 1, region->scaleX, where) ||
                    !number(a, "scaleY", 1, region->scaleY, where) ||
                    !number(a, "width", region->width, width, where) ||
                    !number(a, "height", region->height, height, where) ||
                    !colour(a, "color", region->color, where))
                    return false;
                region->x *= m_scale;
                region->y *= m_scale;
                region->width = width * m_scale;
                region->height = height * m_scale;
                // The corners are cached in bone space, so they must be recomputed after the last
                // change to the place, turn, scale or size.
                region->updateOffset();
                // A name repeated under the same slot replaces the earlier attachment, though both
                // count towards the limit.
                skin->attachments[{slot, name}] = region;
            }
        }
        data.skins.push_back(std::move(skin));
    }
    return true;
}

bool Reader::readEvents(const cJSON* map, SkeletonData& data) {
    if (!count(map, SkeletonJson::MAX_EVENTS, "events")) return false;
    const cJSON* json = nullptr;
    cJSON_ArrayForEach(json, map) {
        auto event = std::make_unique<EventData>();
        event->name = json->string;
        const std::string where = "event \"" + event->name + "\"";
        if (!cJSON_IsObject(json)) return fail(where + " is not an object");
        float intValue;
        if (!number(json, "int", 0, intValue, where) || !number(json, "float", 0, event->floatValue, where) ||
            !text(json, "string", "", event->stringValue, where))
            return false;
        // Drops the fraction, so 2.7 becomes 2.
        event->intValue = static_cast<int>(intValue);
        // Tells a string given as "" from one not given at all, which the value alone cannot show.
        event->hasString = cJSON_GetObjectItemCaseSensitive(json, "string") != nullptr;
        // Animation events point straight at these objects. They sit on the heap behind
        // unique_ptr, so they stay in place while the vector grows.
        data.events.push_back(std::move(event));
    }
    return true;
}

// The caller must set timeline.kind first, as it decides which fields are read and what they
// default to. An empty list is accepted and leaves the timeline without keys.
bool Reader::readCurveTimeline(const cJSON* list, CurveTimeline& timeline, const std::string& where) {
    if (!cJSON_IsArray(list)) return fail(where + " is not a list");
    if (!count(list, SkeletonJson::MAX_KEYS, "keys")) return false;
    float previous = 0;
    const cJSON* json = nullptr;
    cJSON_ArrayForEach(json, list) {
        CurveKey key;
        // The curve belongs to the stretch that starts at this key and shapes the way to the next
        // one. On the last key it has no effect.
        if (!keyTime(json, previous, key.time, where) || !curve(json, key.curve, where)) return false;
        previous = key.time;
        bool ok = true;
        switch (timeline.kind) {
            case CurveTimeline::Rotate:
                ok = number(json, "angle", 0, key.values[0], where);
                break;
            case CurveTimeline::Translate:
                ok = number(json, "x", 0, key.values[0], where) && number(json, "y", 0, key.values[1], where);
                // The values start at 0, so scaling them after a failed read does no harm. `ok` is
                // tested after the switch.
                key.values[0] *= m_scale;
                key.values[1] *= m_scale;
                break;
            case CurveTimeline::Scale:
                // The values multiply the setup scale, so a missing axis must default to 1, and
                // the reader's own scale does not apply.
                ok = number(json, "x", 1, key.values[0], where) && number(json, "y", 1, key.values[1], where);
                break;
            case CurveTimeline::Colour: {
                // Opaque white is the default because colour() leaves its output alone when the
                // key has none. The channels are stored as floats from 0 to 255 so that they can
                // be interpolated like other values.
                Color4B c{255, 255, 255, 255};
                ok = colour(json, "color", c, where);
                key.values[0] = c.r;
                key.values[1] = c.g;
                key.values[2] = c.b;
                key.values[3] = c.a;
                break;
            }
        }
        if (!ok) return false;
        timeline.keys.push_back(key);
    }
    return true;
}

// Needs the bones, slots, skins and events to be in `data` already, and fails on a name they do
// not have. The duration is not read from the file: it is the latest key time over all the
// timelines, or 0 without keys.
bool Reader::readAnimation(const cJSON* json, SkeletonData& data, AnimationData& animation) {
    const std::string where = "animation \"" + animation.name + "\"";
    if (!cJSON_IsObject(json)) return fail(where + " is not an object");
    float duration = 0;
    auto reach = [&duration](float time) { duration = std::max(duration, time); };

    if (const cJSON* bones = cJSON_GetObjectItemCaseSensitive(json, "bones")) {
        const cJSON* boneJson = nullptr;
        cJSON_ArrayForEach(boneJson, bones) {
            // Entries of a JSON list have no key, so their string is null. Taking it as "" makes a
            // "bones" list, given where an object belongs, end in the unknown-bone fault.
            const int bone = data.findBoneIndex(boneJson->string ? boneJson->string : "");
            if (bone < 0)
                return fail(where + ": unknown bone \"" + (boneJson->string ? boneJson->string : "") + "\"");
            const cJSON* timelineJson = nullptr;
            cJSON_ArrayForEach(timelineJson, boneJson) {
                const std::string kind = timelineJson->string ? timelineJson->string : "";
                CurveTimeline timeline;
                timeline.target = bone;
                if (kind == "rotate") {
                    timeline.kind = CurveTimeline::Rotate;
                } else if (kind == "translate") {
                    timeline.kind = CurveTimeline::Translate;
                } else if (kind == "scale") {
                    timeline.kind = CurveTimeline::Scale;
                } else {
                    return fail(where + ": unknown bone timeline \"" + kind + "\"");
                }
                if (!readCurveTimeline(timelineJson, timeline, where + " " + kind)) return false;
                // The keys are in time order, so the last one is the latest. An empty list has no
                // last key to ask.
                if (!timeline.keys.empty()) reach(timeline.keys.back().time);
                animation.curves.push_back(std::move(timeline));
            }
        }
    }
    if (const cJSON* slots = cJSON_GetObjectItemCaseSensitive(json, "slots")) {
        const cJSON* slotJson = nullptr;
        cJSON_ArrayForEach(slotJson, slots) {
            const std::string slotName = slotJson->string ? slotJson->string : "";
            const int slot = data.findSlotIndex(slotName);
            if (slot < 0) return fail(where + ": unknown slot \"" + slotName + "\"");
            const cJSON* timelineJson = nullptr;
            cJSON_ArrayForEach(timelineJson, slotJson) {
                const std::string kind = timelineJson->string ? timelineJson->string : "";
                if (kind == "color") {
                    CurveTimeline timeline;
                    timeline.kind = CurveTimeline::Colour;
                    timeline.target = slot;
                    if (!readCurveTimeline(timelineJson, timeline, where + " color")) return false;
                    if (!timeline.keys.empty()) reach(timeline.keys.back().time);
                    animation.curves.push_back(std::move(timeline));
                } else if (kind == "attachment") {
                    if (!cJSON_IsArray(timelineJson)) return fail(where + " attachment is not a list");
                    if (!count(timelineJson, SkeletonJson::MAX_KEYS, "keys")) return false;
                    AttachmentTimeline timeline;
                    timeline.slot = slot;
                    float previous = 0;
                    const cJSON* keyJson = nullptr;
                    cJSON_ArrayForEach(keyJson, timelineJson) {
                        AttachmentKey key;
                        if (!keyTime(keyJson, previous, key.time, where) ||
                            !text(keyJson, "name", "", key.name, where))
                            return false;
                        previous = key.time;
                        // An empty name hides the slot and needs no attachment. Other names must
                        // exist for this slot in at least one skin, since which skin will be worn
                        // is not known while reading.
                        bool found = key.name.empty();
                        for (const auto& skin : data.skins) found = found || skin->find(slot, key.name);
                        if (!found)
                            return fail(where + ": slot \"" + slotName + "\" has no attachment \"" +
                                        key.name + "\"");
                        reach(key.time);
                        timeline.keys.push_back(key);
                    }
                    animation.attachments.push_back(std::move(timeline));
                } else {
                    return fail(where + ": unknown slot timeline \"" + kind + "\"");
                }
            }
        }
    }
    if (const cJSON* drawOrder = cJSON_GetObjectItemCaseSensitive(json, "drawOrder")) {
        if (!cJSON_IsArray(drawOrder)) return fail(where + " drawOrder is not a list");
        if (!count(drawOrder, SkeletonJson::MAX_KEYS, "keys")) return false;
        const int n = static_cast<int>(data.slots.size());
        float previous = 0;
        const cJSON* keyJson = nullptr;
        cJSON_ArrayForEach(keyJson, drawOrder) {
            DrawOrderKey key;
            if (!keyTime(keyJson, previous, key.time, where)) return false;
            previous = key.time;
            reach(key.time);
            const cJSON* offsets = cJSON_GetObjectItemCaseSensitive(keyJson, "offsets");
            // A key without offsets keeps an empty order, which stands for the setup order. An
            // empty offsets list spells the setup order out in full instead.
            if (offsets) {
                if (!cJSON_IsArray(offsets) || cJSON_GetArraySize(offsets) > n)
                    return fail(where + ": bad draw-order offsets");
                // Each named slot moves by its offset from its setup place; the others keep their
                // order in the places left.
                std::vector<int> order(static_cast<size_t>(n), -1);
                // `order` maps a place to its slot, with -1 for a place still free, while `moved`
                // is indexed by slot.
                std::vector<bool> moved(static_cast<size_t>(n), false);
                const cJSON* offset = nullptr;
                cJSON_ArrayForEach(offset, offsets) {
                    std::string slotName;
                    float by = 0;
                    if (!text(offset, "slot", "", slotName, where) || !number(offset, "offset", 0, by, where))
                        return false;
                    const int slot = data.findSlotIndex(slotName);
                    if (slot < 0)
                        return fail(where + ": unknown slot \"" + slotName + "\" in the draw order");
                    // The offset counts from the slot's setup place, which is its index, and not
                    // from where an earlier key left it. A fraction is dropped.
                    const int place = slot + static_cast<int>(by);
                    // Refuses a slot named twice, a place outside the list and a place already
                    // taken. The later steps need the order to be a permutation in which each slot
                    // appears once.
                    if (moved[static_cast<size_t>(slot)] || place < 0 || place >= n ||
                        order[static_cast<size_t>(place)] >= 0)
                        return fail(where + ": draw-order offsets that collide or leave the list");
                    order[static_cast<size_t>(place)] = slot;
                    moved[static_cast<size_t>(slot)] = true;
                }
                // As many places are free as there are unmoved slots, so `next` finds a slot for
                // each free place and stays inside the list. With four slots and slot 0 moved by
                // 2, the order starts as -1, -1, 0, -1 and ends as 1, 2, 0, 3.
                int next = 0;
                for (int& at : order) {
                    if (at >= 0) continue;
                    while (moved[static_cast<size_t>(next)]) ++next;
                    at = next++;
                }
                key.order = std::move(order);
            }
            animation.drawOrder.push_back(std::move(key));
        }
    }
    if (const cJSON* events = cJSON_GetObjectItemCaseSensitive(json, "events")) {
        if (!cJSON_IsArray(events)) return fail(where + " events is not a list");
        if (!count(events, SkeletonJson::MAX_KEYS, "keys")) return false;
        float previous = 0;
        const cJSON* keyJson = nullptr;
        cJSON_ArrayForEach(keyJson, events) {
            Event event;
            std::string name;
            if (!keyTime(keyJson, previous, event.time, where) || !text(keyJson, "name", "", name, where))
                return false;
            previous = event.time;
            // Points into the skeleton's own event list, so an Event must not outlive the
            // SkeletonData.
            event.data = data.findEvent(name);
            if (!event.data) return fail(where + ": unknown event \"" + name + "\"");
            float intValue;
            // What the key does not set comes from the event's data. The int survives the trip
            // through float unchanged, since it was itself cut from a float in readEvents.
            if (!number(keyJson, "int", static_cast<float>(event.data->intValue), intValue, where) ||
                !number(keyJson, "float", event.data->floatValue, event.floatValue, where) ||
                !text(keyJson, "string", event.data->stringValue, event.stringValue, where))
                return false;
            event.intValue = static_cast<int>(intValue);
            // True when either the event or this key gives a string, even an empty one.
            event.hasString = event.data->hasString || cJSON_GetObjectItemCaseSensitive(keyJson, "string");
            reach(event.time);
            animation.events.push_back(std::move(event));
        }
    }
    animation.duration = duration;
    return true;
}

}  // namespace

// Hands the result over through autoreleased() as a plain pointer, so a caller that wants to keep
// the skeleton must take a reference of its own. loadFile returns an owning RefPtr instead and is
// the one to use off the main thread.
SkeletonData* SkeletonJson::readFile(const std::string& path, SkeletonAtlas* atlas, float scale) {
    return autoreleased(loadFile(path, atlas, scale));
}

SkeletonData* SkeletonJson::readText(const std::string& text, SkeletonAtlas* atlas, float scale,
                                     const std::string& source) {
    return autoreleased(loadText(text, atlas, scale, source));
}

// An empty string stands for a failed read, so an empty file gets the same warning as a missing
// one. The path goes on as the source named in later messages.
RefPtr<SkeletonData> SkeletonJson::loadFile(const std::string& path, SkeletonAtlas* atlas, float scale) {
    const std::string text = FileUtils::getInstance().getStringFromFile(path);
    if (text.empty()) {
        log::warn(TAG, "%s: cannot read the skeleton", path.c_str());
        return nullptr;
    }
    return loadText(text, atlas, scale, path);
}

// Returns null after one warning on any fault. `source` serves only to name the document in those
// warnings.
RefPtr<SkeletonData> SkeletonJson::loadText(const std::string& text, SkeletonAtlas* atlas, float scale,
                                            const std::string& source) {
    if (!atlas) {
        log::warn(TAG, "%s: no atlas", source.c_str());
        return nullptr;
    }
    // The finiteness test also catches NaN, which would slip past `scale <= 0`.
    if (!std::isfinite(scale) || scale <= 0) {
        log::warn(TAG, "%s: scale %g is not above 0", source.c_str(), static_cast<double>(scale));
        return nullptr;
    }
    // Checked before parsing, since the tree takes memory in proportion to the text.
    if (text.size() > MAX_TEXT) {
        log::warn(TAG, "%s: %zu bytes, more than a skeleton may have", source.c_str(), text.size());
        return nullptr;
    }
    // The error position comes back through the call, not cJSON's global: readers may run on
    // several threads.
    const char* end = nullptr;
    // The length is passed along, so the text is not searched for a terminator. The final false
    // means that whatever follows the first complete JSON value is ignored.
    std::unique_ptr<cJSON, JsonDeleter> root(
        cJSON_ParseWithLengthOpts(text.data(), text.size(), &end, false));
    if (!root) {
        log::warn(TAG, "%s: not JSON (near byte %td)", source.c_str(),
                  end ? end - text.data() : static_cast<ptrdiff_t>(0));
        return nullptr;
    }
    // Owned from the start, so the failure return below also releases a partly read skeleton with
    // everything in it.
    RefPtr<SkeletonData> data = RefPtr<SkeletonData>::adopt(new SkeletonData());
    // The skeleton holds its own reference to the atlas, whereas the Reader borrows it for the
    // length of this call.
    data->atlas = atlas;
    Reader reader(atlas, scale);
    if (!reader.read(root.get(), *data)) {
        log::warn(TAG, "%s: %s", source.c_str(), reader.error().c_str());
        return nullptr;
    }
    // Names and strings were copied out of the JSON tree, so the skeleton does not need it once
    // `root` frees it here.
    return data;
}

}  // namespace engine
