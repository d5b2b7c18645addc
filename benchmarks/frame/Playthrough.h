#pragma once

#include <functional>
#include <string>

namespace bench {

/// What happens around each frame of a playthrough: `before` right before the director's main loop,
/// `after` right after it returns (the frame submitted, not necessarily drawn).
struct FrameHooks {
    std::function<void()> before;
    std::function<void()> after;
};

/// Starts the game on a headless frame of width × height pixels, goes to the building scene with
/// the first snowman model and plays the touch script through it, one frame every 1/60 s of a manual
/// clock, as the headless runner does (shots are not written). False, with a message on stderr, when
/// the context, the scene or the script fails.
bool playBuildingScene(int width, int height, const std::string& script, const FrameHooks& hooks);

/// The building scene's scripted playthrough.
std::string buildingSceneScript();

}  // namespace bench
