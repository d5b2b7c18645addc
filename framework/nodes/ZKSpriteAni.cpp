/*
 * Plays a numbered series of pictures over a sprite's resting picture. initAni builds the
 * animation and has to come before playAni(bool, bool, bool), which has nothing to play without
 * it; playAni with an action needs no animation. Both play methods first stop the running one,
 * found by the tag that they put on the action they start.
 */
#include "framework/nodes/ZKSpriteAni.h"

#include <string>

#include "engine/actions/ActionComposite.h"
#include "engine/base/Log.h"
#include "engine/nodes/Animate.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureCache.h"
#include "framework/utils/ZKUtils.h"

using namespace engine;

namespace {
const char* const TAG = "ZKUtils";
}

ZKSpriteAni* ZKSpriteAni::create(const char* file) {
    if (!file) return nullptr;
    return autoreleased(new ZKSpriteAni(), [file](ZKSpriteAni* s) { return s->initWithFile(file); });
}

void ZKSpriteAni::initAni(const char* prefix, int count, float delayPerFrame, unsigned int loops,
                          bool restoreFrame, int firstNumber, int digits) {
    stopAllActions();
    m_animation = nullptr;
    char** names = ZKUtils::createFileList(prefix, count, firstNumber, digits);
    if (!names) return;
    std::vector<SpriteFrame*> frames;
    for (int k = 0; k < count; ++k) {
        Texture2D* texture = TextureCache::getInstance().addImage(names[k]);
        if (!texture) {
            log::debug(TAG, "%s: %s", "initAni", (std::string("cannot load ") + names[k]).c_str());
            // A missing picture shortens the animation: with 3 pictures at 0.1 s and the second
            // missing, the first and third play in 0.2 s.
            continue;
        }
        frames.push_back(SpriteFrame::createWithTexture(
            texture, Rect(0, 0, float(texture->getPixelsWide()), float(texture->getPixelsHigh()))));
    }
    // Released before the empty check, so the list is freed on both ways out.
    ZKUtils::deleteFileList(names, count);
    if (frames.empty()) return;
    m_animation = Animation::createWithSpriteFrames(frames, delayPerFrame, loops);
    m_animation->setRestoreOriginalFrame(restoreFrame);
}

void ZKSpriteAni::playAni(bool forever, bool restore, bool reverse) {
    stopAni(restore);
    Animate* animate = Animate::create(m_animation.get());
    if (!animate) return;
    // Reversed before it is wrapped for repetition. The tag goes on the outermost action, which is
    // the one that runs and that stopAni must find.
    if (reverse) animate = animate->reverse();
    Action* action = animate;
    if (forever) action = RepeatForever::create(animate);
    action->setTag(ANIMATION_TAG);
    runAction(action);
}

void ZKSpriteAni::playAni(Action* action, bool restore) {
    stopAni(restore);
    if (!action) return;
    action->setTag(ANIMATION_TAG);
    runAction(action);
}

void ZKSpriteAni::stopAni(bool restore) {
    stopActionByTag(ANIMATION_TAG);
    if (restore) restoreToOriginalFrame();
}

void ZKSpriteAni::restoreToOriginalFrame() {
    if (getSpriteFileName().empty()) return;
    // Initialising again would put the anchor back in the middle: a lamp standing on its foot would jump.
    const Vec2 anchor = getAnchorPoint();
    if (initWithFile(getSpriteFileName())) setAnchorPoint(anchor);
}
