/*
 * Makes the first scene and passes straight on to the home scene. init sends the home pictures off
 * to decode; once the scene has finished entering, the home scene is built and faded in.
 */
#include "app/Splash.h"

#include "engine/core/Scene.h"
#include "engine/render/TextureCache.h"
#include "framework/utils/ZKUtils.h"
#include "scenes/Welcome.h"

using namespace engine;

Scene* Splash::scene() {
    Scene* scene = Scene::create();
    if (Splash* layer = Splash::create()) scene->addChild(layer);
    return scene;
}

Splash* Splash::create() {
    return autoreleased(new Splash(), [](Splash* layer) { return layer->init(); });
}

bool Splash::init() {
    if (!Layer::init()) return false;
    TextureCache::getInstance().decodeAhead(Welcome::picturesShownFirst());
    return true;
}

void Splash::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    // Called directly, without a delay; the time step is unused.
    onGotoNextSceneTimer(0);
}

void Splash::onGotoNextSceneTimer(float) { ZKUtils::showScene(Welcome::scene(), FADE_SECONDS); }
