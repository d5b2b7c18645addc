/*
 * Holds one posed instance of shared skeleton data: bones and slots sit at the same indices as
 * their data, and point to each other within the skeleton's own vectors. Local values are reset or
 * changed first, then updateWorldTransform derives the world matrices from them, and it must run
 * again after any local change. Attachments are looked up in the current skin and then the default
 * one.
 */
#include "engine/skeleton/Skeleton.h"

#include <algorithm>
#include <cmath>

#include "engine/base/MathConstants.h"

namespace engine {

// Resets local values only; the world matrix keeps its old result until the next
// updateWorldTransform.
void Bone::setToSetupPose() {
    x = data->x;
    y = data->y;
    rotation = data->rotation;
    scaleX = data->scaleX;
    scaleY = data->scaleY;
    shearX = data->shearX;
    shearY = data->shearY;
}

void Bone::updateWorldTransform() {
    // The bone's x axis turns by rotation + shearX, its y axis by rotation + 90 + shearY.
    const float rx = (rotation + shearX) * DEG_TO_RAD;
    const float ry = (rotation + 90 + shearY) * DEG_TO_RAD;
    // The columns (la, lc) and (lb, ld) are the bone's scaled x and y axes. With rotation 90, no
    // shear and scaleX 2, the x axis becomes about (0, 2).
    const float la = std::cos(rx) * scaleX, lb = std::cos(ry) * scaleY;
    const float lc = std::sin(rx) * scaleX, ld = std::sin(ry) * scaleY;
    if (!parent) {
        a = la;
        b = lb;
        c = lc;
        d = ld;
        worldX = x;
        worldY = y;
        return;
    }
    const Bone& p = *parent;
    a = p.a * la + p.b * lc;
    b = p.a * lb + p.b * ld;
    c = p.c * la + p.d * lc;
    d = p.c * lb + p.d * ld;
    // The position passes through the parent's matrix, so a rotated or scaled parent also swings
    // or stretches the offset to its child.
    worldX = p.a * x + p.b * y + p.worldX;
    worldY = p.c * x + p.d * y + p.worldY;
}

Skeleton::Skeleton(SkeletonData* data) : m_data(data) {
    // Sized once before any address is taken: parent and bone pointers refer to elements, and a
    // later resize would leave them dangling.
    m_bones.resize(data->bones.size());
    for (size_t i = 0; i < m_bones.size(); ++i) {
        const BoneData& bd = data->bones[i];
        m_bones[i].data = &bd;
        m_bones[i].parent = bd.parent >= 0 ? &m_bones[static_cast<size_t>(bd.parent)] : nullptr;
    }
    m_slots.resize(data->slots.size());
    for (size_t i = 0; i < m_slots.size(); ++i) {
        m_slots[i].data = &data->slots[i];
        m_slots[i].bone = &m_bones[static_cast<size_t>(data->slots[i].bone)];
    }
    setToSetupPose();
    updateWorldTransform();
}

Bone* Skeleton::findBone(const std::string& name) {
    const int i = m_data->findBoneIndex(name);
    return i < 0 ? nullptr : &m_bones[static_cast<size_t>(i)];
}

Slot* Skeleton::findSlot(const std::string& name) {
    const int i = m_data->findSlotIndex(name);
    return i < 0 ? nullptr : &m_slots[static_cast<size_t>(i)];
}

void Skeleton::updateWorldTransform() {
    // Each bone reads its parent's finished world values, so boneOrder has to list parents before
    // their children.
    for (int i : m_data->boneOrder) m_bones[static_cast<size_t>(i)].updateWorldTransform();
}

void Skeleton::setToSetupPose() {
    setBonesToSetupPose();
    setSlotsToSetupPose();
}

void Skeleton::setBonesToSetupPose() {
    for (Bone& bone : m_bones) bone.setToSetupPose();
}

// Also undoes draw order changes, and looks attachments up through the current skin, so calling it
// after setSkin shows that skin's setup attachments.
void Skeleton::setSlotsToSetupPose() {
    m_drawOrder.clear();
    for (Slot& slot : m_slots) {
        slot.color = slot.data->color;
        slot.attachment = slot.data->attachmentName.empty()
                              ? nullptr
                              : getAttachment(slot.data->index, slot.data->attachmentName);
        m_drawOrder.push_back(&slot);
    }
}

// An empty name takes the skin off; an unknown one returns false and changes nothing.
bool Skeleton::setSkin(const std::string& name) {
    const Skin* skin = nullptr;
    if (!name.empty()) {
        skin = m_data->findSkin(name);
        if (!skin) return false;
    }
    // Slots are switched only when no skin was set before. Going from one skin to another, or to
    // none, leaves the attachments shown as they are until they are next looked up.
    if (!m_skin && skin) {
        for (Slot& slot : m_slots) {
            if (slot.data->attachmentName.empty()) continue;
            if (RegionAttachment* a = skin->find(slot.data->index, slot.data->attachmentName))
                slot.attachment = a;
        }
    }
    m_skin = skin;
    return true;
}

// A skin needs to hold only what differs, since a name it lacks is taken from the default skin;
// null when neither has it.
RegionAttachment* Skeleton::getAttachment(int slot, const std::string& name) const {
    if (m_skin)
        if (RegionAttachment* a = m_skin->find(slot, name)) return a;
    const Skin* fallback = m_data->getDefaultSkin();
    return fallback ? fallback->find(slot, name) : nullptr;
}

RegionAttachment* Skeleton::getAttachment(const std::string& slot, const std::string& name) const {
    const int i = m_data->findSlotIndex(slot);
    return i < 0 ? nullptr : getAttachment(i, name);
}

bool Skeleton::setAttachment(const std::string& slotName, const std::string& name) {
    Slot* slot = findSlot(slotName);
    if (!slot) return false;
    if (name.empty()) {
        slot->attachment = nullptr;
        return true;
    }
    RegionAttachment* a = getAttachment(slot->data->index, name);
    // An unknown attachment leaves the slot showing what it had.
    if (!a) return false;
    slot->attachment = a;
    return true;
}

Rect Skeleton::getBounds() const {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool any = false;
    for (const Slot* slot : m_drawOrder) {
        if (!slot->attachment) continue;
        Vec2 corners[4];
        slot->attachment->computeWorldVertices(*slot->bone, corners);
        for (const Vec2& p : corners) {
            // The first corner seeds the box, so it does not stretch to the origin when the
            // skeleton lies away from it. With no attachment shown, the result is a default Rect.
            if (!any) {
                minX = maxX = p.x;
                minY = maxY = p.y;
                any = true;
            }
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
        }
    }
    return any ? Rect(minX, minY, maxX - minX, maxY - minY) : Rect();
}

}  // namespace engine
