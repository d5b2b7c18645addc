#pragma once

#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/core/Action.h"
#include "engine/core/Node.h"

/// One keyframe animation of a JSON layout: an action per animated node, each carrying the tag its
/// track gives, so that the animation is stopped and asked about through its nodes' action tags.
/// Owned by its layer. The nodes are held too: a widget replaced or removed from the layer after
/// loading stays alive for as long as an animation can still run on it.
class ZKJsonAnimation {
public:
    ZKJsonAnimation(float duration, bool loop) : m_duration(duration), m_loop(loop) {}

    void addNodeAction(engine::Node* node, engine::Action* action);
    size_t getNodeCount() const { return m_tracks.size(); }
    engine::Node* getNode(size_t i) const { return i < m_tracks.size() ? m_tracks[i].node.get() : nullptr; }
    engine::Action* getAction(size_t i) const {
        return i < m_tracks.size() ? m_tracks[i].action.get() : nullptr;
    }

    /// Starts every action from its beginning, first stopping all of its node's actions (`stopAll`) or
    /// only the one with the same tag.
    void playAnimation(bool stopAll);
    void stopAnimation();
    /// True while some node runs an action with its track's tag.
    bool isAnimationPlaying() const;
    bool isLoop() const { return m_loop; }
    /// The last frame's end, in seconds.
    float getDuration() const { return m_duration; }

private:
    struct Track {
        engine::RefPtr<engine::Node> node;
        engine::RefPtr<engine::Action> action;
    };
    std::vector<Track> m_tracks;
    float m_duration = 0;
    bool m_loop = false;
};
