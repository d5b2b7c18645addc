#pragma once

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/skeleton/Skeleton.h"

namespace engine {

/// One animation played on a track. `time` runs from 0 and keeps running past the end: a finished
/// entry that does not loop stays current with its time at or beyond its duration.
struct TrackEntry {
    int trackIndex = 0;
    const AnimationData* animation = nullptr;
    bool loop = false;
    float delay = 0;  // queued: starts once the entry before it has played this long
    float time = 0;
    float lastTime = -1;  // keys have fired up to here; below 0 at first, so keys at 0 fire
    float mixTime = 0, mixDuration = 0;
    std::shared_ptr<TrackEntry> mixingFrom;  // the entry faded out while this one fades in
    std::shared_ptr<TrackEntry> next;        // queued after this one
    // Where sampling found each of the animation's curve timelines last: a cache, not state.
    mutable std::vector<int> keyHints;

    /// How much of this entry is applied over the one it mixes from: 0 to 1 over the mix time.
    float getMixAlpha() const;
    /// Where in the animation the entry is: wrapped when looping, held at the end when not.
    float getAnimationTime() const;
};

enum class AnimationEventType { Start, End, Complete, Event };

/// Plays animations on tracks over a skeleton, mixing from one to the next, and reports starts,
/// ends, completions (with the number of loops done) and events. Call-backs run after the state has
/// changed, never in the middle of it, so they may set or clear animations themselves.
class AnimationState {
public:
    static constexpr int MAX_TRACKS = 64;
    using Listener = std::function<void(int track, AnimationEventType type, TrackEntry* entry,
                                        const Event* event, int loopCount)>;

    explicit AnimationState(SkeletonData* data) : m_data(data) {}

    void setListener(Listener listener) { m_listener = std::move(listener); }

    /// The mix time from one animation to another; without one, `setDefaultMix`'s (0 to begin with).
    void setMix(const std::string& from, const std::string& to, float duration);
    float getMix(const AnimationData* from, const AnimationData* to) const;
    void setDefaultMix(float duration) { m_defaultMix = duration; }
    size_t getMixCount() const { return m_mixes.size(); }

    /// Replaces what the track plays (the replaced entry ends; queued ones are dropped). Null for an
    /// unknown animation or a track out of range.
    TrackEntry* setAnimation(int track, const std::string& name, bool loop);
    /// Queues after the last entry of the track, `delay` seconds after that one starts; a delay of
    /// 0 or below counts from that one's end (one loop when it loops). Plays at once on an empty
    /// track.
    TrackEntry* addAnimation(int track, const std::string& name, bool loop, float delay);
    void clearTrack(int track);
    void clearTracks();

    size_t getTrackCount() const { return m_tracks.size(); }
    TrackEntry* getCurrent(int track) const;

    void update(float dt);
    /// Poses the skeleton's bones and slots; the bones should be in their setup pose first.
    void apply(Skeleton& skeleton) const;

private:
    struct Pending {
        int track;
        AnimationEventType type;
        std::shared_ptr<TrackEntry> entry;
        const Event* event;
        int loopCount;
    };
    void queue(const std::shared_ptr<TrackEntry>& entry, AnimationEventType type,
               const Event* event = nullptr, int loopCount = 0);
    void queueKeys(const std::shared_ptr<TrackEntry>& entry);
    static std::shared_ptr<TrackEntry> makeEntry(int track, const AnimationData* animation, bool loop);
    void start(int track, const std::shared_ptr<TrackEntry>& entry, const std::shared_ptr<TrackEntry>& from);
    void drain();
    void applyEntry(const TrackEntry& entry, Skeleton& skeleton, float alpha) const;

    RefPtr<SkeletonData> m_data;
    std::vector<std::shared_ptr<TrackEntry>> m_tracks;
    std::map<std::pair<const AnimationData*, const AnimationData*>, float> m_mixes;
    float m_defaultMix = 0;
    Listener m_listener;
    std::vector<Pending> m_pending;
    bool m_draining = false;
};

}  // namespace engine
