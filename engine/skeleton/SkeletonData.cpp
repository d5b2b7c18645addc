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

Curve::Curve(Type type, float x1, float y1, float x2, float y2)
    : m_type(type), m_x1(x1), m_y1(y1), m_x2(x2), m_y2(y2) {
    if (type != Bezier) return;
    m_xc = 3.0 * x1;
    m_xb = 3.0 * (double(x2) - x1) - m_xc;
    m_xa = 1 - m_xc - m_xb;
    m_yc = 3.0 * y1;
    m_yb = 3.0 * (double(y2) - y1) - m_yc;
    m_ya = 1 - m_yc - m_yb;
    m_guess[0] = 0;
    m_guess[SPANS] = 1;
    for (int i = 1; i < SPANS; ++i) {
        const double t = double(i) / SPANS;
        m_guess[i] = static_cast<float>(solve(t, t, 0x1p-40));
    }
    // Where x stands still the parameter's slope is unbounded: capped, it makes a poor guess, and
    // the span fails the check below.
    for (int i = 0; i <= SPANS; ++i) {
        const double s = m_guess[i];
        const double slope = (3 * m_xa * s + 2 * m_xb) * s + m_xc;
        m_slope[i] = static_cast<float>(1 / std::max(slope, 1e-3) / SPANS);
    }
    // A span is quick where its value is within 2^-30 of the exact one at points across it: its
    // miss is a smooth bump between the span's ends, and far below what a float tells apart.
    constexpr int POINTS = 4;
    for (int span = 0; span < SPANS; ++span) {
        bool good = true;
        for (int i = 0; i < POINTS && good; ++i) {
            const float t = (static_cast<float>(span) + (i + 0.5f) / POINTS) / SPANS;
            good = std::fabs(quick(t) - exact(t, 0x1p-40)) <= 0x1p-30;
        }
        if (good) m_quick |= 1u << span;
    }
}

double Curve::exact(float t, double precision) const {
    double s, rate;
    guess(t, s, rate);
    s = solve(t, s, precision);
    return ((m_ya * s + m_yb) * s + m_yc) * s;
}

double Curve::solve(double t, double s, double precision) const {
    // x(s) rises with s for control points within [0, 1]. Halley steps towards the root, kept inside
    // a bracket that halves whenever a step would leave it, so flat stretches of x still converge.
    double low = 0, high = 1;
    if (!(s > 0 && s < 1)) s = t;
    for (int i = 0; i < 128; ++i) {
        const double f = ((m_xa * s + m_xb) * s + m_xc) * s - t;
        const double slope = (3 * m_xa * s + 2 * m_xb) * s + m_xc;
        // Newton's step from here would move s by less than the precision.
        if (std::fabs(f) <= precision * slope) break;
        if (f < 0) {
            low = s;
        } else {
            high = s;
        }
        if (high - low <= precision) break;
        const double bend = 6 * m_xa * s + 2 * m_xb;
        double next = s - 2 * f * slope / (2 * slope * slope - f * bend);
        if (!(next > low && next < high)) next = (low + high) * 0.5;
        s = next;
    }
    return s;
}

size_t CurveTimeline::findKey(float time) const {
    auto next = std::upper_bound(keys.begin(), keys.end(), time,
                                 [](float t, const CurveKey& key) { return t < key.time; });
    return static_cast<size_t>(next - keys.begin()) - 1;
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
