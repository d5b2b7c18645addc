#include "scenes/HomePlaceholder.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

using namespace engine;

Scene* HomePlaceholder::scene() {
    Scene* scene = Scene::create();
    if (HomePlaceholder* layer = HomePlaceholder::create()) scene->addChild(layer);
    return scene;
}

HomePlaceholder* HomePlaceholder::create() {
    auto* layer = new HomePlaceholder();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool HomePlaceholder::init() {
    Size win = Director::getInstance().getWinSize();
    return initWithColor(Color4B(168, 206, 236, 255), win.width, win.height);
}

void HomePlaceholder::onEnterTransitionDidFinish() {
    LayerColor::onEnterTransitionDidFinish();
    log::info("HomePlaceholder", "%s", MESSAGE);
}
