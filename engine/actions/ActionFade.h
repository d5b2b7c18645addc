#pragma once

#include <cstdint>

#include "engine/core/Action.h"

namespace engine {

/// Opacity 255·t from 0, whatever the opacity at start.
class FadeIn : public ActionInterval {
public:
    static FadeIn* create(float duration);
    void update(float t) override;

protected:
    explicit FadeIn(float duration) : ActionInterval(duration) {}
};

/// Opacity 255·(1 − t) from 255, whatever the opacity at start.
class FadeOut : public ActionInterval {
public:
    static FadeOut* create(float duration);
    void update(float t) override;

protected:
    explicit FadeOut(float duration) : ActionInterval(duration) {}
};

/// From the opacity at start to a given one.
class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float duration, uint8_t opacity);
    void startWithTarget(Node* target) override;
    void update(float t) override;

protected:
    FadeTo(float duration, uint8_t opacity) : ActionInterval(duration), m_to(opacity) {}
    uint8_t m_to, m_from = 255;
};

}  // namespace engine
