#pragma once

#include "scenes/ShowBackground.h"

/// The second show background: a snowy street at night, two street lamps flickering, each at its own
/// pace, and snow falling in front of the snowman.
class Street : public ShowBackground {
public:
    static Street* create();
    bool init() override;

    void initLight();
    void initSnow();

private:
    Street() = default;
};
