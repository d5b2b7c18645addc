#pragma once

#include <string>
#include <vector>

#include "engine/base/Color.h"
#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "engine/skeleton/SkeletonData.h"

namespace engine {

/// A bone's current local pose and, after `Skeleton::updateWorldTransform`, its place in the
/// skeleton's space: (a b; c d) maps the bone's axes, (worldX, worldY) is its origin.
struct Bone {
    const BoneData* data = nullptr;
    Bone* parent = nullptr;
    float x = 0, y = 0, rotation = 0;
    float scaleX = 1, scaleY = 1;
    float shearX = 0, shearY = 0;
    float a = 1, b = 0, c = 0, d = 1;
    float worldX = 0, worldY = 0;

    void setToSetupPose();
    /// From the parent's world transform, which must be current.
    void updateWorldTransform();
    Vec2 localToWorld(const Vec2& p) const {
        return {a * p.x + b * p.y + worldX, c * p.x + d * p.y + worldY};
    }
};

struct Slot {
    const SlotData* data = nullptr;
    Bone* bone = nullptr;
    Color4B color{255, 255, 255, 255};
    RegionAttachment* attachment = nullptr;  // held by a skin, or by whoever set it

    void setAttachment(RegionAttachment* a) { attachment = a; }
};

/// One posed instance of skeleton data.
class Skeleton {
public:
    explicit Skeleton(SkeletonData* data);
    Skeleton(const Skeleton&) = delete;
    Skeleton& operator=(const Skeleton&) = delete;

    SkeletonData* getData() const { return m_data.get(); }
    std::vector<Bone>& getBones() { return m_bones; }
    std::vector<Slot>& getSlots() { return m_slots; }
    std::vector<Slot*>& getDrawOrder() { return m_drawOrder; }
    Bone* getRootBone() {
        return m_bones.empty() ? nullptr : &m_bones[static_cast<size_t>(m_data->boneOrder[0])];
    }

    Bone* findBone(const std::string& name);
    Slot* findSlot(const std::string& name);

    void updateWorldTransform();
    void setToSetupPose();
    void setBonesToSetupPose();
    /// Colours, setup attachments and the setup draw order.
    void setSlotsToSetupPose();

    /// Without a skin before, the slots take their setup attachments from the new one; "" leaves
    /// only the default skin. False when there is no such skin.
    bool setSkin(const std::string& name);
    const Skin* getSkin() const { return m_skin; }
    /// Through the current skin, then the default one.
    RegionAttachment* getAttachment(int slot, const std::string& name) const;
    RegionAttachment* getAttachment(const std::string& slot, const std::string& name) const;
    /// "" clears the slot. False when the slot or attachment is unknown.
    bool setAttachment(const std::string& slot, const std::string& name);

    /// The box around every attachment shown, in the skeleton's space (empty when none shows).
    Rect getBounds() const;

private:
    RefPtr<SkeletonData> m_data;
    std::vector<Bone> m_bones;
    std::vector<Slot> m_slots;
    std::vector<Slot*> m_drawOrder;
    const Skin* m_skin = nullptr;
};

}  // namespace engine
