// The rest of the engine's host on the device, called by the Java renderer (zk.engine.EngineRenderer)
// on its GL thread: the folders the game reads and writes, a frame, the pointers of a touch event, the
// back and menu keys, and the activity going to the background and coming back.
#include <jni.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Director.h"
#include "engine/core/GLView.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchInput.h"
#include "engine/nodes/GLFrameDrawer.h"
#include "engine/platform/FileUtils.h"
#include "shell/jni/JniShell.h"

using namespace engine;

namespace {

// The actions of the Java side's touch events (those of android.view.MotionEvent).
constexpr jint TOUCH_DOWN = 0;
constexpr jint TOUCH_UP = 1;
constexpr jint TOUCH_MOVE = 2;
constexpr jint TOUCH_CANCEL = 3;
// Its key codes (android.view.KeyEvent).
constexpr jint KEY_BACK = 4;
constexpr jint KEY_MENU = 82;

GLFrameDrawer& frameDrawer() {
    static GLFrameDrawer* s_drawer = new GLFrameDrawer();  // lives as long as the library
    return *s_drawer;
}

TouchInput* touchInput() {
    static TouchInput* s_touches = nullptr;  // lives as long as the library, as the director does
    Director& director = Director::getInstance();
    if (!s_touches && director.hasOpenGLView()) s_touches = new TouchInput(director.getTouchDispatcher());
    return s_touches;
}

}  // namespace

extern "C" {

/// Before the first surface: the folder the shell unpacked the resource tree into, and the folder
/// for the settings and the album (the application's private files).
JNIEXPORT void JNICALL Java_zk_engine_EngineRenderer_nativeSetPaths(JNIEnv* env, jclass, jstring resources,
                                                                    jstring writable) {
    std::string root = shell::JniShell::fromJava(env, resources);
    std::string data = shell::JniShell::fromJava(env, writable);
    FileUtils& files = FileUtils::getInstance();
    if (!root.empty()) files.setSearchPaths({root});
    if (!data.empty()) files.setWritablePath(data);
}

JNIEXPORT void JNICALL Java_zk_engine_EngineRenderer_nativeRender(JNIEnv*, jobject) {
    Director& director = Director::getInstance();
    if (!director.hasOpenGLView()) return;  // before the first surface
    director.setFrameDrawer(&frameDrawer());
    director.mainLoop();
}

/// One touch event: its action and, for each pointer it concerns, the pointer's id and where it is
/// in pixels of the surface (origin top left). Arrays of different lengths are cut to the shortest.
JNIEXPORT void JNICALL Java_zk_engine_EngineRenderer_nativeTouches(JNIEnv* env, jobject, jint action,
                                                                   jintArray ids, jfloatArray xs,
                                                                   jfloatArray ys) {
    TouchInput* touches = touchInput();
    GLView* view = Director::getInstance().getOpenGLView();
    if (!touches || !view || !ids || !xs || !ys) return;
    jsize count = env->GetArrayLength(ids);
    if (env->GetArrayLength(xs) < count) count = env->GetArrayLength(xs);
    if (env->GetArrayLength(ys) < count) count = env->GetArrayLength(ys);
    std::vector<jint> id(static_cast<size_t>(count));
    std::vector<jfloat> x(static_cast<size_t>(count)), y(static_cast<size_t>(count));
    env->GetIntArrayRegion(ids, 0, count, id.data());
    env->GetFloatArrayRegion(xs, 0, count, x.data());
    env->GetFloatArrayRegion(ys, 0, count, y.data());
    std::vector<TouchPoint> points;
    for (size_t i = 0; i < id.size(); ++i) {
        Vec2 pixel(x[i], y[i]);
        points.push_back({static_cast<long>(id[i]), view->convertDeviceToDesign(pixel), pixel});
    }
    if (action == TOUCH_DOWN) touches->begin(points);
    if (action == TOUCH_MOVE) touches->move(points);
    if (action == TOUCH_UP) touches->end(points);
    if (action == TOUCH_CANCEL) touches->cancel(points);
}

JNIEXPORT void JNICALL Java_zk_engine_EngineRenderer_nativeKey(JNIEnv*, jobject, jint keyCode) {
    if (!Director::getInstance().hasOpenGLView()) return;
    KeypadDispatcher& keys = Director::getInstance().getKeypadDispatcher();
    if (keyCode == KEY_BACK) keys.dispatchBack();
    if (keyCode == KEY_MENU) keys.dispatchMenu();
}

/// The activity has gone to the background: touches in progress are cancelled where they are.
JNIEXPORT void JNICALL Java_zk_engine_EngineRenderer_nativeOnPause(JNIEnv*, jobject) {
    if (TouchInput* touches = touchInput()) touches->cancelAll();
    if (Application* app = Application::getInstance()) app->enterBackground();
}

JNIEXPORT void JNICALL Java_zk_engine_EngineRenderer_nativeOnResume(JNIEnv*, jobject) {
    if (Application* app = Application::getInstance()) app->enterForeground();
}

}  // extern "C"
