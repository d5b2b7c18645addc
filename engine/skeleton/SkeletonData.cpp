#include "engine/skeleton/SkeletonData.h"

#include <algorithm>
#include <cmath>

#include "engine/base/MathConstants.h"
#include "engine/skeleton/Skeleton.h"

namespace engine {

RegionAttachment* RegionAttachment::createWithAtlas(SkeletonAtlas* atlas, const std::string& name,
                                                    const std::string& path) {
    return autoreleased(makeWithAtlas(atlas, name, path));
}

RefPtr<RegionAttachment> RegionAttachment::makeWithAtlas(SkeletonAtlas* atlas, const std::string& name,
                                                         const std::string& path) {
    const AtlasRegion* region = atlas ? atlas->findRegion(path) : nullptr;
    if (!region) return nullptr;
    RefPtr<RegionAttachment> attachment = RefPtr<RegionAttachment>::adopt(new RegionAttachment());
    attachment->name = name;
    attachment->path = path;
    attachment->m_atlas = atlas;
    attachment->m_region = region;
    attachment->width = static_cast<float>(region->origWidth);
    attachment->height = static_cast<float>(region->origHeight);
    attachment->updateOffset();
    return attachment;
}

void RegionAttachment::updateOffset() {
    const AtlasRegion& r = *m_region;
    // The kept part of the picture inside its original rectangle, scaled to the attachment's size.
    const float sx = r.origWidth > 0 ? width / static_cast<float>(r.origWidth) * scaleX : 0;
    const float sy = r.origHeight > 0 ? height / static_cast<float>(r.origHeight) * scaleY : 0;
    const float left = -width * 0.5f * scaleX + static_cast<float>(r.offsetX) * sx;
    const float bottom = -height * 0.5f * scaleY + static_cast<float>(r.offsetY) * sy;
    const float right = left + static_cast<float>(r.width) * sx;
    const float top = bottom + static_cast<float>(r.height) * sy;
    const float radians = rotation * DEG_TO_RAD;
    const float cosine = std::cos(radians), sine = std::sin(radians);
    auto place = [&](float px, float py) {
        return Vec2(px * cosine - py * sine + x, px * sine + py * cosine + y);
    };
    m_offset[0] = place(left, bottom);
    m_offset[1] = place(right, bottom);
    m_offset[2] = place(left, top);
    m_offset[3] = place(right, top);
}

void RegionAttachment::computeWorldVertices(const Bone& bone, Vec2 out[4]) const {
    for (int i = 0; i < 4; ++i) out[i] = bone.localToWorld(m_offset[i]);
}

RegionAttachment* Skin::find(int slot, const std::string& attachment) const {
    auto it = attachments.find({slot, attachment});
    return it == attachments.end() ? nullptr : it->second.get();
}

float Curve::apply(float t) const {
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    if (type == Stepped) return 0;
    if (type == Linear) return t;
    // x(s) rises with s for control points within [0, 1]: Newton steps towards the s where it meets
    // t, kept inside a bracket that halves whenever a step would leave it, so flat stretches of x
    // still converge; to float precision, in a few steps for the usual eases.
    const float linX = 3 * cx1, quadX = 3 * (cx2 - cx1) - linX, cubeX = 1 - linX - quadX;
    float low = 0, high = 1, s = t;
    for (int i = 0; i < 32; ++i) {
        const float f = ((cubeX * s + quadX) * s + linX) * s - t;
        if (f == 0) break;
        if (f < 0) {
            low = s;
        } else {
            high = s;
        }
        const float slope = (3 * cubeX * s + 2 * quadX) * s + linX;
        float next = slope > 0 ? s - f / slope : low;
        if (!(next > low && next < high)) next = (low + high) * 0.5f;
        const bool done = std::fabs(next - s) <= 0x1p-25f || high - low <= 0x1p-24f;
        s = next;
        if (done) break;
    }
    const float linY = 3 * cy1, quadY = 3 * (cy2 - cy1) - linY, cubeY = 1 - linY - quadY;
    return ((cubeY * s + quadY) * s + linY) * s;
}

bool CurveTimeline::sample(float time, float out[4]) const {
    if (keys.empty() || time < keys.front().time) return false;
    const int n = valueCount();
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const CurveKey& key) { return t < key.time; });
    if (next == keys.end()) {
        for (int i = 0; i < n; ++i) out[i] = keys.back().values[i];
        return true;
    }
    const CurveKey& from = *(next - 1);
    const CurveKey& to = *next;
    const float span = to.time - from.time;
    const float share = from.curve.apply(span > 0 ? (time - from.time) / span : 1);
    for (int i = 0; i < n; ++i) out[i] = from.values[i] + (to.values[i] - from.values[i]) * share;
    return true;
}

const BoneData* SkeletonData::findBone(const std::string& name) const {
    const int i = findBoneIndex(name);
    return i < 0 ? nullptr : &bones[static_cast<size_t>(i)];
}

int SkeletonData::findBoneIndex(const std::string& name) const {
    for (const BoneData& b : bones)
        if (b.name == name) return b.index;
    return -1;
}

int SkeletonData::findSlotIndex(const std::string& name) const {
    for (const SlotData& s : slots)
        if (s.name == name) return s.index;
    return -1;
}

const Skin* SkeletonData::findSkin(const std::string& name) const {
    for (const auto& skin : skins)
        if (skin->name == name) return skin.get();
    return nullptr;
}

const EventData* SkeletonData::findEvent(const std::string& name) const {
    for (const auto& event : events)
        if (event->name == name) return event.get();
    return nullptr;
}

const AnimationData* SkeletonData::findAnimation(const std::string& name) const {
    for (const auto& animation : animations)
        if (animation->name == name) return animation.get();
    return nullptr;
}

}  // namespace engine
