/*
 * Sizes a scene to the director's window at init; the ignored anchor leaves its lower-left corner
 * at its position.
 */
#include "engine/core/Scene.h"

#include "engine/core/Director.h"

namespace engine {

Scene* Scene::create() {
    return autoreleased(new Scene(), [](Scene* scene) { return scene->init(); });
}

bool Scene::init() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Vec2(0.5f, 0.5f));
    setContentSize(Director::getInstance().getWinSize());
    return true;
}

}  // namespace engine
