/*
 * Fixes scrolling to the x axis and turns an item index into a layer position.
 */
#include "framework/widgets/ZKHScrollLayer.h"

#include <algorithm>

using namespace engine;

ZKHScrollLayer::ZKHScrollLayer() {
    setMoveX(true);
    setMoveY(false);
}

ZKHScrollLayer* ZKHScrollLayer::create() {
    return autoreleased(new ZKHScrollLayer(), [](ZKHScrollLayer* layer) { return layer->init(); });
}

float ZKHScrollLayer::getItemScrollPosition(int index) {
    float sum = 0;
    // With widths of 100 and spacing 10, index 1 gives -220, limited by getMinPosition.
    for (int i = 0; i <= index && i < getItemCount(); ++i) sum += getItem(i)->getWidth() + getItemSpacing();
    return std::max(-sum, getMinPosition());
}
