#pragma once

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefaults.h"
#include "framework/utils/ZKUtils.h"
#include "shell/recording/RecordingShell.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestHost.h"

namespace zkutils_test {

/// A fresh temporary folder for the test, removed with everything in it.
class TempFolder : public testing_host::TempFolder {
public:
    TempFolder() : testing_host::TempFolder("frostbud-zk") {}
};

/// Everything the bridge and the sound manager touch, fresh for each test: the fixed-step host,
/// the recording shell (installed) and audio engine (installed), an empty user-defaults store in a
/// temporary writable folder, and the bridge bound to this thread as the GL thread.
class BridgeWorld {
public:
    explicit BridgeWorld(engine::Size frame = engine::Size(768, 1024)) : host(frame), shell(temp / "shell") {
        engine::FileUtils::getInstance().setWritablePath(temp / "writable");
        engine::UserDefaults::destroyInstance();
        ZKUtils::resetState();
        ZKUtils::setGLThread();
        m_previousAudio = engine::AudioEngine::setInstance(&audio);
        shell.install();
    }
    ~BridgeWorld() {
        shell.uninstall();
        ZKUtils::resetState();
        engine::AudioEngine::setInstance(m_previousAudio);
        engine::UserDefaults::destroyInstance();
        engine::FileUtils::getInstance().setWritablePath("");
    }
    BridgeWorld(const BridgeWorld&) = delete;
    BridgeWorld& operator=(const BridgeWorld&) = delete;

    engine::UserDefaults& store() { return engine::UserDefaults::getInstance(); }

    TempFolder temp;
    testing_host::TestHost host;
    shell::RecordingShell shell;
    engine::RecordingAudioEngine audio;

private:
    engine::AudioEngine* m_previousAudio = nullptr;
};

}  // namespace zkutils_test
