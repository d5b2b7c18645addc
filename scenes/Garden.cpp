/*
 * Builds the garden from its layout and sets its moving parts going. init loads the layout first,
 * since the later steps look their nodes up by key; the tree, the snow and the snowball are each
 * left out when a key is missing. The snowball then runs by itself, while the tree waits for a
 * tap.
 */
#include "scenes/Garden.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionInstants.h"
#include "engine/actions/ActionTransform.h"
#include "engine/actions/DelayTime.h"
#include "framework/nodes/ZKSprite.h"
#include "framework/utils/ZKUtils.h"

using namespace engine;

Garden* Garden::create() {
    return autoreleased(new Garden(), [](Garden* layer) { return layer->init(); });
}

bool Garden::init() {
    if (!initWithLayout("show/garden/garden.plist")) return false;
    getLayout()->setPosition(0, 0);
    initModel();
    initTreeSnow();
    initSnow();
    initSnowBall();
    return true;
}

void Garden::initTreeSnow() {
    ZKSprite* tree = layoutSprite("treeSnow");
    if (!tree) return;
    tree->setClickAble(true);
    tree->noClickMoveEffect();
    tree->setTouchPriority(-80);
    tree->setSwallowTouches(true);
    tree->setMoveAble(false);
    tree->setOnClick(this, zkFn(&Garden::onTreeClick));
}

void Garden::onTreeClick(Node* node, void*) {
    if (!node || !ZKUtils::canClick(2000)) return;
    ZKUtils::playEffect("snow_down");
    node->stopAllActions();
    // The second move undoes the first, (1, 4) and then (-1, -4), and the scale returns to 1, so a
    // full shake leaves the tree where it was after 0.6 s.
    node->runAction(
        Sequence::create({Spawn::create({MoveBy::create(0.3f, Vec2(1, 4)), ScaleTo::create(0.3f, 1.05f)}),
                          Spawn::create({MoveBy::create(0.3f, Vec2(-1, -4)), ScaleTo::create(0.3f, 1)}),
                          DelayTime::create(1.7f)}));
}

void Garden::initSnow() {
    if (Node* at = getLayout()->getSubNodeByKey("snow_pos")) addSnow(at->getPosition() + Vec2(100, -50));
}

void Garden::initSnowBall() {
    ZKSprite* ball = layoutSprite("snowBall");
    Node* first = getLayout()->getSubNodeByKey("snowPos");
    Node* second = getLayout()->getSubNodeByKey("snowPos2");
    if (!ball || !first || !second) return;
    ball->saveCurrentPosition();
    ball->setAnchorPoint(Vec2(0.5f, 0.5f));
    ball->runAction(RepeatForever::create(RotateBy::create(0.1f, 30)));
    // Runs beside the endless spin, which turns 300 degrees a second. One round lasts 4.5 s: a
    // wait of 1, then moves of 1.5 and 2. The jump back to the saved start is made while the ball
    // is hidden.
    ball->runAction(RepeatForever::create(
        Sequence::create({DelayTime::create(1), MoveTo::create(1.5f, first->getPosition()),
                          MoveTo::create(2, second->getPosition()), Hide::create(),
                          Place::create(ball->getSavedPosition()), engine::Show::create()})));
}
