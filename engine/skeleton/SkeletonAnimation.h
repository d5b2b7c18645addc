#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Node.h"
#include "engine/render/Renderer.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonJson.h"

namespace engine {

/// A node that plays a skeleton: it advances its animation state every frame while running and
/// draws every region attachment in draw order, tinted by its colour and opacity and the slot's.
class SkeletonAnimation : public Node {
public:
    /// Reads the atlas and the skeleton file; null (with a log line) when either is bad.
    static SkeletonAnimation* createWithFile(const std::string& skeletonFile, const std::string& atlasFile,
                                             float scale);
    static SkeletonAnimation* createWithFile(const std::string& skeletonFile, SkeletonAtlas* atlas,
                                             float scale);
    /// Shares data already read.
    static SkeletonAnimation* createWithData(SkeletonData* data);
    ~SkeletonAnimation() override;
    virtual bool initWithData(SkeletonData* data);

    SkeletonData* getSkeletonData() const { return m_data.get(); }
    SkeletonAtlas* getAtlas() const { return m_data ? m_data->atlas.get() : nullptr; }
    Skeleton& getSkeleton() { return *m_skeleton; }
    AnimationState& getState() { return *m_state; }

    // ---- Animation
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay);
    void clearTrack(int track) { m_state->clearTrack(track); }
    void clearTracks() { m_state->clearTracks(); }
    void setMix(const std::string& from, const std::string& to, float duration) {
        m_state->setMix(from, to, duration);
    }
    const AnimationData* findAnimation(const std::string& name) const { return m_data->findAnimation(name); }
    TrackEntry* getCurrent(int track) const { return m_state->getCurrent(track); }
    /// Called for every start, end, completion and event, after the state has changed.
    virtual void onAnimationStateEvent(int track, AnimationEventType type, TrackEntry* entry,
                                       const Event* event, int loopCount);
    /// Advances the state, poses the skeleton from it and updates the world transforms.
    void update(float dt) override;
    /// Poses the skeleton from the state at its present time (update does it every frame).
    void updatePose();

    // ---- Skins, slots and bones
    bool setSkin(const std::string& name) { return m_skeleton->setSkin(name); }
    void setSlotsToSetupPose() { m_skeleton->setSlotsToSetupPose(); }
    void setBonesToSetupPose() { m_skeleton->setBonesToSetupPose(); }
    void setToSetupPose() { m_skeleton->setToSetupPose(); }
    Bone* findBone(const std::string& name) { return m_skeleton->findBone(name); }
    Slot* findSlot(const std::string& name) { return m_skeleton->findSlot(name); }
    RegionAttachment* getAttachment(const std::string& slot, const std::string& name) const {
        return m_skeleton->getAttachment(slot, name);
    }
    bool setAttachment(const std::string& slot, const std::string& name) {
        return m_skeleton->setAttachment(slot, name);
    }
    /// The attachments shown, in the parent's space.
    Rect getSkeletonBoundingBox() const;

    // ---- Look
    uint8_t getOpacity() const override { return m_opacity; }
    void setOpacity(uint8_t opacity) override { m_opacity = opacity; }
    const Color3B& getColor() const override { return m_color; }
    void setColor(const Color3B& color) override { m_color = color; }

    void onEnter() override;
    void onExit() override;
    void draw(Renderer& renderer, const AffineTransform& nodeToWorld) override;

protected:
    SkeletonAnimation() = default;

private:
    RefPtr<SkeletonData> m_data;
    std::unique_ptr<Skeleton> m_skeleton;
    std::unique_ptr<AnimationState> m_state;
    uint8_t m_opacity = 255;
    Color3B m_color = Color3B::white();
    std::vector<Quad> m_quads;  // one run of quads sharing texture and blend, reused every frame
};

}  // namespace engine
