#pragma once

#include "framework/widgets/ZKScrollLayer.h"

/// A scroll list laid out in one row, scrolled along x; its content starts at the left.
class ZKHScrollLayer : public ZKScrollLayer {
public:
    static ZKHScrollLayer* create();

    bool isHScrollbox() override { return true; }
    /// The position that scrolls the content just past item `index`, not beyond the content's end.
    float getItemScrollPosition(int index) override;

protected:
    ZKHScrollLayer();
};
