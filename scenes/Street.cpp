/*
 * Loads the layout first and then adds the model, the lamps and the snow, since the lamps and the
 * snow take their places from nodes of that layout.
 */
#include "scenes/Street.h"

#include <string>

#include "framework/nodes/ZKSpriteAni.h"

using namespace engine;

Street* Street::create() {
    return autoreleased(new Street(), [](Street* layer) { return layer->init(); });
}

bool Street::init() {
    if (!initWithLayout("show/street/street.plist")) return false;
    initModel();
    initLight();
    initSnow();
    return true;
}

void Street::initLight() {
    const struct {
        const char* key;
        float delay;
    } lights[] = {{"light1", 0.75f}, {"light2", 0.9f}};
    // A lamp without its place or first picture is skipped. For "light1" the frames come from
    // show/street/light1/, and the lamp takes its place's depth among the layout's children.
    for (const auto& light : lights) {
        Node* place = getLayout()->getSubNodeByKey(light.key);
        const std::string folder = std::string("show/street/") + light.key + "/";
        ZKSpriteAni* lamp = place ? ZKSpriteAni::create((folder + "1.png").c_str()) : nullptr;
        if (!lamp) continue;
        lamp->initAni(folder.c_str(), 2, light.delay, 1, true, 1, 1);
        lamp->setPosition(place->getPosition());
        getLayout()->addChild(lamp, place->getZOrder());
        lamp->playAni(true, true, false);
    }
}

void Street::initSnow() {
    // The snow's source is shifted right and down from the mark.
    if (Node* at = getLayout()->getSubNodeByKey("snow")) addSnow(at->getPosition() + Vec2(100, -200));
}
