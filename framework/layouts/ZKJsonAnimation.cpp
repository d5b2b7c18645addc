#include "framework/layouts/ZKJsonAnimation.h"

using namespace engine;

void ZKJsonAnimation::addNodeAction(Node* node, Action* action) {
    if (!node || !action) return;
    m_tracks.push_back({node, action});
}

void ZKJsonAnimation::playAnimation(bool stopAll) {
    for (const Track& track : m_tracks) {
        if (stopAll) {
            track.node->stopAllActions();
        } else {
            track.node->stopActionByTag(track.action->getTag());
        }
        // Two tracks on one node may share a tag: this very action must not run twice at once.
        track.node->stopAction(track.action.get());
        track.node->runAction(track.action.get());
    }
}

void ZKJsonAnimation::stopAnimation() {
    for (const Track& track : m_tracks) {
        track.node->stopActionByTag(track.action->getTag());
        // The engine's "no tag" (−1) is never stopped by tag.
        track.node->stopAction(track.action.get());
    }
}

bool ZKJsonAnimation::isAnimationPlaying() const {
    for (const Track& track : m_tracks)
        if (track.node->getActionByTag(track.action->getTag())) return true;
    return false;
}
