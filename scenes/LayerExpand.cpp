/*
 * Attaches eyes to the snowman, keeps the counts of worn pieces and makes the eyes blink together.
 * Adding an eye places it, builds its blink beside it in this layer and hides the eye itself; a
 * timer then goes through the children and plays each eye that carries EYE_TAG. That tag is not
 * set here, so an eye without it stays still.
 */
#include "scenes/LayerExpand.h"

#include <vector>

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionFade.h"
#include "engine/actions/ActionTransform.h"
#include "engine/base/RefPtr.h"
#include "framework/nodes/ZKActionRemove.h"
#include "framework/nodes/ZKSprite.h"
#include "scenes/EyeSprite.h"

using namespace engine;

namespace {
constexpr float DRAGGED_FADE = 0.3f;
constexpr float FALL_DURATION = 0.4f;
constexpr float FALL_Y = -100;
}  // namespace

LayerExpand* LayerExpand::create() {
    return autoreleased(new LayerExpand(), [](LayerExpand* layer) { return layer->init(); });
}

LayerExpand::LayerExpand() { schedule(scheduleFn(&LayerExpand::onPlayEyeAniTimer), EYE_BLINK_INTERVAL); }

LayerExpand::~LayerExpand() { stopPlayEyeAni(); }

void LayerExpand::addEyeSpriteIntoLayer(EyeSprite* eye, ZKSprite* dragged, const Vec2& position, bool,
                                        int zOrder) {
    if (!eye || m_eyeCount >= MAX_PER_KIND) {
        if (!dragged) return;
        dragged->stopAllActions();
        // The fall keeps the piece's x and fades it over the same 0.4 s; the removal comes after
        // both.
        dragged->runAction(Sequence::create(
            {Spawn::create({MoveTo::create(FALL_DURATION, Vec2(dragged->getPositionX(), FALL_Y)),
                            FadeOut::create(FALL_DURATION)}),
             ZKActionRemove::create()}));
        return;
    }
    // Only the mirroring is taken over: the eye is worn at its own scale, so that its touch area
    // stays the size of the blink it hides behind, whatever scale the dragged copy was shown at.
    if (dragged && (dragged->getScaleX() < 0) != (eye->getScaleX() < 0)) eye->setScaleX(-eye->getScaleX());
    eye->setPosition(position);
    addChild(eye, zOrder);
    // Must follow the mirroring, setPosition and addChild: the blink copies the eye's place and
    // scale sign and is added to the eye's parent.
    eye->creatEyeAni();
    eye->setVisible(false);
    ++m_eyeCount;
    if (dragged)
        dragged->runAction(Sequence::create({FadeOut::create(DRAGGED_FADE), ZKActionRemove::create()}));
}

void LayerExpand::playAllEyeAni() {
    // A copy that holds the children, so a change to the child list during the loop can neither
    // upset it nor free a node in use.
    std::vector<RefPtr<Node>> children(getChildren().begin(), getChildren().end());
    for (const RefPtr<Node>& child : children) {
        auto* eye = dynamic_cast<EyeSprite*>(child.get());
        if (eye && eye->getUserTag() == EYE_TAG) eye->playEyeAni();
    }
}

void LayerExpand::onPlayEyeAniTimer(float) { playAllEyeAni(); }

void LayerExpand::startPlayEyeAni() {
    // Unscheduling first drops the time already run, so the next blink is a full six seconds away.
    stopPlayEyeAni();
    schedule(scheduleFn(&LayerExpand::onPlayEyeAniTimer), EYE_BLINK_INTERVAL);
}

void LayerExpand::stopPlayEyeAni() { unschedule(scheduleFn(&LayerExpand::onPlayEyeAniTimer)); }

void LayerExpand::removeEyeSpriteFromLayerVector(EyeSprite*) { lower(m_eyeCount); }

void LayerExpand::resetSpriteNum() { m_eyeCount = m_mouthCount = m_noseCount = 0; }
