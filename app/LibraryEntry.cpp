#include "app/LibraryEntry.h"

#include "app/AppDelegate.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/platform/FileUtils.h"
#include "engine/platform/NotificationCenter.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureCache.h"
#include "framework/utils/ZKShell.h"
#include "framework/utils/ZKUtils.h"

using namespace engine;

namespace {
AppDelegate* s_delegate = nullptr;
std::unique_ptr<GLView> s_sharedView;
}  // namespace

int LibraryEntry::onLoad(ZKShell* shell) {
    FileUtils::getInstance().setApplicationName(APPLICATION_NAME);
    if (shell) ZKShell::setInstance(shell);
    return LOAD_HOOK_VERSION;
}

void LibraryEntry::rendererInit(int width, int height) {
    ZKUtils::setGLThread();
    Director& director = Director::getInstance();
    if (!director.hasOpenGLView()) {
        s_sharedView = std::make_unique<GLView>();
        s_sharedView->setFrameSize(static_cast<float>(width), static_cast<float>(height));
        // One delegate for the whole process, however often the surface comes back.
        if (!s_delegate) s_delegate = new AppDelegate();
        s_delegate->run();
        if (s_sharedView) director.setOpenGLView(std::move(s_sharedView));  // it had launched already
    } else {
        // The GL context was lost: everything the engine made in the old one is gone. Buffers, the
        // state cache and the shader programs first, then the textures; observers of the
        // notification may draw, so the view is set again after them.
        Renderer& renderer = Renderer::getInstance();
        renderer.recreateGLObjects();
        TextureCache::getInstance().reloadAllTextures();
        NotificationCenter::getInstance().postNotification(NotificationCenter::FOREGROUND);
        renderer.setView(renderer.getView().viewport, renderer.getView().design);
    }
    ZKUtils::callaction_void(14, "");
}

void LibraryEntry::shutdown() {
    delete s_delegate;
    s_delegate = nullptr;
    s_sharedView.reset();
}

AppDelegate* LibraryEntry::getDelegate() { return s_delegate; }

std::unique_ptr<GLView> LibraryEntry::takeSharedView() { return std::move(s_sharedView); }
