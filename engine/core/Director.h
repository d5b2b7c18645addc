#pragma once

#include <memory>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"

namespace engine {

class ActionManager;
class GLView;
class KeypadDispatcher;
class Node;
class Scene;
class Scheduler;
class TouchDispatcher;
class TransitionScene;

/// Draws the running scene at the end of a frame; the host installs one when it has a GL context.
class FrameDrawer {
public:
    virtual ~FrameDrawer() = default;
    virtual void drawFrame(Node* scene) = 0;
};

/// Runs the frame loop: GL-thread tasks, the scheduler (actions first), the pending scene
/// change, drawing, and the end-of-frame release of autoreleased objects. Scene changes asked
/// for during a frame take effect at the next one. GL thread only.
class Director {
public:
    static Director& getInstance();

    Scheduler* getScheduler() const { return m_scheduler.get(); }
    ActionManager* getActionManager() const { return m_actionManager.get(); }
    TouchDispatcher& getTouchDispatcher() const { return *m_touchDispatcher; }
    KeypadDispatcher& getKeypadDispatcher() const { return *m_keypadDispatcher; }

    // The view
    bool hasOpenGLView() const { return m_view != nullptr; }
    GLView* getOpenGLView() const { return m_view.get(); }
    void setOpenGLView(std::unique_ptr<GLView> view);
    /// The design size: the same on every device.
    Size getWinSize() const;
    Size getVisibleSize() const;
    Vec2 getVisibleOrigin() const;
    void setFrameDrawer(FrameDrawer* drawer) { m_frameDrawer = drawer; }
    FrameDrawer* getFrameDrawer() const { return m_frameDrawer; }

    // Scenes
    void runWithScene(Scene* scene);
    /// While a transition runs, the replacement waits for its end; the latest request wins.
    void replaceScene(Scene* scene);
    void pushScene(Scene* scene);
    void popScene();  // ends the application when only one scene is left
    Scene* getRunningScene() const { return m_runningScene.get(); }
    bool isSendCleanupToScene() const { return m_sendCleanupToScene; }

    // Time
    void pause();   // the scheduler and actions stop advancing; frames are still drawn
    void resume();  // the next frame's delta is 0
    bool isPaused() const { return m_paused; }
    void stopAnimation();   // no frames at all
    void startAnimation();  // the next frame's delta is 0
    bool isAnimating() const { return m_animating; }
    double getAnimationInterval() const { return m_animationInterval; }
    void setAnimationInterval(double seconds) { m_animationInterval = seconds; }
    float getDeltaTime() const { return m_deltaTime; }
    unsigned getTotalFrames() const { return m_totalFrames; }

    /// Asks the loop to end: the next frame takes the scenes down and `isEnded` turns true.
    void end() { m_purgeRequested = true; }
    bool isEnded() const { return m_ended; }

    /// One frame, timed by the engine clock.
    void mainLoop();

    /// Called by a finishing transition: its incoming scene becomes the running one at once.
    void finishTransition(TransitionScene* transition);

    /// Takes every scene down and forgets all timers, actions, touch and keypad registrations,
    /// so that a host (or a test) can start over.
    void reset();

private:
    Director();
    ~Director();
    void setNextScene();
    void purge();
    void scheduleActionManager();

    std::unique_ptr<Scheduler> m_scheduler;
    RefPtr<ActionManager> m_actionManager;
    std::unique_ptr<TouchDispatcher> m_touchDispatcher;
    std::unique_ptr<KeypadDispatcher> m_keypadDispatcher;
    std::unique_ptr<GLView> m_view;
    FrameDrawer* m_frameDrawer = nullptr;

    std::vector<RefPtr<Scene>> m_sceneStack;
    RefPtr<Scene> m_runningScene;
    RefPtr<Scene> m_nextScene;
    RefPtr<Scene> m_afterTransition;  // a replacement asked for during a transition
    bool m_sendCleanupToScene = true;

    bool m_paused = false;
    bool m_animating = true;
    bool m_nextDeltaTimeZero = true;
    double m_lastTime = 0;
    float m_deltaTime = 0;
    double m_animationInterval = 1.0 / 60;
    unsigned m_totalFrames = 0;
    bool m_purgeRequested = false;
    bool m_ended = false;
};

}  // namespace engine
