#pragma once

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/Ref.h"
#include "engine/base/RefPtr.h"
#include "engine/skeleton/SkeletonAtlas.h"

namespace engine {

struct Bone;

/// A bone's setup pose, relative to its parent. Angles in degrees.
struct BoneData {
    std::string name;
    int index = 0;
    int parent = -1;
    float length = 0;
    float x = 0, y = 0, rotation = 0;
    float scaleX = 1, scaleY = 1;
    float shearX = 0, shearY = 0;
};

enum class SlotBlend { Normal, Additive };

struct SlotData {
    std::string name;
    int index = 0;
    int bone = 0;
    Color4B color{255, 255, 255, 255};
    std::string attachmentName;  // the setup attachment, "" for none
    SlotBlend blend = SlotBlend::Normal;
};

/// A picture of the atlas placed in its bone's space: centred on (x, y), turned by `rotation`,
/// `width` × `height` points before its own scale.
class RegionAttachment : public Ref {
public:
    /// The region named `path` of the atlas, or null when the atlas has none.
    static RegionAttachment* createWithAtlas(SkeletonAtlas* atlas, const std::string& name,
                                             const std::string& path);
    /// The same, handed out without the frame's pool (for readers off the main thread).
    static RefPtr<RegionAttachment> makeWithAtlas(SkeletonAtlas* atlas, const std::string& name,
                                                  const std::string& path);

    std::string name, path;
    float x = 0, y = 0, rotation = 0;
    float scaleX = 1, scaleY = 1;
    float width = 0, height = 0;
    Color4B color{255, 255, 255, 255};

    /// Recomputes the corners in bone space after a placement change.
    void updateOffset();
    /// The corners (bottom-left, bottom-right, top-left, top-right) in the skeleton's space.
    void computeWorldVertices(const Bone& bone, Vec2 out[4]) const;
    const AtlasRegion* getRegion() const { return m_region; }
    Texture2D* getTexture() const { return m_atlas ? m_atlas->getTexture(*m_region) : nullptr; }
    SkeletonAtlas* getAtlas() const { return m_atlas.get(); }
    const Vec2* getOffset() const { return m_offset; }

private:
    RegionAttachment() = default;
    RefPtr<SkeletonAtlas> m_atlas;  // keeps the region alive
    const AtlasRegion* m_region = nullptr;
    Vec2 m_offset[4];
};

/// Attachments by slot and name.
struct Skin {
    std::string name;
    std::map<std::pair<int, std::string>, RefPtr<RegionAttachment>> attachments;
    RegionAttachment* find(int slot, const std::string& attachment) const;
};

struct EventData {
    std::string name;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    bool hasString = false;
};

/// An event as it fires: its data and the values of this key (the data's unless the key sets them).
struct Event {
    float time = 0;
    const EventData* data = nullptr;
    int intValue = 0;
    float floatValue = 0;
    std::string stringValue;
    bool hasString = false;
};

/// How a key eases into the next one. A Bézier curve runs from (0, 0) to (1, 1) through two control
/// points whose x (the share of the time) lies in [0, 1].
struct Curve {
    enum Type { Linear, Stepped, Bezier };
    Type type = Linear;
    float cx1 = 0, cy1 = 0, cx2 = 1, cy2 = 1;
    /// The share of the change reached at share `t` of the time between the keys.
    float apply(float t) const;
};

struct CurveKey {
    float time = 0;
    float values[4] = {0, 0, 0, 0};
    Curve curve;
};

/// Keys of one bone's rotation (angle added to the setup one), translation (added), scale (setup
/// scale times the values) or one slot's colour (r, g, b, a in 0 to 255).
struct CurveTimeline {
    enum Kind { Rotate, Translate, Scale, Colour };
    Kind kind = Rotate;
    int target = 0;  // bone or slot index
    std::vector<CurveKey> keys;
    int valueCount() const { return kind == Rotate ? 1 : kind == Colour ? 4 : 2; }
    /// The values at `time`; false before the first key.
    bool sample(float time, float out[4]) const;
};

struct AttachmentKey {
    float time = 0;
    std::string name;  // "" hides the slot
};

struct AttachmentTimeline {
    int slot = 0;
    std::vector<AttachmentKey> keys;
};

struct DrawOrderKey {
    float time = 0;
    std::vector<int> order;  // slot indices, back to front; empty for the setup order
};

class AnimationData {
public:
    std::string name;
    float duration = 0;
    std::vector<CurveTimeline> curves;
    std::vector<AttachmentTimeline> attachments;
    std::vector<DrawOrderKey> drawOrder;
    std::vector<Event> events;  // by time
};

/// A skeleton as read from its file: shared by every skeleton made from it.
class SkeletonData : public Ref {
public:
    SkeletonData() = default;

    std::vector<BoneData> bones;
    std::vector<int> boneOrder;  // parents before children
    std::vector<SlotData> slots;
    std::vector<std::unique_ptr<Skin>> skins;
    std::vector<std::unique_ptr<EventData>> events;
    std::vector<std::unique_ptr<AnimationData>> animations;
    float width = 0, height = 0;
    RefPtr<SkeletonAtlas> atlas;

    const BoneData* findBone(const std::string& name) const;
    int findBoneIndex(const std::string& name) const;
    int findSlotIndex(const std::string& name) const;
    const Skin* findSkin(const std::string& name) const;
    const Skin* getDefaultSkin() const { return findSkin("default"); }
    const EventData* findEvent(const std::string& name) const;
    const AnimationData* findAnimation(const std::string& name) const;
};

}  // namespace engine
