/*
 * Builds the night town from its layout and starts its loops: the light, the clouds and the sleigh
 * run as endless actions, while the vane is driven by a timer that a tap starts afresh. Loops that
 * travel save their start first and end with jumpBack, which returns the node there unseen. A part
 * whose nodes the layout lacks is left still or skipped.
 */
#include "scenes/Houses.h"

#include <string>

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstants.h"
#include "engine/actions/ActionTransform.h"
#include "engine/actions/DelayTime.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/utils/ZKUtils.h"

using namespace engine;

namespace {

/// Back at its start, unseen for a frame, then shown again: the end of every drifting loop.
FiniteTimeAction* jumpBack(const Vec2& start) {
    return Sequence::create({Hide::create(), Place::create(start), engine::Show::create()});
}

}  // namespace

Houses* Houses::create() {
    return autoreleased(new Houses(), [](Houses* layer) { return layer->init(); });
}

bool Houses::init() {
    if (!initWithLayout("show/houses/houses.plist")) return false;
    if (ZKSprite* light = layoutSprite("light")) {
        // Read before the action starts, so that each one-second pulse ends at the layout's own
        // scale.
        const float sx = light->getScaleX(), sy = light->getScaleY();
        light->runAction(RepeatForever::create(
            Sequence::create({ScaleTo::create(0.5f, 0.65f, 0.65f), ScaleTo::create(0.5f, sx, sy)})));
    }
    initModel();
    initTown();
    initCloud();
    initIndicator();
    initSantaClaus();
    return true;
}

void Houses::onExit() {
    // Stops the vane's timer, and with it the sound that IndicatorTime plays, when the background
    // leaves the stage.
    unschedule(scheduleFn(&Houses::IndicatorTime));
    ShowBackground::onExit();
}

void Houses::initTown() {
    ZKSprite* town = layoutSprite("town");
    if (!town) return;
    // Anchored at the middle of its foot, so the squeeze in onTownClick lowers the roofs and
    // leaves the ground line still.
    ZKUtils::setNodeAnchorPoint(town, Vec2(0.5f, 0));
    town->setCustomizeTouchRect(Rect(0, 120, 266, 134), true);
    town->setMoveAble(false);
    town->setClickAble(true);
    town->noClickMoveEffect();
    town->setTouchPriority(-55);
    town->setSwallowTouches(true);
    town->setOnClick(this, zkFn(&Houses::onTownClick));
}

void Houses::initCloud() {
    const float durations[] = {13.5f, 12.5f, 15};
    for (int i = 1; i <= 3; ++i) {
        const std::string n = std::to_string(i);
        ZKSprite* cloud = layoutSprite(("cloud" + n).c_str());
        Node* end = getLayout()->getSubNodeByKey(("cloudEnd" + n).c_str());
        // A cloud without its end point stays where the layout put it; the others still drift.
        if (!cloud || !end) continue;
        cloud->saveCurrentPosition();
        // The index is one less than the cloud's number: cloud1 takes 13.5 s. The unequal times
        // keep the three from jumping back together each round.
        cloud->runAction(RepeatForever::create(Sequence::create(
            {MoveTo::create(durations[i - 1], end->getPosition()), jumpBack(cloud->getSavedPosition())})));
    }
}

void Houses::initIndicator() {
    m_indicator = layoutSprite("indicator");
    if (m_indicator) {
        m_indicator->setAnchorPoint(Vec2(0.5f, 0));
        m_indicator->setMoveAble(false);
        m_indicator->setClickAble(true);
        m_indicator->setTouchPriority(-54);
        m_indicator->setSwallowTouches(true);
        m_indicator->noClickMoveEffect();
        m_indicator->setOnClick(this, zkFn(&Houses::onIndicatorClick));
    }
    schedule(scheduleFn(&Houses::IndicatorTime), INDICATOR_INTERVAL);
}

void Houses::initSantaClaus() {
    m_santaClaus = layoutSprite("santaClaus");
    // santaClausMove uses the end point without a check of its own, so a layout without it must
    // stop here.
    if (!m_santaClaus || !getLayout()->getSubNodeByKey("santaPos")) return;
    m_santaClaus->setScale(0.5f);
    m_santaClaus->saveCurrentPosition();
    santaClausMove();
}

void Houses::santaClausMove() {
    if (!m_santaClaus) return;
    Node* end = getLayout()->getSubNodeByKey("santaPos");
    // One round is a flight of 7 s and a wait of 10 s at the start; the sound is inside the loop
    // and so plays at each take-off.
    m_santaClaus->runAction(RepeatForever::create(Sequence::create(
        {CallFunc::create(this, callFn(&Houses::onPlaySantaEffect)), MoveTo::create(7, end->getPosition()),
         jumpBack(m_santaClaus->getSavedPosition()), DelayTime::create(10)})));
}

void Houses::onPlaySantaEffect() { ZKUtils::playEffect("santa_move"); }

void Houses::wobbleIndicator(float degrees, float step) {
    // An interrupted wobble may leave the vane tilted. The turns below are to fixed angles, so it
    // still ends upright.
    m_indicator->stopAllActions();
    m_indicator->runAction(Sequence::create({RotateTo::create(step, degrees), RotateTo::create(step, 0),
                                             RotateTo::create(step, -degrees), RotateTo::create(step, 0)}));
}

void Houses::IndicatorTime(float) {
    ZKUtils::playEffect("bar_move");
    if (m_indicator) wobbleIndicator(5, 0.1f);
}

void Houses::onIndicatorClick(Node*, void*) {
    if (!m_indicator || !ZKUtils::canClick(2000)) return;
    ZKUtils::playEffect("bar_move");
    // The timer is replaced so that it doesn't wobble the vane right after the tap: the next turn
    // comes 13 s later. The interval then stays 13 s, since initIndicator alone sets the 10.
    unschedule(scheduleFn(&Houses::IndicatorTime));
    wobbleIndicator(10, 0.2f);
    indicatorRotateAfter();
}

void Houses::indicatorRotateAfter() {
    schedule(scheduleFn(&Houses::IndicatorTime), INDICATOR_INTERVAL_AFTER_TAP);
}

void Houses::onTownClick(Node* node, void*) {
    // 2200 ms is the length of the animation below: 0.6 + 0.6 + 0.5 + 0.5 s.
    if (!node || !ZKUtils::canClick(2200)) return;
    ZKUtils::playEffect("tree_move");
    node->stopAllActions();
    node->runAction(Sequence::create({ScaleTo::create(0.6f, 1, 0.98f), ScaleTo::create(0.6f, 1, 1),
                                      ScaleTo::create(0.5f, 1, 0.97f), ScaleTo::create(0.5f, 1, 1)}));
}
