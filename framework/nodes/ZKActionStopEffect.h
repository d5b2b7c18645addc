#pragma once

#include "engine/core/Action.h"

/// Stops a playing sound effect by the id that playEffect gave.
class ZKActionStopEffect : public engine::ActionInstant {
public:
    static ZKActionStopEffect* create(unsigned int soundId);
    unsigned int getSoundId() const { return m_soundId; }
    void update(float t) override;

private:
    explicit ZKActionStopEffect(unsigned int soundId) : m_soundId(soundId) {}
    unsigned int m_soundId;
};
