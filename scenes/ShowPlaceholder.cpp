#include "scenes/ShowPlaceholder.h"

#include "app/services/Common.h"
#include "app/services/Globals.h"
#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/core/TransitionScene.h"
#include "framework/nodes/ZKLayer.h"
#include "scenes/P006.h"

using namespace engine;

Scene* ShowPlaceholder::scene() {
    Scene* scene = Scene::create();
    if (ShowPlaceholder* layer = ShowPlaceholder::create()) scene->addChild(layer);
    return scene;
}

ShowPlaceholder* ShowPlaceholder::create() {
    return autoreleased(new ShowPlaceholder(), [](ShowPlaceholder* layer) { return layer->init(); });
}

ShowPlaceholder::~ShowPlaceholder() {
    // Borrowed from this screen by the global: it must not outlive it there.
    if (g_modelToShow && g_modelToShow->getParent() == this) g_modelToShow = nullptr;
}

bool ShowPlaceholder::init() {
    const Size win = Director::getInstance().getWinSize();
    if (!initWithColor(Color4B(196, 222, 242, 255), win.width, win.height)) return false;
    // The snowman stands where the decoration scene left it, taking over the reference it was
    // handed with, as the show scene will.
    if (ZKLayer* model = g_modelToShow) {
        if (model->getParent()) model->removeFromParent(false);
        addChild(model, 40);
        model->release();
    }
    ZKLayer* back = ZKLayer::create();
    back->setCustomizeTouchRect(Rect(0, 0, win.width, win.height), false);
    back->setTouchPriority(-128);
    back->setSwallowTouches(true);
    back->noClickMoveEffect();
    back->setOnClick(this, zkFn(&ShowPlaceholder::onBackClick));
    addChild(back, 100);
    return true;
}

void ShowPlaceholder::onEnterTransitionDidFinish() {
    LayerColor::onEnterTransitionDidFinish();
    log::info("ShowPlaceholder", "%s", MESSAGE);
}

void ShowPlaceholder::onBackClick(Node*, void*) {
    if (m_leaving) return;
    Scene* next = nullptr;
    ZKLayer* model = g_modelToShow && g_modelToShow->getParent() == this ? g_modelToShow : nullptr;
    if (model) {
        // Out with a reference of its own, which the decoration scene gives back as it adopts it.
        model->retain();
        model->removeFromParent(false);
    }
    next = P006::scene();
    if (!next) {
        if (model) {
            addChild(model, 40);
            model->release();
        }
        return;
    }
    m_leaving = true;
    Director::getInstance().replaceScene(TransitionFade::create(0.5f, next));
    Common::playBgMusic(2);
}
