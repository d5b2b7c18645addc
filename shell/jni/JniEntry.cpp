// The library's JNI entry: the load hook and the renderer's surface-created call.
#include <jni.h>

#include "app/LibraryEntry.h"
#include "shell/jni/JniShell.h"

#ifdef __ANDROID__
#include <android/log.h>

#include "engine/base/Log.h"

namespace {

/// Log lines go to the device's log; the priorities are numbered alike.
class DeviceLog : public engine::LogSink {
public:
    void write(engine::LogPriority priority, const std::string& tag, const std::string& text) override {
        __android_log_write(static_cast<int>(priority), tag.c_str(), text.c_str());
    }
};

}  // namespace
#endif

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
#ifdef __ANDROID__
    static DeviceLog s_deviceLog;
    engine::log::setSink(&s_deviceLog);
#endif
    shell::JniShell& shell = shell::JniShell::getInstance();
    shell.attach(vm);
    return static_cast<jint>(LibraryEntry::onLoad(&shell));
}

/// Called by the engine's Java renderer each time its GL surface has been created.
JNIEXPORT void JNICALL Java_zk_engine_EngineRenderer_nativeInit(JNIEnv*, jobject, jint width, jint height) {
    LibraryEntry::rendererInit(static_cast<int>(width), static_cast<int>(height));
}

}  // extern "C"
