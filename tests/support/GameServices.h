#pragma once

#include "app/services/Common.h"
#include "app/services/Globals.h"
#include "tests/support/FrameworkServices.h"

namespace testing_host {

/// Every game-wide service as at process start: the screen scale, the model and the snowman to show, Common's
/// memories of music and tips, and the framework's services.
inline void resetGameServices() {
    TO_SCALE_WIDTH = 1;
    TO_SCALE_HEIGHT = 1;
    g_modelNo = 1;
    g_modelToShow = nullptr;
    Common::s_bgMusicIndex = -1;
    Common::s_playingBgMusic.clear();
    Common::s_lastShowTipFileName.clear();
    resetFrameworkServices();
}

/// Resets the game-wide services when a scene fixture starts and again when it ends. List it as the
/// fixture's first base (or member), so that the reset comes before the rest is set up and after it
/// is taken down.
class GameServicesReset {
public:
    GameServicesReset() { resetGameServices(); }
    ~GameServicesReset() { resetGameServices(); }
    GameServicesReset(const GameServicesReset&) = delete;
    GameServicesReset& operator=(const GameServicesReset&) = delete;
};

}  // namespace testing_host
