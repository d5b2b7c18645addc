#pragma once

#include "engine/core/Action.h"

/// Sets the z-order of the node running it.
class ZKActionSetZOrder : public engine::ActionInstant {
public:
    static ZKActionSetZOrder* create(int zOrder);
    int getZOrder() const { return m_zOrder; }
    void update(float t) override;

private:
    explicit ZKActionSetZOrder(int zOrder) : m_zOrder(zOrder) {}
    int m_zOrder;
};
