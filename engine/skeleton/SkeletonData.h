#pragma once

#include <algorithm>
#include <cstdint>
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
class Curve {
public:
    enum Type { Linear, Stepped, Bezier };

    Curve() = default;
    /// The control points count for Bézier curves only.
    explicit Curve(Type type, float x1 = 0, float y1 = 0, float x2 = 1, float y2 = 1);

    Type getType() const { return m_type; }
    float getX1() const { return m_x1; }
    float getY1() const { return m_y1; }
    float getX2() const { return m_x2; }
    float getY2() const { return m_y2; }

    /// The share of the change reached at share `t` of the time between the keys: for a Bézier
    /// curve its y where its x is t, exact to float precision.
    float apply(float t) const {
        if (!(t > 0)) return 0;
        if (t >= 1) return 1;
        if (m_type == Linear) return t;
        if (m_type == Stepped) return 0;
        return bezier(t);
    }

private:
    static constexpr int SPANS = 32;

    /// The parameter where x reaches `t` as the table guesses it, and its rate of change with t:
    /// the cubic through the ends of t's span with their slopes.
    void guess(float t, double& s, double& rate) const {
        const float at = t * SPANS;
        const int span = static_cast<int>(at);
        const float u = at - static_cast<float>(span), uu = u * u;
        const float s0 = m_guess[span], a = m_slope[span], b = m_slope[span + 1];
        const float d = m_guess[span + 1] - s0;
        const float c2 = 3 * d - 2 * a - b, c3 = a + b - 2 * d;
        s = (s0 + u * a) + uu * (c2 + u * c3);
        rate = ((a + u * 2 * c2) + uu * 3 * c3) * SPANS;
    }
    /// The value at `t` from the table's guess and one Newton step, its slope taken from the guess
    /// too so that no division is needed, and taken on the value, which moves with the parameter.
    double quick(float t) const {
        double s, rate;
        guess(t, s, rate);
        const double ss = s * s;
        const double miss = s * ((m_xc + s * m_xb) + ss * m_xa) - t;
        const double y = s * ((m_yc + s * m_yb) + ss * m_ya);
        const double dy = (m_yc + s * 2 * m_yb) + ss * 3 * m_ya;
        return y - dy * miss * rate;
    }
    float bezier(float t) const {
        // Exact wherever the table's span was found to allow it.
        return static_cast<float>(m_quick >> static_cast<int>(t * SPANS) & 1u ? quick(t) : exact(t));
    }
    /// The value at `t` where x reaches it within `precision` of the parameter.
    double exact(float t, double precision = 0x1p-32) const;
    /// The parameter where x reaches `t` within `precision`, from the guess `s`.
    double solve(double t, double s, double precision) const;

    Type m_type = Linear;
    float m_x1 = 0, m_y1 = 0, m_x2 = 1, m_y2 = 1;
    uint32_t m_quick = 0;           // a bit for each span of the table where its value is exact
    float m_guess[SPANS + 1] = {};  // the parameter where x reaches i / SPANS
    float m_slope[SPANS + 1] = {};  // its rate of change with the time there, times a span's width
    // x(s) = ((xa s + xb) s + xc) s and likewise y.
    double m_xa = 0, m_xb = 0, m_xc = 0, m_ya = 0, m_yb = 0, m_yc = 0;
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

    /// The values at `time`; false before the first key. `hint` is the caller's memory of the key
    /// this found last, so that time running forward finds its key without a search.
    bool sample(float time, float out[4], int& hint) const {
        const size_t n = keys.size();
        if (n == 0 || time < keys[0].time) return false;
        size_t k = hint >= 0 && static_cast<size_t>(hint) < n && keys[static_cast<size_t>(hint)].time <= time
                       ? static_cast<size_t>(hint)
                       : 0;
        if (k + 1 < n && keys[k + 1].time <= time) {
            ++k;
            if (k + 1 < n && keys[k + 1].time <= time) k = findKey(time);
        }
        hint = static_cast<int>(k);
        const CurveKey& from = keys[k];
        if (k + 1 == n) {
            for (int i = 0; i < 4; ++i) out[i] = from.values[i];
            return true;
        }
        const CurveKey& to = keys[k + 1];
        const float share = from.curve.apply((time - from.time) / (to.time - from.time));
        for (int i = 0; i < 4; ++i) out[i] = from.values[i] + (to.values[i] - from.values[i]) * share;
        return true;
    }
    bool sample(float time, float out[4]) const {
        int hint = 0;
        return sample(time, out, hint);
    }

private:
    /// The last key whose time is not past `time`, which the first one's is not.
    size_t findKey(float time) const;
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
