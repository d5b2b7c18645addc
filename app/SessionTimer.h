#pragma once

#include <vector>

#include "engine/base/RefPtr.h"

/// Owns the delayed callbacks that open a period of use: 2 seconds after launch, and 2 seconds
/// after each return from a long absence. Each runs once per scheduling; a return that comes while
/// an earlier one's callback still waits gets a callback of its own.
class SessionTimer : public engine::Ref {
public:
    SessionTimer();
    ~SessionTimer() override;  // finishes the settings write it started

    void sessionStart();
    void sessionResume();
    /// More-games refresh, rating check, interstitial preload and the first-run interstitial rule.
    void onSessionStartTimer(float dt);
    /// More-games refresh and rating check only.
    void onSessionResumeTimer(float dt);
    /// Drops whatever is still scheduled.
    void cancel();

    static constexpr float DELAY = 2.0f;

private:
    // The scheduler keeps one timer per target and function, so each pending resume has a target
    // of its own.
    class ResumeRequest;
    void runResume(ResumeRequest* request, float dt);

    std::vector<engine::RefPtr<ResumeRequest>> m_resumes;
    bool m_flushing = false;  // a settings write was started and may still be going on
};
