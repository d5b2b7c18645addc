// Skeleton file reader under arbitrary input, as text and from a file, over a fixed atlas of three regions on
// two pages: it must never crash, must either give data and no log line or null and exactly one, and the data
// it gives must hold together: every index in range, parents before children, keys in time order. Accepted
// data is then posed and played, each animation looped and mixed into the next, so that a reader letting a
// bad index through shows up under the sanitizers.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/render/Image.h"
#include "engine/skeleton/AnimationState.h"
#include "engine/skeleton/Skeleton.h"
#include "engine/skeleton/SkeletonJson.h"
#include "fuzzers/FuzzSupport.h"

namespace {

const char* const ATLAS =
    "\n"
    "ab.png\n"
    "size: 16, 8\n"
    "red\n"
    "  xy: 0, 0\n"
    "  size: 8, 8\n"
    "blue\n"
    "  rotate: true\n"
    "  xy: 8, 0\n"
    "  size: 4, 8\n"
    "  orig: 10, 10\n"
    "  offset: 1, 2\n"
    "\n"
    "c.png\n"
    "green\n"
    "  xy: 0, 0\n"
    "  size: 8, 8\n";

// Animations played for each input: enough to reach mixes, few enough to keep runs fast.
constexpr size_t PLAYED = 8;

engine::Texture2D* anyPage(const std::string&) {
    static engine::Texture2D* s_page = new engine::Texture2D();
    return s_page;
}

bool valid(int index, size_t size) { return index >= 0 && static_cast<size_t>(index) < size; }

template <typename Key>
void checkOrder(const std::vector<Key>& keys) {
    for (size_t i = 0; i < keys.size(); ++i)
        fuzz::check(keys[i].time >= 0 && (i == 0 || keys[i].time >= keys[i - 1].time));
}

void check(const engine::SkeletonData& data) {
    const size_t bones = data.bones.size(), slots = data.slots.size();
    fuzz::check(bones > 0 && data.boneOrder.size() == bones);
    std::vector<bool> posed(bones, false);
    for (int i : data.boneOrder) {
        fuzz::check(valid(i, bones) && !posed[static_cast<size_t>(i)]);
        const int parent = data.bones[static_cast<size_t>(i)].parent;
        fuzz::check(parent < 0 || (valid(parent, bones) && posed[static_cast<size_t>(parent)]));
        posed[static_cast<size_t>(i)] = true;
    }
    for (const engine::SlotData& slot : data.slots) fuzz::check(valid(slot.bone, bones));
    for (const auto& skin : data.skins)
        for (const auto& entry : skin->attachments)
            fuzz::check(valid(entry.first.first, slots) && entry.second && entry.second->getRegion());
    for (const auto& animation : data.animations) {
        for (const engine::CurveTimeline& timeline : animation->curves) {
            fuzz::check(
                valid(timeline.target, timeline.kind == engine::CurveTimeline::Colour ? slots : bones));
            checkOrder(timeline.keys);
            for (const engine::CurveKey& key : timeline.keys)
                fuzz::check(key.curve.getType() != engine::Curve::Bezier ||
                            (key.curve.getX1() >= 0 && key.curve.getX1() <= 1 && key.curve.getX2() >= 0 &&
                             key.curve.getX2() <= 1));
        }
        for (const engine::AttachmentTimeline& timeline : animation->attachments) {
            fuzz::check(valid(timeline.slot, slots));
            checkOrder(timeline.keys);
        }
        checkOrder(animation->drawOrder);
        for (const engine::DrawOrderKey& key : animation->drawOrder) {
            fuzz::check(key.order.empty() || key.order.size() == slots);
            std::vector<bool> seen(slots, false);
            for (int slot : key.order) {
                fuzz::check(valid(slot, slots) && !seen[static_cast<size_t>(slot)]);
                seen[static_cast<size_t>(slot)] = true;
            }
        }
        checkOrder(animation->events);
        for (const engine::Event& event : animation->events) fuzz::check(event.data != nullptr);
    }
}

void play(engine::SkeletonData* data) {
    engine::Skeleton skeleton(data);
    for (const auto& skin : data->skins) skeleton.setSkin(skin->name);
    engine::AnimationState state(data);
    state.setDefaultMix(0.1f);
    state.setListener([](int, engine::AnimationEventType, engine::TrackEntry* entry, const engine::Event*,
                         int) { fuzz::check(entry && entry->animation); });
    const size_t played = std::min(PLAYED, data->animations.size());
    for (size_t i = 0; i < played; ++i) {
        const engine::AnimationData& animation = *data->animations[i];
        state.setAnimation(static_cast<int>(i % 2), animation.name, i % 3 != 0);
        state.addAnimation(static_cast<int>(i % 2), animation.name, false, 0);
        for (float dt : {0.0f, 0.05f, animation.duration * 0.5f, animation.duration, 0.5f}) {
            state.update(dt);
            skeleton.setBonesToSetupPose();
            state.apply(skeleton);
            skeleton.updateWorldTransform();
            volatile float area = skeleton.getBounds().size.width;
            (void)area;
        }
    }
    state.clearTracks();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
    static fuzz::CountingSink sink;
    fuzz::install(sink);
    static engine::SkeletonAtlas* atlas = [] {
        engine::SkeletonAtlas::setTextureLoader(anyPage);
        engine::SkeletonAtlas* made = engine::SkeletonAtlas::createWithText(ATLAS, "");
        fuzz::check(made != nullptr);
        made->retain();
        engine::AutoreleasePool::getInstance().drain();
        return made;
    }();

    const std::string text(reinterpret_cast<const char*>(bytes), size);
    sink.lines = 0;
    engine::RefPtr<engine::SkeletonData> data = engine::SkeletonJson::loadText(text, atlas, 1, "fuzz.json");
    fuzz::check(data ? sink.lines == 0 : sink.lines == 1);
    if (data) {
        check(*data);
        play(data.get());
    }

    // From a file, as the game reads it, at another scale: the same verdict.
    fuzz::writeScratch("bird.json", bytes, size);
    sink.lines = 0;
    engine::SkeletonData* fromFile = engine::SkeletonJson::readFile("bird.json", atlas, 0.5f);
    fuzz::check(fromFile ? sink.lines == 0 : sink.lines == 1);
    fuzz::check((fromFile != nullptr) == (data != nullptr));
    engine::AutoreleasePool::getInstance().drain();
    return 0;
}
