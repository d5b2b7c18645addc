/*
 * Sets up a scroll list that moves along y and computes where each item ends.
 */
#include "framework/widgets/ZKVScrollLayer.h"

#include <algorithm>

using namespace engine;

ZKVScrollLayer::ZKVScrollLayer() {
    setMoveX(false);
    setMoveY(true);
}

ZKVScrollLayer* ZKVScrollLayer::create() {
    return autoreleased(new ZKVScrollLayer(), [](ZKVScrollLayer* layer) { return layer->init(); });
}

float ZKVScrollLayer::getItemScrollPosition(int index) {
    float sum = 0;
    // Heights of 100 with spacing 10 give 220 for index 1, before the cap below.
    for (int i = 0; i <= index && i < getItemCount(); ++i) sum += getItem(i)->getHeight() + getItemSpacing();
    return std::min(sum, getMaxPosition());
}
