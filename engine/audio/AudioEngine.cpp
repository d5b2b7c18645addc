/*
 * Keeps the process-wide audio back-end in one pointer, where null stands for a recording engine
 * built on first use.
 */
#include "engine/audio/AudioEngine.h"

#include "engine/audio/RecordingAudioEngine.h"

namespace engine {
namespace {

AudioEngine* builtIn() {
    static RecordingAudioEngine recording;
    return &recording;
}

AudioEngine* s_installed = nullptr;

}  // namespace

AudioEngine* AudioEngine::getInstance() { return s_installed ? s_installed : builtIn(); }

AudioEngine* AudioEngine::setInstance(AudioEngine* engine) {
    AudioEngine* previous = s_installed;
    // Storing the built-in engine as null makes a later call return null for it.
    s_installed = engine == builtIn() ? nullptr : engine;
    return previous;
}

}  // namespace engine
