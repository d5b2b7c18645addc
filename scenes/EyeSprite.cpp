/*
 * Gives a worn eye its blink: creatEyeAni works out the frame folder from the eye's picture name
 * and puts the animation beside the eye, and playEyeAni runs it later. Position, mirroring and
 * z-order are copied once, so the eye must be placed and have its parent before creatEyeAni is
 * called.
 */
#include "scenes/EyeSprite.h"

#include <string>

#include "engine/base/Log.h"

using namespace engine;

namespace {
const char* const TAG = "EyeSprite";
const char* const EYE_FOLDER = "snow/P006/eye/eye/";
constexpr int BLINK_FRAMES = 3;
constexpr float BLINK_FRAME_DELAY = 0.1f;
}  // namespace

EyeSprite* EyeSprite::create(const char* picture) {
    if (!picture) return nullptr;
    return autoreleased(new EyeSprite(), [picture](EyeSprite* s) { return s->initWithFile(picture); });
}

EyeSprite::~EyeSprite() = default;

void EyeSprite::creatEyeAni() {
    const std::string& name = getSpriteFileName();
    const size_t slash = name.rfind('/');
    // Three characters must follow the slash: ".../012.png" yields the folder
    // "snow/P006/eye/eye/012/".
    if (slash == std::string::npos || name.size() < slash + 4) return;
    if (m_eyeAni) {
        m_eyeAni->removeFromParent(true);
        m_eyeAni = nullptr;
    }
    const std::string folder = EYE_FOLDER + name.substr(slash + 1, 3) + "/";
    ZKSpriteAni* ani = ZKSpriteAni::create((folder + "001.png").c_str());
    if (!ani) {
        log::warn(TAG, "no blink frames for %s", name.c_str());
        return;
    }
    ani->setPosition(getPosition());
    ani->initAni(folder.c_str(), BLINK_FRAMES, BLINK_FRAME_DELAY, 1, true, 1, 3);
    ani->setClickAble(false);
    ani->setMoveAble(false);
    // Just the sign of the eye's scale counts: -0.7 gives -1, a mirrored blink at full size.
    ani->setScaleX(getScaleX() < 0 ? -1.0f : 1.0f);
    ani->setScaleY(1);
    m_eyeAni = ani;
    if (Node* parent = getParent()) parent->addChild(ani, getZOrder());
}

void EyeSprite::playEyeAni() {
    if (m_eyeAni && m_eyeAni->getParent()) m_eyeAni->playAni(false, true, false);
}
