#pragma once

#include "engine/core/Action.h"

/// Sets the user tag of the node running it (a ZKSprite or ZKLayer; other nodes are left alone).
class ZKActionSetUserTag : public engine::ActionInstant {
public:
    static ZKActionSetUserTag* create(float tag);
    void update(float t) override;

private:
    explicit ZKActionSetUserTag(float tag) : m_userTag(tag) {}
    float m_userTag;
};
