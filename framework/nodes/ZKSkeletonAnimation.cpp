/*
 * Plays skeleton animations in a node that also takes clicks, drags and fades, and swaps pictures
 * in its slots. Skeletons are built from files or from shared data, and what a node was built from
 * decides how it can be cloned. Animation state events arrive in one handler, which records the
 * started animation and forwards completions and events to the registered targets. A swapped
 * picture becomes a generated atlas with one region, whose page finds its texture through a
 * registry shared by all nodes. The node keeps each such atlas and attachment alive until the slot
 * is changed or the node is destroyed.
 */
#include "framework/nodes/ZKSkeletonAnimation.h"

#include <cmath>
#include <cstdio>

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionFade.h"
#include "engine/actions/ActionInstants.h"
#include "engine/actions/DelayTime.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/render/TextureCache.h"

using namespace engine;

namespace {

// Holds plain pointers without taking a reference, so a texture must outlive its entry. Being a
// function-local static, the map is built on first use.
std::map<std::string, Texture2D*>& slotTextures() {
    static std::map<std::string, Texture2D*> registry;
    return registry;
}

// Atlas pages come from the slot-texture registry first, so a generated one-region atlas finds the
// texture it was made for.
Texture2D* pageTexture(const std::string& path) {
    if (Texture2D* texture = ZKSkeletonAnimation::_getSlotAttachmentTexture(path)) return texture;
    return TextureCache::getInstance().addImage(path);
}

// The loader is a static setting of SkeletonAtlas, so it affects every atlas made afterwards, not
// just this node's. It has to be in place before an atlas is created from text or file.
void installPageTextureHook() {
    if (SkeletonAtlas::getTextureLoader() != pageTexture) SkeletonAtlas::setTextureLoader(pageTexture);
}

// Writes both numbers with six decimals, so 64 and 32 become "64.000000, 32.000000", the form put
// into the atlas text.
std::string formatSize(float w, float h) {
    char text[64];
    std::snprintf(text, sizeof text, "%f, %f", static_cast<double>(w), static_cast<double>(h));
    return text;
}

}  // namespace

// ---- creation

ZKSkeletonAnimation* ZKSkeletonAnimation::create(SkeletonData* data) {
    return autoreleased(new ZKSkeletonAnimation(),
                        [data](ZKSkeletonAnimation* node) { return node->initWithData(data); });
}

ZKSkeletonAnimation* ZKSkeletonAnimation::createWithFile(const char* skeletonDataFile, const char* atlasFile,
                                                         float scale) {
    if (!skeletonDataFile || !atlasFile) return nullptr;
    installPageTextureHook();
    SkeletonAtlas* atlas = SkeletonAtlas::createWithFile(atlasFile);
    if (!atlas) return nullptr;
    SkeletonData* data = SkeletonJson::readFile(skeletonDataFile, atlas, scale);
    if (!data) return nullptr;
    ZKSkeletonAnimation* node = create(data);
    if (!node) return nullptr;
    // The file names are kept so that clone can load them again. The scale is not kept.
    node->m_skeletonDataFile = skeletonDataFile;
    node->m_atlasFile = atlasFile;
    return node;
}

// No file names are recorded here, so clone returns null for such a node; cloneWithSkeletonData
// can still copy it through its data.
ZKSkeletonAnimation* ZKSkeletonAnimation::createWithFile(const char* skeletonDataFile, SkeletonAtlas* atlas,
                                                         float scale) {
    if (!skeletonDataFile || !atlas) return nullptr;
    SkeletonData* data = SkeletonJson::readFile(skeletonDataFile, atlas, scale);
    return data ? create(data) : nullptr;
}

ZKSkeletonAnimation* ZKSkeletonAnimation::createWithData(ZKSkeletonData* data) {
    if (!data) return nullptr;
    ZKSkeletonAnimation* node = create(data->getSkeletonData());
    if (!node) return nullptr;
    // The reference keeps the shared wrapper alive, and clone prefers it over loading files.
    node->m_zkData = data;
    node->m_ownsSkeletonData = false;
    return node;
}

ZKSkeletonAnimation* ZKSkeletonAnimation::createWithData(SkeletonData* data) {
    // The node references the data itself, so it outlives whichever node it came from.
    ZKSkeletonAnimation* node = create(data);
    if (node) node->m_ownsSkeletonData = false;
    return node;
}

ZKSkeletonAnimation::~ZKSkeletonAnimation() {
    // Slots may still point at what this node made: the skeleton goes with the node anyway.
    m_ownedAttachments.clear();
    m_ownedAtlases.clear();
}

// ---- animation

void ZKSkeletonAnimation::playAnimation(const char* name, bool loop, int track) {
    if (name) setAnimation(track, name, loop);
}

// The base class has an overload with the track first; the qualified call selects it and reorders
// the arguments.
void ZKSkeletonAnimation::addAnimation(const char* name, bool loop, int track, float delay) {
    if (name) SkeletonAnimation::addAnimation(track, name, loop, delay);
}

const AnimationData* ZKSkeletonAnimation::getAnimation(const char* name) const {
    return name ? findAnimation(name) : nullptr;
}

void ZKSkeletonAnimation::setAnimationMix(const char* from, const char* to, float duration, int) {
    if (from && to) setMix(from, to, duration);
}

// Mixing is directional, so both orders of a pair are set: three names give six mixes. A null name
// is skipped by the single-pair overload.
void ZKSkeletonAnimation::setAnimationMix(const char** names, int count, float duration, int) {
    if (!names) return;
    for (int i = 0; i < count; ++i)
        for (int j = 0; j < count; ++j)
            if (i != j) setAnimationMix(names[i], names[j], duration, 0);
}

// An empty track counts as completed, so a caller waiting for the end does not wait on a track
// where nothing plays.
bool ZKSkeletonAnimation::isSkeletonAniCompleted(int track) const {
    const TrackEntry* entry = getCurrent(track);
    if (!entry || !entry->animation) return true;
    return entry->animation->duration <= entry->time;
}

bool ZKSkeletonAnimation::isAnimationLoop(int track) const {
    const TrackEntry* entry = getCurrent(track);
    return entry && entry->loop;
}

std::string ZKSkeletonAnimation::getPlayingAnimationName(int track) const {
    const TrackEntry* entry = getCurrent(track);
    if (!entry || !entry->animation) return "";
    // Both conditions are needed: a looping entry keeps its name even when its time has reached
    // the duration. A one-second animation at time 1 gives "" when played once and its name when
    // looped.
    if (isSkeletonAniCompleted(track) && !entry->loop) return "";
    return entry->animation->name;
}

// Reads the names stored on Start events. They are not erased when a track ends or is cleared, and
// a track that never started gives "".
std::string ZKSkeletonAnimation::getAnimationName(int track) const {
    auto it = m_startedAnimations.find(track);
    return it == m_startedAnimations.end() ? "" : it->second;
}

// The target is held as a plain pointer without a reference, so it must outlive the node or be
// reset with null first. A callback needs both target and function to be set.
void ZKSkeletonAnimation::setOnSkeletonCompleted(Ref* target, ZKSkeletonCompletedFn fn) {
    m_completedTarget = target;
    m_completedFn = fn;
}

void ZKSkeletonAnimation::setOnSkeletonEventsTrigger(Ref* target, ZKSkeletonEventFn fn) {
    m_eventTarget = target;
    m_eventFn = fn;
}

// Null strings are passed on as "", because the callback takes std::string references and building
// one from null is undefined.
void ZKSkeletonAnimation::doEventNotify(const char* name, float floatValue, int intValue,
                                        const char* stringValue, int track) {
    if (!m_eventTarget || !m_eventFn) return;
    (m_eventTarget->*m_eventFn)(this, name ? name : "", floatValue, intValue, stringValue ? stringValue : "",
                                track);
}

void ZKSkeletonAnimation::onAnimationStateEvent(int track, AnimationEventType type, TrackEntry* entry,
                                                const Event* event, int loopCount) {
    // The base class handles the event first, so its own listeners run before this node's
    // callbacks.
    SkeletonAnimation::onAnimationStateEvent(track, type, entry, event, loopCount);
    switch (type) {
        case AnimationEventType::Start:
            if (entry && entry->animation) m_startedAnimations[track] = entry->animation->name;
            break;
        case AnimationEventType::Complete:
            if (m_completedTarget && m_completedFn) (m_completedTarget->*m_completedFn)(this, track);
            break;
        case AnimationEventType::Event:
            // The name comes from the event's shared data, while the numbers and the string come
            // from this occurrence. An event without a string reports "".
            if (event && event->data)
                doEventNotify(event->data->name.c_str(), event->floatValue, event->intValue,
                              event->hasString ? event->stringValue.c_str() : "", track);
            break;
        case AnimationEventType::End:
            break;
    }
}

// ---- slot textures

void ZKSkeletonAnimation::_addSlotAttachmentTexture(const std::string& key, Texture2D* texture) {
    // emplace keeps an existing entry: adding a second texture under the same key changes nothing
    // until the first is removed.
    slotTextures().emplace(key, texture);
}

Texture2D* ZKSkeletonAnimation::_getSlotAttachmentTexture(const std::string& key) {
    auto it = slotTextures().find(key);
    return it == slotTextures().end() ? nullptr : it->second;
}

void ZKSkeletonAnimation::_removeSlotAttachmentTexture(const std::string& key) { slotTextures().erase(key); }

void ZKSkeletonAnimation::_clearSlotAttachmentTexture() { slotTextures().clear(); }

// Builds a one-region atlas text for the texture, makes an attachment from it, gives that the
// setup picture's placement and only then puts it in the slot. Every failure returns before the
// slot is touched.
void ZKSkeletonAnimation::setSlotTexture(const char* slotName, const char* key, const char* format) {
    Slot* slot = slotName ? findSlot(slotName) : nullptr;
    if (!slot || !key) return;
    // The texture first: without one nothing changes, and the slot keeps what it shows.
    Texture2D* texture = _getSlotAttachmentTexture(key);
    if (!texture) texture = TextureCache::getInstance().addImage(key);
    if (!texture) {
        log::warn("ZKSkeletonAnimation", "setSlotTexture: no texture %s for the slot %s", key, slotName);
        return;
    }
    const Size size = texture->getContentSize();
    // The region covers the whole page, unrotated from 0, 0. A 64 x 32 texture under key "hat.png"
    // gives a page named hat.png with a region zkattachment whose size and orig are both 64 x 32.
    // The format is only written into this text; it does not convert the texture.
    const std::string text = std::string("\n") + key + "\nformat: " + (format ? format : "RGBA8888") +
                             "\nfilter: Nearest,Nearest\nrepeat: none\n" + SLOT_ATTACHMENT_NAME +
                             "\n  rotate: false\n  xy: 0, 0\n  size: " + formatSize(size.width, size.height) +
                             "\n  orig: " + formatSize(size.width, size.height) +
                             "\n  offset: 0, 0\n  index: -1\n";
    // The registry lends the page its texture for the moment the page is made.
    const bool lent = !_getSlotAttachmentTexture(key);
    // Only an entry added here is removed again below. A key that was already registered belongs
    // to its caller and stays.
    if (lent) _addSlotAttachmentTexture(key, texture);
    // Nodes made from an existing atlas or from data have not installed the hook, so it is ensured
    // here before the atlas asks for its page.
    installPageTextureHook();
    RefPtr<SkeletonAtlas> atlas = SkeletonAtlas::createWithText(text, "");
    if (lent) _removeSlotAttachmentTexture(key);
    RefPtr<RegionAttachment> attachment =
        atlas ? RegionAttachment::createWithAtlas(atlas.get(), SLOT_ATTACHMENT_NAME, SLOT_ATTACHMENT_NAME)
              : nullptr;
    if (!attachment) {
        log::warn("ZKSkeletonAnimation", "setSlotTexture: cannot make an attachment of %s", key);
        return;
    }
    // Waits until the new attachment exists, so a failure above leaves the old picture showing. It
    // frees only what this node made; a picture of the skeleton itself is simply replaced below.
    disposeSlotAttachment(slot);

    // A slot without a setup picture keeps the attachment's own placement: the texture's size at
    // the bone's origin.
    if (const RegionAttachment* setup =
            slot->data->attachmentName.empty()
                ? nullptr
                : getSkeleton().getAttachment(slot->data->index, slot->data->attachmentName)) {
        // Width and height are copied too, so the new picture takes the setup picture's size: a 64
        // x 32 texture in a 100 x 50 slot is shown at 100 x 50.
        attachment->x = setup->x;
        attachment->y = setup->y;
        attachment->scaleX = setup->scaleX;
        attachment->scaleY = setup->scaleY;
        attachment->rotation = setup->rotation;
        attachment->width = setup->width;
        attachment->height = setup->height;
    }
    // Must follow the copied placement, since the offsets are worked out from those fields.
    attachment->updateOffset();
    slot->setAttachment(attachment.get());
    // The local references end with this call, so these lists keep the pair alive while the slot
    // points at it. Both are pushed together, because disposeSlotAttachment erases the same index
    // from each.
    m_ownedAtlases.push_back(atlas);
    m_ownedAttachments.push_back(attachment);
}

void ZKSkeletonAnimation::setSlotTexture(const char* slotName, Texture2D* texture) {
    if (!texture) return;
    // Registers the texture under a fixed key just for the nested call, which then finds it
    // without asking the texture cache. Removing it afterwards frees the key for the next texture.
    _addSlotAttachmentTexture(SLOT_TEXTURE_KEY, texture);
    setSlotTexture(slotName, SLOT_TEXTURE_KEY, "RGBA8888");
    _removeSlotAttachmentTexture(SLOT_TEXTURE_KEY);
}

// Ownership is decided by comparing pointers with the node's own list. An attachment not found
// there belongs to the skeleton, and the slot keeps it.
void ZKSkeletonAnimation::disposeSlotAttachment(Slot* slot) {
    if (!slot || !slot->attachment) return;
    for (size_t i = 0; i < m_ownedAttachments.size(); ++i) {
        if (m_ownedAttachments[i].get() != slot->attachment) continue;
        // The slot must not keep pointing at what is freed here.
        slot->setAttachment(nullptr);
        m_ownedAttachments.erase(m_ownedAttachments.begin() + static_cast<std::ptrdiff_t>(i));
        m_ownedAtlases.erase(m_ownedAtlases.begin() + static_cast<std::ptrdiff_t>(i));
        return;
    }
}

void ZKSkeletonAnimation::clearSlotTexture(const char* slotName) {
    Slot* slot = slotName ? findSlot(slotName) : nullptr;
    if (!slot) return;
    disposeSlotAttachment(slot);
    // Still needed after the disposal, which leaves a skeleton's own attachment in place.
    slot->setAttachment(nullptr);
}

// ---- slots and bones

void ZKSkeletonAnimation::getSlotAnchorPoint(Slot* slot, Vec2* out) const {
    if (!out) return;
    *out = Vec2(0.5f, 0.5f);
    const RegionAttachment* a = slot ? slot->attachment : nullptr;
    if (!a) return;
    // The scaled size is the unit here, so a distance of half the width becomes 0.5. The check
    // below avoids dividing by zero and leaves the centre as the answer.
    const float w = a->width * a->scaleX, h = a->height * a->scaleY;
    if (w == 0 || h == 0) return;
    const double radians = static_cast<float>(a->rotation * 0.017453292222f);
    const double c = std::cos(radians), s = std::sin(radians);
    // Turns the vector from the attachment's centre to the bone back by the attachment's rotation.
    // With x 10, y 0 and a 40 x 20 picture, no rotation gives (-10, 0) and the anchor (0.25, 0.5);
    // a rotation of 90 degrees gives (0, 10) and the anchor (0.5, 1).
    const float X = static_cast<float>(-a->x * c + -a->y * s);
    const float Y = static_cast<float>(-a->y * c - -a->x * s);
    *out = Vec2(X / w + 0.5f, Y / h + 0.5f);
}

Vec2 ZKSkeletonAnimation::getSlotAnchorPoint(const char* slotName) {
    Vec2 out(0.5f, 0.5f);
    getSlotAnchorPoint(slotName ? findSlot(slotName) : nullptr, &out);
    return out;
}

// Each output may be null and is then skipped. A null slot leaves all of them unchanged, so
// callers should set defaults beforehand.
void ZKSkeletonAnimation::getSlotInfo(Slot* slot, Vec2* anchor, Vec2* position, Size* size, float* rotation) {
    if (!slot) return;
    if (anchor) getSlotAnchorPoint(slot, anchor);
    // This is the attachment's size without its scale, and zero for an empty slot.
    if (size) *size = slot->attachment ? Size(slot->attachment->width, slot->attachment->height) : Size();
    if (position) *position = getSlotWorldPosition(slot);
    // The bone's own rotation; the attachment's is not added.
    if (rotation) *rotation = slot->bone->rotation;
}

void ZKSkeletonAnimation::getSlotInfo(const char* slotName, Vec2* anchor, Vec2* position, Size* size,
                                      float* rotation) {
    getSlotInfo(slotName ? findSlot(slotName) : nullptr, anchor, position, size, rotation);
}

Vec2 ZKSkeletonAnimation::getSlotWorldPosition(Slot* slot) {
    return slot ? getBoneWorldPosition(slot->bone) : getPosition();
}

Vec2 ZKSkeletonAnimation::getSlotWorldPosition(const char* slotName) {
    return getSlotWorldPosition(slotName ? findSlot(slotName) : nullptr);
}

// A plain sum, without the node's scale or rotation: a node at (100, 50), a root at (0, 10) and a
// bone at (20, 30) give (120, 90). A null bone gives the node plus the root, whereas a null slot
// gives the node's position alone.
Vec2 ZKSkeletonAnimation::getBoneWorldPosition(Bone* bone) {
    Vec2 at = getPosition();
    if (const Bone* root = findBone("root")) at = at + Vec2(root->worldX, root->worldY);
    if (bone) at = at + Vec2(bone->worldX, bone->worldY);
    return at;
}

Vec2 ZKSkeletonAnimation::getBoneWorldPosition(const char* boneName) {
    return getBoneWorldPosition(boneName ? findBone(boneName) : nullptr);
}

// ---- touch and look

void ZKSkeletonAnimation::setTouchAbleSize(const Size& s) {
    const Vec2& anchor = getAnchorPoint();
    // A size of 100 x 40 with the anchor (0.5, 0) gives a box from (-50, 0) to (50, 40). The
    // anchor is read now, so call this again after changing it.
    setCustomizeTouchRect(Rect(-s.width * anchor.x, -s.height * anchor.y, s.width, s.height), true);
}

bool ZKSkeletonAnimation::containsTouchLocation(Touch* touch) {
    if (!touch) return false;
    // A custom touch area takes precedence over the skeleton's outline.
    if (isCustomizeTouchRectOn()) return ZKBase::containsTouchLocation(touch);
    const Vec2 world = touch->getLocation();
    // The bounding box is in the parent's space, so the touch is brought there too; without a
    // parent, world space serves.
    const Vec2 inParent = getParent() ? getParent()->convertToNodeSpace(world) : world;
    return getSkeletonBoundingBox().containsPoint(inParent);
}

// Registers only when the node can be clicked or moved, so set those, the priority and swallowing
// before it is called. The flag tells onExit that there is a registration to remove.
void ZKSkeletonAnimation::addTouchDelegate() {
    TouchDispatcher& dispatcher = Director::getInstance().getTouchDispatcher();
    if (isClickAble() || isMoveAble()) {
        dispatcher.addTargetedDelegate(this, getTouchPriority(), isSwallowTouches());
        m_registered = true;
    }
}

Size ZKSkeletonAnimation::getContentScaleSize() { return getSkeletonBoundingBox().size; }

Rect ZKSkeletonAnimation::getContentRectInWorld() {
    const Rect box = getSkeletonBoundingBox();
    return getParent() ? getParent()->nodeToWorldTransform().apply(box) : box;
}

// Goes through world space and back, which turns the box from the parent's space into the node's
// own.
Rect ZKSkeletonAnimation::getContentRectNotTransform() {
    return worldToNodeTransform().apply(getContentRectInWorld());
}

void ZKSkeletonAnimation::setColor2(const Color3B& color) {
    // Stored separately because getColor2 and the clones read this value rather than the node's
    // colour.
    m_color2 = color;
    setColor(color);
}

void ZKSkeletonAnimation::runActionFadeIn(float duration, float delay, bool show, int, bool stopActions) {
    if (stopActions) stopAllActions();
    // Show comes after the delay, so a hidden node stays hidden while it waits. The depth is
    // ignored here.
    runAction(Sequence::create(
        {DelayTime::create(delay), show ? Show::create() : nullptr, FadeIn::create(duration)}));
}

void ZKSkeletonAnimation::runActionFadeOut(float duration, float delay, bool hide, int, bool stopActions) {
    if (stopActions) stopAllActions();
    // Hide comes last, so the node stays visible until the fade has finished.
    runAction(Sequence::create(
        {DelayTime::create(delay), FadeOut::create(duration), hide ? Hide::create() : nullptr}));
}

void ZKSkeletonAnimation::runActionFadeTo(float duration, uint8_t opacity, float delay, bool stopActions) {
    if (stopActions) stopAllActions();
    runAction(Sequence::create({DelayTime::create(delay), FadeTo::create(duration, opacity)}));
}

// Shared data is tried first, then the recorded files. The new node starts with its own animation
// state; tracks, callbacks set for completion and events, and swapped slot pictures are not
// carried over by the code here.
ZKBase* ZKSkeletonAnimation::clone(bool copyCallbacks, bool) {
    ZKSkeletonAnimation* copy = nullptr;
    if (m_zkData) {
        copy = createWithData(m_zkData.get());
    } else if (!m_skeletonDataFile.empty() && !m_atlasFile.empty()) {
        copy = createWithFile(m_skeletonDataFile.c_str(), m_atlasFile.c_str(), 1);
    }
    if (!copy) return nullptr;
    copyProperties(this, copy, copyCallbacks);
    // setOpacity2 does nothing in this class, so the opacity is passed on through setOpacity.
    copy->setOpacity(getOpacity());
    copy->setColor2(getColor2());
    return copy;
}

// Works for any node, since it uses the skeleton data directly. The file names go along so that
// the copy can itself be cloned from them, but a ZKSkeletonData wrapper does not.
ZKSkeletonAnimation* ZKSkeletonAnimation::cloneWithSkeletonData(bool withProperties, bool copyCallbacks) {
    ZKSkeletonAnimation* copy = createWithData(getSkeletonData());
    if (!copy) return nullptr;
    copy->m_skeletonDataFile = m_skeletonDataFile;
    copy->m_atlasFile = m_atlasFile;
    if (withProperties) {
        copyProperties(this, copy, copyCallbacks);
        copy->setOpacity(getOpacity());
        copy->setColor2(getColor2());
    }
    return copy;
}

void ZKSkeletonAnimation::onEnter() {
    doOnEnter();
    if (isAutoRegisterTouchDelegate()) addTouchDelegate();
    SkeletonAnimation::onEnter();
}

void ZKSkeletonAnimation::onExit() {
    doOnExit();
    // The flag keeps an exit from removing a delegate that was never added, and resetting it lets
    // the next onEnter start afresh. With automatic registration off, nothing is removed here.
    if (isAutoRegisterTouchDelegate() && m_registered) {
        Director::getInstance().getTouchDispatcher().removeDelegate(this);
        m_registered = false;
    }
    SkeletonAnimation::onExit();
}
