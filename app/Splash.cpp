#include "app/Splash.h"

#include "engine/core/Scene.h"
#include "framework/utils/ZKUtils.h"
#include "scenes/HomePlaceholder.h"

using namespace engine;

Scene* Splash::scene() {
    Scene* scene = Scene::create();
    if (Splash* layer = Splash::create()) scene->addChild(layer);
    return scene;
}

Splash* Splash::create() {
    auto* layer = new Splash();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

void Splash::onEnterTransitionDidFinish() {
    Layer::onEnterTransitionDidFinish();
    onGotoNextSceneTimer(0);
}

void Splash::onGotoNextSceneTimer(float) { ZKUtils::showScene(HomePlaceholder::scene(), FADE_SECONDS); }
