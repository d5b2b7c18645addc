#pragma once

#include <memory>

#include "engine/core/GLView.h"

class AppDelegate;
class ZKShell;

/// The entry of the native library, reached from the application shell's glue: the load hook and
/// the renderer initialisation. Everything here runs on the GL thread.
class LibraryEntry {
public:
    /// The interface version the load hook reports (JNI 1.4).
    static constexpr int LOAD_HOOK_VERSION = 0x00010004;

    /// Names the game's own folders (FileUtils' default writable folder).
    static constexpr const char* APPLICATION_NAME = "frostbud";

    /// The library has been loaded by a shell: it becomes the bridge's transport, and the game
    /// names itself.
    static int onLoad(ZKShell* shell);
    /// Each time the GL surface has been created, with its size in pixels. The first time it makes
    /// the view and the application delegate and launches; after a lost context it rebuilds the
    /// engine's GL objects and textures. Both send action 14.
    static void rendererInit(int width, int height);
    /// The end of the process: the delegate goes, taking the audio engine down with it.
    static void shutdown();

    static AppDelegate* getDelegate();
    /// The view made by the first renderer initialisation, until the launch gives it to the director.
    static std::unique_ptr<engine::GLView> takeSharedView();
};
