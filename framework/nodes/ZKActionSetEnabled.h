#pragma once

#include "engine/core/Action.h"

/// Enables or disables the node running it (a ZKSprite or ZKLayer; other nodes are left alone).
class ZKActionSetEnabled : public engine::ActionInstant {
public:
    static ZKActionSetEnabled* create(bool enabled, bool recursive);
    void update(float t) override;

private:
    ZKActionSetEnabled(bool enabled, bool recursive) : m_enabled(enabled), m_recursive(recursive) {}
    bool m_enabled;
    bool m_recursive;
};
