#pragma once

#include "scenes/ShowBackground.h"

namespace engine {
class Node;
}

/// The third show background: a snowy garden with a tree that shakes its snow off when tapped, a
/// snowball rolling across again and again, and snow falling in front of the snowman.
class Garden : public ShowBackground {
public:
    static Garden* create();
    bool init() override;

    void initTreeSnow();
    void onTreeClick(engine::Node* node, void* data);
    void initSnow();
    void initSnowBall();

private:
    Garden() = default;
};
