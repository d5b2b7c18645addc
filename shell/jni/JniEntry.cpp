// The library's JNI entry: the load hook and the renderer's surface-created call.
#include <jni.h>

#include "app/LibraryEntry.h"
#include "shell/jni/JniShell.h"

extern "C" {

JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void*) {
    shell::JniShell& shell = shell::JniShell::getInstance();
    shell.attach(vm);
    return static_cast<jint>(LibraryEntry::onLoad(&shell));
}

/// Called by the engine's Java renderer each time its GL surface has been created.
JNIEXPORT void JNICALL Java_zk_engine_EngineRenderer_nativeInit(JNIEnv*, jobject, jint width, jint height) {
    LibraryEntry::rendererInit(static_cast<int>(width), static_cast<int>(height));
}

}  // extern "C"
