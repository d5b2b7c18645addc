/*
 * Sets up the frames and starts them at once, so the returned sprite is already playing.
 */
#include "scenes/WelcomeSnowball.h"

#include "framework/nodes/ZKSpriteAni.h"

ZKSprite* createWelcomeSnowball() {
    ZKSpriteAni* snowball = ZKSpriteAni::create("welcome/snowBall/1.png");
    if (!snowball) return nullptr;
    snowball->initAni("welcome/snowBall/", 3, 0.12f, 1, true, 1, 1);
    snowball->playAni(false, false, false);
    return snowball;
}
