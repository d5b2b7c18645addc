#pragma once

#include "framework/widgets/ZKScrollLayer.h"

/// A scroll list laid out in one column from the top, scrolled along y.
class ZKVScrollLayer : public ZKScrollLayer {
public:
    static ZKVScrollLayer* create();

    bool isHScrollbox() override { return false; }
    /// The position that scrolls the content just past item `index`, not beyond the content's end.
    float getItemScrollPosition(int index) override;

protected:
    ZKVScrollLayer();
};
