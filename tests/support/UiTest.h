#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/RecordingAudioEngine.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/UserDefaults.h"
#include "framework/utils/ZKUtils.h"
#include "shell/recording/RecordingShell.h"
#include "tests/support/FrameworkServices.h"
#include "tests/support/PictureTest.h"

namespace testing_host {

/// The owner of a toolbar, a menu or a preview: writes down every item it is handed.
class ClickLog : public engine::Ref {
public:
    std::vector<engine::Ref*> senders;
    void onClick(engine::Ref* sender) { senders.push_back(sender); }
    std::vector<int> tags() const {
        std::vector<int> out;
        for (engine::Ref* sender : senders) {
            auto* node = dynamic_cast<engine::Node*>(sender);
            out.push_back(node ? node->getTag() : -1);
        }
        return out;
    }
};

/// A running scene with real textures: the test's own pictures first, then the game's generated
/// resource tree; the recording shell and audio engine installed, the bridge started on this thread,
/// and an empty user-defaults store.
class UiTest : public PictureTest {
protected:
    explicit UiTest(engine::Size frame = engine::Size(768, 1024))
        : PictureTest(frame), shell(folder() + "/shell-output") {
        engine::FileUtils& files = engine::FileUtils::getInstance();
        files.setSearchPaths({folder(), std::string(FROSTBUD_BINARY_DIR) + "/resources"});
        files.setWritablePath(folder() + "/writable");
        resetFrameworkServices();
        ZKUtils::setGLThread();
        m_previousAudio = engine::AudioEngine::setInstance(&audio);
        shell.install();
        ZKUtils::start();
        shell.clear();
    }
    ~UiTest() override {
        shell.uninstall();
        engine::AudioEngine::setInstance(m_previousAudio);
        resetFrameworkServices();
        engine::FileUtils::getInstance().setWritablePath("");
    }

    engine::RefPtr<ClickLog> clicks{adoptLog(new ClickLog())};
    shell::RecordingShell shell;
    engine::RecordingAudioEngine audio;

    /// The files of the effects played, in order.
    std::vector<std::string> effectsPlayed() const {
        const std::string prefix = "playEffect ";
        std::vector<std::string> files;
        for (const std::string& call : audio.calls())
            if (call.rfind(prefix, 0) == 0)
                files.push_back(call.substr(prefix.size(), call.find(' ', prefix.size()) - prefix.size()));
        return files;
    }

private:
    static ClickLog* adoptLog(ClickLog* log) {
        log->autorelease();
        return log;
    }
    engine::AudioEngine* m_previousAudio = nullptr;
};

}  // namespace testing_host
