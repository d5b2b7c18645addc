#pragma once

#include "engine/base/Ref.h"

/// Owns the two delayed callbacks that open a period of use: 2 seconds after launch, and 2 seconds
/// after a return from a long absence. Each runs once per scheduling.
class SessionTimer : public engine::Ref {
public:
    void sessionStart();
    void sessionResume();
    /// More-games refresh, rating check, interstitial preload and the first-run interstitial rule.
    void onSessionStartTimer(float dt);
    /// More-games refresh and rating check only.
    void onSessionResumeTimer(float dt);
    /// Drops whatever is still scheduled.
    void cancel();

    static constexpr float DELAY = 2.0f;
};
