#pragma once

#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefaults.h"
#include "framework/utils/ZKUtils.h"
#include "shell/recording/RecordingShell.h"
#include "tests/support/FrameworkServices.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestHost.h"

namespace testing_host {

/// Everything the bridge and the sound manager touch, fresh for each test: the fixed-step host,
/// the recording shell (installed) and audio engine (installed), an empty user-defaults store in a
/// temporary writable folder, and the bridge bound to this thread as the GL thread.
class BridgeWorld {
public:
    explicit BridgeWorld(engine::Size frame = engine::Size(768, 1024)) : host(frame), shell(temp / "shell") {
        engine::FileUtils::getInstance().setWritablePath(temp / "writable");
        resetFrameworkServices();
        ZKUtils::setGLThread();
        m_previousAudio = engine::AudioEngine::setInstance(&audio);
        shell.install();
    }
    ~BridgeWorld() {
        shell.uninstall();
        engine::AudioEngine::setInstance(m_previousAudio);
        resetFrameworkServices();
        engine::FileUtils::getInstance().setWritablePath("");
    }
    BridgeWorld(const BridgeWorld&) = delete;
    BridgeWorld& operator=(const BridgeWorld&) = delete;

    engine::UserDefaults& store() { return engine::UserDefaults::getInstance(); }

    TempFolder temp{"frostbud-zk"};
    TestHost host;
    shell::RecordingShell shell;
    engine::RecordingAudioEngine audio;

private:
    engine::AudioEngine* m_previousAudio = nullptr;
};

}  // namespace testing_host
