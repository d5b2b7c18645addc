#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/input/TouchDelegate.h"
#include "engine/skeleton/SkeletonAnimation.h"
#include "framework/nodes/ZKBase.h"
#include "framework/nodes/ZKSkeletonData.h"

/// Callbacks of a skeleton node, each with a target of its own.
using ZKSkeletonCompletedFn = void (engine::Ref::*)(engine::Node* node, int trackIndex);
using ZKSkeletonEventFn = void (engine::Ref::*)(engine::Node* node, const std::string& eventName,
                                                float floatValue, int intValue,
                                                const std::string& stringValue, int trackIndex);
template <class T>
ZKSkeletonCompletedFn zkSkeletonFn(void (T::*fn)(engine::Node*, int)) {
    return static_cast<ZKSkeletonCompletedFn>(fn);
}
template <class T>
ZKSkeletonEventFn zkSkeletonFn(void (T::*fn)(engine::Node*, const std::string&, float, int,
                                             const std::string&, int)) {
    return static_cast<ZKSkeletonEventFn>(fn);
}

/// A skeleton node with the ZKBase touch behaviour: clicked, dragged, faded and cloned like a
/// ZKSprite, with named tracks, slot and bone positions, a touch area of a given size, and slot
/// textures: any texture shown at the place and size of a slot's setup picture.
class ZKSkeletonAnimation : public engine::SkeletonAnimation, public ZKBase, public engine::TouchDelegate {
public:
    /// The key under which `setSlotTexture(slot, texture)` lends its texture to the page hook.
    static constexpr const char* SLOT_TEXTURE_KEY = "_slotTextureKey_";
    static constexpr const char* SLOT_ATTACHMENT_NAME = "zkattachment";

    static ZKSkeletonAnimation* createWithFile(const char* skeletonDataFile, const char* atlasFile,
                                               float scale);
    static ZKSkeletonAnimation* createWithFile(const char* skeletonDataFile, engine::SkeletonAtlas* atlas,
                                               float scale);
    static ZKSkeletonAnimation* createWithData(ZKSkeletonData* data);
    static ZKSkeletonAnimation* createWithData(engine::SkeletonData* data);
    ~ZKSkeletonAnimation() override;

    const std::string& getSkeletonDataFile() const { return m_skeletonDataFile; }
    const std::string& getAtlasFile() const { return m_atlasFile; }
    bool isOwnsSkeletonData() const { return m_ownsSkeletonData; }
    ZKSkeletonData* getZKSkeletonData() const { return m_zkData.get(); }

    // ---- Animation; the track index comes last
    void playAnimation(const char* name, bool loop, int track);
    using engine::SkeletonAnimation::addAnimation;
    void addAnimation(const char* name, bool loop, int track, float delay);
    void stopAnimation(int track) { clearTrack(track); }
    void clearAllAnimation() { clearTracks(); }
    const engine::AnimationData* getAnimation(const char* name) const;
    void setAnimationMix(const char* from, const char* to, float duration, int unused);
    /// Every ordered pair of two different names in the list.
    void setAnimationMix(const char** names, int count, float duration, int unused);
    bool isSkeletonAniCompleted(int track) const;
    bool isAnimationLoop(int track) const;
    /// "" once a track that does not loop has finished.
    std::string getPlayingAnimationName(int track) const;
    /// The animation that last started on the track, finished or not.
    std::string getAnimationName(int track) const;
    void setOnSkeletonCompleted(engine::Ref* target, ZKSkeletonCompletedFn fn);
    void setOnSkeletonEventsTrigger(engine::Ref* target, ZKSkeletonEventFn fn);
    void doEventNotify(const char* name, float floatValue, int intValue, const char* stringValue, int track);
    void onAnimationStateEvent(int track, engine::AnimationEventType type, engine::TrackEntry* entry,
                               const engine::Event* event, int loopCount) override;

    // ---- Slots and bones
    /// Shows the texture (from the slot-texture registry, else the texture cache) in the slot at
    /// its setup picture's place and size. A slot or texture that cannot be found changes nothing.
    void setSlotTexture(const char* slotName, const char* textureKeyOrFile, const char* format);
    void setSlotTexture(const char* slotName, engine::Texture2D* texture);
    /// The slot shows nothing; the skeleton's own attachments are never disposed.
    void clearSlotTexture(const char* slotName);
    /// Frees the slot's attachment if this node made it; the slot then shows nothing.
    void disposeSlotAttachment(engine::Slot* slot);
    size_t getOwnedAttachmentCount() const { return m_ownedAttachments.size(); }
    /// The bone's origin in the slot attachment's unit square; (0.5, 0.5) without a usable one.
    void getSlotAnchorPoint(engine::Slot* slot, engine::Vec2* out) const;
    engine::Vec2 getSlotAnchorPoint(const char* slotName);
    void getSlotInfo(engine::Slot* slot, engine::Vec2* anchor, engine::Vec2* position, engine::Size* size,
                     float* rotation);
    void getSlotInfo(const char* slotName, engine::Vec2* anchor, engine::Vec2* position, engine::Size* size,
                     float* rotation);
    /// The node's position plus the "root" bone's and the slot bone's world positions.
    engine::Vec2 getSlotWorldPosition(engine::Slot* slot);
    engine::Vec2 getSlotWorldPosition(const char* slotName);
    engine::Vec2 getBoneWorldPosition(engine::Bone* bone);
    engine::Vec2 getBoneWorldPosition(const char* boneName);

    // ---- Slot-texture registry, shared by every node and not counting references
    static void _addSlotAttachmentTexture(const std::string& key, engine::Texture2D* texture);
    static engine::Texture2D* _getSlotAttachmentTexture(const std::string& key);
    static void _removeSlotAttachmentTexture(const std::string& key);
    static void _clearSlotAttachmentTexture();

    // ---- Touch and look
    /// A box of that size around the node's origin, placed as the anchor places content.
    void setTouchAbleSize(const engine::Size& size);
    bool containsTouchLocation(engine::Touch* touch) override;
    void addTouchDelegate() override;
    bool onTouchBegan(engine::Touch* touch) override { return touchBegan(touch); }
    void onTouchMoved(engine::Touch* touch) override { touchMoved(touch); }
    void onTouchEnded(engine::Touch* touch) override { touchEnded(touch); }
    void onTouchCancelled(engine::Touch* touch) override { touchCancelled(touch); }

    engine::Node* nodeInstance() override { return this; }
    void loadSpriteTexture(bool) override {}
    void unloadSpriteTexture() override {}
    engine::Size getContentScaleSize() override;
    engine::Rect getContentRectInWorld() override;
    engine::Rect getContentRectNotTransform() override;
    void setOpacity2(uint8_t) override {}
    void setColor2(const engine::Color3B& color) override;
    engine::Color3B getColor2() override { return m_color2; }
    void runActionFadeIn(float duration, float delay, bool show, int depth, bool stopActions) override;
    void runActionFadeOut(float duration, float delay, bool hide, int depth, bool stopActions) override;
    void runActionFadeTo(float duration, uint8_t opacity, float delay, bool stopActions) override;
    /// From the same shared data, else from the same files at scale 1; null when neither is known.
    ZKBase* clone(bool copyCallbacks, bool withChildren) override;
    virtual ZKSkeletonAnimation* cloneWithSkeletonData(bool copyProperties, bool copyCallbacks);
    void loadSpriteTextureAddSuffix(const char*, const char*, bool) override {}
    void loadSpriteTextureRemoveSuffix(const char*, bool) override {}

    void onEnter() override;
    void onExit() override;

protected:
    ZKSkeletonAnimation() = default;

private:
    static ZKSkeletonAnimation* create(engine::SkeletonData* data);

    std::string m_skeletonDataFile, m_atlasFile;
    std::vector<engine::RefPtr<engine::SkeletonAtlas>> m_ownedAtlases;  // entry i goes with attachment i
    std::vector<engine::RefPtr<engine::RegionAttachment>> m_ownedAttachments;
    engine::RefPtr<ZKSkeletonData> m_zkData;
    bool m_ownsSkeletonData = true;
    engine::Color3B m_color2 = engine::Color3B::white();
    bool m_registered = false;
    engine::Ref* m_completedTarget = nullptr;
    ZKSkeletonCompletedFn m_completedFn = nullptr;
    engine::Ref* m_eventTarget = nullptr;
    ZKSkeletonEventFn m_eventFn = nullptr;
    std::map<int, std::string> m_startedAnimations;
};
