/*
 * Plays animations on numbered tracks: update moves the entries' times, and apply turns those
 * times into bone and slot values. A track holds one current entry, which may own the entry it
 * fades out and a chain of entries queued behind it. Starts, ends, completions and event keys
 * collect in m_pending while tracks change, and drain hands them to the listener once the change
 * is complete. Apply blends from the values it finds in the skeleton, so the pose it starts from
 * affects the result.
 */
#include "engine/skeleton/AnimationState.h"

#include <algorithm>
#include <cmath>

namespace engine {

namespace {

// Loops one update may report; a longer stall skips the reports of the loops before.
constexpr double MAX_LOOPS_REPORTED = 1000;

// Brings an angle into the range above -180 up to and including 180, so a blend turns the short
// way round: 270 becomes -90, and -180 becomes 180.
float shortestTurn(float degrees) {
    if (degrees > -180 && degrees <= 180) return degrees;
    degrees = std::fmod(degrees, 360.0f);
    if (degrees > 180) degrees -= 360;
    if (degrees <= -180) degrees += 360;
    return degrees;
}

}  // namespace

float TrackEntry::getMixAlpha() const {
    if (!mixingFrom || mixDuration <= 0) return 1;
    return std::min(1.0f, mixTime / mixDuration);
}

float TrackEntry::getAnimationTime() const {
    const float duration = animation ? animation->duration : 0;
    if (duration <= 0) return 0;
    // A looping entry whose time is exactly its duration is back at 0, so the last pose of the
    // loop gives way to the first.
    if (loop) return std::fmod(time, duration);
    return std::min(time, duration);
}

void AnimationState::setMix(const std::string& from, const std::string& to, float duration) {
    const AnimationData* a = m_data->findAnimation(from);
    const AnimationData* b = m_data->findAnimation(to);
    if (!a || !b) return;
    // The pair is ordered, so a mix from a to b says nothing about b to a. A stored 0 still
    // overrides the default mix and forces a hard cut.
    m_mixes[{a, b}] = std::max(0.0f, duration);
}

float AnimationState::getMix(const AnimationData* from, const AnimationData* to) const {
    auto it = m_mixes.find({from, to});
    return it == m_mixes.end() ? m_defaultMix : it->second;
}

TrackEntry* AnimationState::getCurrent(int track) const {
    if (track < 0 || static_cast<size_t>(track) >= m_tracks.size()) return nullptr;
    return m_tracks[static_cast<size_t>(track)].get();
}

void AnimationState::queue(const std::shared_ptr<TrackEntry>& entry, AnimationEventType type,
                           const Event* event, int loopCount) {
    // The pending item shares ownership of the entry, so it stays valid for the listener even
    // after its track has let go of it.
    m_pending.push_back({entry->trackIndex, type, entry, event, loopCount});
}

void AnimationState::drain() {
    // A listener that changes animations gets here again through setAnimation or clearTrack; the
    // nested call returns and the outer loop reports what was added.
    if (m_draining) return;
    m_draining = true;
    // Call-backs may queue more; they are reported in turn.
    for (size_t i = 0; i < m_pending.size(); ++i) {
        // Copied, not referenced: a call-back that queues more can make the vector reallocate
        // under a reference.
        const Pending item = m_pending[i];
        if (m_listener) m_listener(item.track, item.type, item.entry.get(), item.event, item.loopCount);
    }
    m_pending.clear();
    m_draining = false;
}

std::shared_ptr<TrackEntry> AnimationState::makeEntry(int track, const AnimationData* animation, bool loop) {
    auto entry = std::make_shared<TrackEntry>();
    entry->trackIndex = track;
    entry->animation = animation;
    entry->loop = loop;
    entry->keyHints.assign(animation->curves.size(), 0);
    return entry;
}

// Puts an entry on a track that must already exist in m_tracks, reporting the old entry's End
// before the new one's Start. The caller drains afterwards.
void AnimationState::start(int track, const std::shared_ptr<TrackEntry>& entry,
                           const std::shared_ptr<TrackEntry>& from) {
    if (from) {
        // An entry ends once, when it is replaced: the one it was still fading out ended before.
        from->mixingFrom.reset();
        // Drops what was queued behind the old entry. When the new entry is itself that queued
        // one, its own next is untouched, so the rest of the chain survives.
        from->next.reset();
        queue(from, AnimationEventType::End);
        entry->mixDuration = getMix(from->animation, entry->animation);
        if (entry->mixDuration > 0) entry->mixingFrom = from;
    }
    m_tracks[static_cast<size_t>(track)] = entry;
    queue(entry, AnimationEventType::Start);
}

TrackEntry* AnimationState::setAnimation(int track, const std::string& name, bool loop) {
    const AnimationData* animation = m_data->findAnimation(name);
    if (!animation || track < 0 || track >= MAX_TRACKS) return nullptr;
    // Tracks are created on demand; the slots in between stay null, which is why the loops over
    // m_tracks skip empty ones.
    if (static_cast<size_t>(track) >= m_tracks.size()) m_tracks.resize(static_cast<size_t>(track) + 1);
    std::shared_ptr<TrackEntry> entry = makeEntry(track, animation, loop);
    start(track, entry, m_tracks[static_cast<size_t>(track)]);
    drain();
    return entry.get();
}

TrackEntry* AnimationState::addAnimation(int track, const std::string& name, bool loop, float delay) {
    TrackEntry* last = getCurrent(track);
    if (!last) return setAnimation(track, name, loop);
    const AnimationData* animation = m_data->findAnimation(name);
    if (!animation) return nullptr;
    while (last->next) last = last->next.get();
    std::shared_ptr<TrackEntry> entry = makeEntry(track, animation, loop);
    // With a duration of 2, a delay of -0.5 gives 1.5, and -3 is held at 0, which starts the entry
    // on the next update.
    entry->delay = delay > 0 ? delay : std::max(0.0f, last->animation->duration + delay);
    last->next = entry;
    return entry.get();
}

void AnimationState::clearTrack(int track) {
    TrackEntry* current = getCurrent(track);
    if (!current) return;
    std::shared_ptr<TrackEntry> entry = m_tracks[static_cast<size_t>(track)];
    entry->mixingFrom.reset();
    entry->next.reset();
    queue(entry, AnimationEventType::End);
    // Emptied before draining, so the listener sees a free track and may start something on it.
    m_tracks[static_cast<size_t>(track)].reset();
    drain();
}

void AnimationState::clearTracks() {
    for (size_t i = 0; i < m_tracks.size(); ++i) clearTrack(static_cast<int>(i));
    m_tracks.clear();
}

// Queues the keys in the window after lastTime up to and including time, so a key on the border of
// two updates fires once. For a loop of 1 second going from 0.9 to 2.1 with an event at 0.5, it
// queues completion 1, the event at 1.5, then completion 2.
void AnimationState::queueKeys(const std::shared_ptr<TrackEntry>& entry) {
    const AnimationData& animation = *entry->animation;
    const double last = entry->lastTime, now = entry->time;
    entry->lastTime = entry->time;
    const double duration = animation.duration;
    if (!entry->loop || duration <= 0) {
        for (const Event& event : animation.events)
            if (event.time > last && event.time <= now) queue(entry, AnimationEventType::Event, &event);
        // Time passes the duration once, so this completes once. A zero-length animation completes
        // in its first update, since lastTime starts at -1.
        if (duration > last && duration <= now) queue(entry, AnimationEventType::Complete, nullptr, 1);
        return;
    }
    // Each loop's events, then its completion: already in time order.
    const double lastLoop = std::floor(now / duration);
    // Past this, adding one loop no longer changes the count: nothing more can be told apart.
    if (lastLoop > 1e12) return;
    // The 0 covers a lastTime of -1, which would otherwise give a negative loop.
    const double firstLoop = std::max({0.0, std::floor(last / duration), lastLoop - MAX_LOOPS_REPORTED});
    for (double loop = firstLoop; loop <= lastLoop; ++loop) {
        const double begin = loop * duration;
        for (const Event& event : animation.events) {
            const double at = begin + event.time;
            if (at > last && at <= now) queue(entry, AnimationEventType::Event, &event);
        }
        const double end = begin + duration;
        if (end > last && end <= now)
            queue(entry, AnimationEventType::Complete, nullptr, static_cast<int>(std::min(loop + 1, 2e9)));
    }
}

void AnimationState::update(float dt) {
    // Written as a negated comparison so that NaN is turned away along with zero and negative
    // steps.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    for (size_t i = 0; i < m_tracks.size(); ++i) {
        std::shared_ptr<TrackEntry> entry = m_tracks[i];
        if (!entry) continue;
        entry->time += dt;
        if (entry->mixingFrom) {
            // The entry fading out keeps moving, but queueKeys is not called for it, so it reports
            // no more events or completions.
            entry->mixingFrom->time += dt;
            entry->mixTime += dt;
            if (entry->mixTime >= entry->mixDuration) entry->mixingFrom.reset();
        }
        // Runs before the switch below, so the old entry's last events and completion are reported
        // ahead of its End.
        queueKeys(entry);
        if (entry->next && entry->time >= entry->next->delay) {
            // Held in its own pointer because start resets entry->next, which would otherwise
            // release the entry being started.
            std::shared_ptr<TrackEntry> next = entry->next;
            // Carries the overshoot over: at time 2.1 with a delay of 2, the next entry begins at
            // 0.1, and its keys from 0 to 0.1 fire in this same update.
            next->time = entry->time - next->delay;
            next->lastTime = -1;
            start(static_cast<int>(i), next, entry);
            queueKeys(next);
        }
    }
    drain();
}

void AnimationState::apply(Skeleton& skeleton) const {
    // Tracks apply in ascending order, so where two move the same bone the higher one has the last
    // word.
    for (const auto& entry : m_tracks) {
        if (!entry) continue;
        if (entry->mixingFrom) {
            // The outgoing entry goes on in full first, then the new one is blended over it. Start
            // cleared the outgoing entry's own mixingFrom, so there are at most two layers.
            applyEntry(*entry->mixingFrom, skeleton, 1);
            applyEntry(*entry, skeleton, entry->getMixAlpha());
        } else {
            applyEntry(*entry, skeleton, 1);
        }
    }
}

void AnimationState::applyEntry(const TrackEntry& entry, Skeleton& skeleton, float alpha) const {
    const AnimationData& animation = *entry.animation;
    const float time = entry.getAnimationTime();
    std::vector<Bone>& bones = skeleton.getBones();
    std::vector<Slot>& slots = skeleton.getSlots();
    float v[4];
    int* hint = entry.keyHints.data();
    const bool hinted = entry.keyHints.size() == animation.curves.size();
    for (const CurveTimeline& timeline : animation.curves) {
        int unhinted = 0;
        // The hint must advance for every timeline, even one that yields no sample, to stay paired
        // with its curve.
        int& at = hinted ? *hint++ : unhinted;
        if (!timeline.sample(time, v, at)) continue;
        if (timeline.kind == CurveTimeline::Colour) {
            Color4B& c = slots[static_cast<size_t>(timeline.target)].color;
            auto blend = [alpha](uint8_t from, float to) {
                // Rounded and clamped before narrowing, so a value outside 0 to 255 cannot wrap.
                // From 100 to 200 at alpha 0.25 gives 125.
                return static_cast<uint8_t>(std::clamp(std::lround(from + (to - from) * alpha), 0L, 255L));
            };
            c = Color4B(blend(c.r, v[0]), blend(c.g, v[1]), blend(c.b, v[2]), blend(c.a, v[3]));
            continue;
        }
        Bone& bone = bones[static_cast<size_t>(timeline.target)];
        const BoneData& setup = *bone.data;
        switch (timeline.kind) {
            case CurveTimeline::Rotate:
                // Rotation keys are offsets from the setup pose. From 170 towards -170 the turn is
                // +20, so half way gives 180 and not 0.
                bone.rotation += shortestTurn(setup.rotation + v[0] - bone.rotation) * alpha;
                break;
            case CurveTimeline::Translate:
                bone.x += (setup.x + v[0] - bone.x) * alpha;
                bone.y += (setup.y + v[1] - bone.y) * alpha;
                break;
            case CurveTimeline::Scale:
                // Scale keys multiply the setup scale: a setup of 2 and a key of 1.5 aim for 3.
                bone.scaleX += (setup.scaleX * v[0] - bone.scaleX) * alpha;
                bone.scaleY += (setup.scaleY * v[1] - bone.scaleY) * alpha;
                break;
            case CurveTimeline::Colour:
                break;
        }
    }
    // Attachments and the draw order switch over half way through a mix.
    if (alpha < 0.5f) return;
    for (const AttachmentTimeline& timeline : animation.attachments) {
        // Finds the first key after the time, so the one before it is in force; keys must be
        // sorted by time. Before the first key the slot is left alone.
        auto next = std::upper_bound(timeline.keys.begin(), timeline.keys.end(), time,
                                     [](float t, const AttachmentKey& key) { return t < key.time; });
        if (next == timeline.keys.begin()) continue;
        Slot& slot = slots[static_cast<size_t>(timeline.slot)];
        const std::string& name = (next - 1)->name;
        slot.attachment = name.empty() ? nullptr : skeleton.getAttachment(timeline.slot, name);
    }
    if (!animation.drawOrder.empty()) {
        auto next = std::upper_bound(animation.drawOrder.begin(), animation.drawOrder.end(), time,
                                     [](float t, const DrawOrderKey& key) { return t < key.time; });
        if (next != animation.drawOrder.begin()) {
            const std::vector<int>& order = (next - 1)->order;
            std::vector<Slot*>& drawOrder = skeleton.getDrawOrder();
            // An empty order restores the slots' own order; otherwise order[i] is the slot drawn
            // at position i, so it needs an index for each position.
            for (size_t i = 0; i < drawOrder.size(); ++i)
                drawOrder[i] = &slots[order.empty() ? i : static_cast<size_t>(order[i])];
        }
    }
}

}  // namespace engine
