#pragma once

#include <cstdint>

#include "app/SessionTimer.h"
#include "engine/core/Application.h"

/// The object the engine calls at launch and around background phases. One lives from the first
/// renderer initialisation to the end of the process; its end shuts the audio engine down.
class AppDelegate : public engine::Application {
public:
    AppDelegate();
    ~AppDelegate() override;

    bool applicationDidFinishLaunching() override;
    void applicationDidEnterBackground() override;
    void applicationWillEnterForeground() override;

    static constexpr float DESIGN_WIDTH = 768;
    static constexpr float DESIGN_HEIGHT = 1024;
    /// A return after at least this long away opens a new period of use.
    static constexpr int64_t SESSION_RESUME_MS = 30000;

private:
    int64_t m_backgroundTime;  // ZKUtils::millisecond() when the application last went away
    SessionTimer m_timer;
};
