#include "scenes/P006Placeholder.h"

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/LabelTTF.h"

using namespace engine;

Scene* P006Placeholder::scene() {
    Scene* scene = Scene::create();
    if (P006Placeholder* layer = P006Placeholder::create()) scene->addChild(layer);
    return scene;
}

P006Placeholder* P006Placeholder::create() {
    return autoreleased(new P006Placeholder(), [](P006Placeholder* layer) { return layer->init(); });
}

bool P006Placeholder::init() {
    const Size win = Director::getInstance().getWinSize();
    if (!initWithColor(Color4B(236, 244, 250, 255), win.width, win.height)) return false;
    // A missing font leaves the screen plain; the log line still says where the child is.
    if (LabelTTF* label = LabelTTF::create(MESSAGE, "Arial", 32)) {
        label->setColor(Color3B(60, 90, 130));
        label->setPosition(win.width * 0.5f, win.height * 0.5f);
        // A tall screen shows less of the design's width: the line still fits, with a margin.
        const float room = Director::getInstance().getVisibleSize().width * 0.9f;
        const float width = label->getContentSize().width;
        if (width > room) label->setScale(room / width);
        addChild(label);
    }
    return true;
}

void P006Placeholder::onEnterTransitionDidFinish() {
    LayerColor::onEnterTransitionDidFinish();
    log::info("P006Placeholder", "%s", MESSAGE);
}
