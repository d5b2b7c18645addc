/*
 * Fills the window with one plain colour and logs its message when the entering transition has
 * finished, not when the layer is built.
 */
#include "scenes/HomePlaceholder.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"

using namespace engine;

Scene* HomePlaceholder::scene() {
    Scene* scene = Scene::create();
    // When the layer cannot be built the caller still gets a scene, an empty one.
    if (HomePlaceholder* layer = HomePlaceholder::create()) scene->addChild(layer);
    return scene;
}

HomePlaceholder* HomePlaceholder::create() {
    return autoreleased(new HomePlaceholder(), [](HomePlaceholder* layer) { return layer->init(); });
}

bool HomePlaceholder::init() {
    Size win = Director::getInstance().getWinSize();
    return initWithColor(Color4B(168, 206, 236, 255), win.width, win.height);
}

void HomePlaceholder::onEnterTransitionDidFinish() {
    LayerColor::onEnterTransitionDidFinish();
    log::info("HomePlaceholder", "%s", MESSAGE);
}
