/*
 * Holds the table of worn categories, builds the resource path of a numbered picture, and reads a
 * model's five wearing points from its layout.
 */
#include "WornLayout.h"

#include <cstdio>

#include "framework/layouts/ZKLayerPList.h"

const std::vector<WornCategory>& wornCategories() {
    // The order matters: the tests pick hand, cloth and hat by the indices 1, 2 and 3.
    static const std::vector<WornCategory> all = {
        {"scarf", 18, 360, 260}, {"hand", 13, 250, 249}, {"cloth", 19, 380, 360}, {"hat", 19, 300, 240}};
    return all;
}

std::string wornPicture(const char* category, int number, bool thumb) {
    // Room for the longest int: 11 characters, ".png" and the closing zero make 16.
    char name[16];
    std::snprintf(name, sizeof name, "%03d.png", number);
    return std::string("snow/P006/") + category + "/" + category + (thumb ? "Thumb/" : "/") + name;
}

ModelPoints loadModelPoints(int model) {
    ModelPoints points;
    const std::string file = "snow/model" + std::to_string(model) + "/model.plist";
    ZKLayerPList* layout = ZKLayerPList::create(file.c_str(), false);
    if (!layout) return points;
    const std::pair<const char*, engine::Vec2*> keys[] = {{"hat", &points.hat},
                                                          {"scarf", &points.scarf},
                                                          {"colth", &points.colth},
                                                          {"hand_left", &points.handLeft},
                                                          {"hand_right", &points.handRight}};
    // Holds until a key is missing; the remaining points are still read after that, and the
    // missing one keeps its default value.
    points.loaded = true;
    for (const auto& key : keys) {
        engine::Node* node = layout->getSubNodeByKey(key.first);
        if (node)
            *key.second = node->getPosition();
        else
            points.loaded = false;
    }
    return points;
}
