/*
 * Owns the scene stack, the scheduler and the input dispatchers, and drives them one frame at a
 * time. Scene requests change the stack at once but only record the next scene; the frame loop
 * makes the switch between the scheduler's update and drawing. A running transition holds back
 * replacements until it reports its end. Ending is deferred as well: a flag makes the next frame
 * take the scenes down instead of running.
 */
#include "engine/core/Director.h"

#include <algorithm>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Log.h"
#include "engine/core/ActionManager.h"
#include "engine/core/GLView.h"
#include "engine/core/Scene.h"
#include "engine/core/Scheduler.h"
#include "engine/core/TransitionScene.h"
#include "engine/input/KeypadDispatcher.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/platform/TaskQueue.h"
#include "engine/render/TextureCache.h"

namespace engine {

Director& Director::getInstance() {
    // Lives to the end of the process, like every engine singleton.
    static Director* director = new Director();
    return *director;
}

Director::Director()
    : m_scheduler(std::make_unique<Scheduler>()),
      m_actionManager(RefPtr<ActionManager>::adopt(new ActionManager())),
      m_touchDispatcher(std::make_unique<TouchDispatcher>()),
      m_keypadDispatcher(std::make_unique<KeypadDispatcher>()) {
    scheduleActionManager();
}

Director::~Director() = default;

// Needed again after every unscheduleAll, which drops this callback too; without it no action
// would advance.
void Director::scheduleActionManager() {
    m_scheduler->scheduleUpdate(scheduleFn(&ActionManager::update), m_actionManager.get(),
                                Scheduler::PRIORITY_SYSTEM, false);
}

void Director::setOpenGLView(std::unique_ptr<GLView> view) { m_view = std::move(view); }

Size Director::getWinSize() const { return m_view ? m_view->getDesignResolutionSize() : Size(768, 1024); }
Size Director::getVisibleSize() const { return m_view ? m_view->getVisibleSize() : getWinSize(); }
Vec2 Director::getVisibleOrigin() const { return m_view ? m_view->getVisibleOrigin() : Vec2(); }

// ---- scenes

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (m_runningScene || !m_sceneStack.empty()) {
        log::warn("Director", "runWithScene: a scene is already running; replacing it");
        replaceScene(scene);
        return;
    }
    pushScene(scene);
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    if (m_sceneStack.empty()) {
        pushScene(scene);
        return;
    }
    // Held apart from m_nextScene, so the transition can finish first; finishTransition then asks
    // for the replacement again.
    if (dynamic_cast<TransitionScene*>(m_runningScene.get())) {
        m_afterTransition = scene;
        return;
    }
    m_sceneStack.back() = scene;
    m_sendCleanupToScene = true;
    m_nextScene = scene;
}

void Director::pushScene(Scene* scene) {
    if (!scene) return;
    m_sceneStack.emplace_back(scene);
    // The covered scene stays on the stack and may come back, so it exits without cleanup.
    m_sendCleanupToScene = false;
    m_nextScene = scene;
}

void Director::popScene() {
    if (m_sceneStack.size() <= 1) {
        end();
        return;
    }
    m_sceneStack.pop_back();
    m_sendCleanupToScene = true;
    m_nextScene = m_sceneStack.back();
}

void Director::setNextScene() {
    // Taken out first, so a scene change asked for by the callbacks below stays pending for the
    // next frame.
    RefPtr<Scene> next = std::move(m_nextScene);
    Scene* entering = next.get();
    bool nextIsTransition = dynamic_cast<TransitionScene*>(entering) != nullptr;
    // Still the running scene while it exits; let go of once the next one has entered.
    RefPtr<Scene> previous = m_runningScene;
    // A transition keeps the outgoing scene running and takes it down when it ends.
    if (previous && !nextIsTransition) {
        previous->onExitTransitionDidStart();
        previous->onExit();
        if (m_sendCleanupToScene) previous->cleanup();
    }
    if (nextIsTransition) static_cast<TransitionScene*>(entering)->setOutScene(previous.get());
    m_runningScene = std::move(next);
    entering->onEnter();
    entering->onEnterTransitionDidFinish();
}

void Director::finishTransition(TransitionScene* transition) {
    // Ignores a transition that is no longer the running scene.
    if (transition != m_runningScene.get()) return;
    Scene* in = transition->getInScene();
    // The transition is mid-callback: the frame's pool keeps it to the end of the frame.
    transition->retain();
    transition->autorelease();
    // The stack must not keep the finished transition, or a later pop would return to it. If
    // another scene is on top by now, the stack is left as it is.
    if (!m_sceneStack.empty() && m_sceneStack.back() == transition) m_sceneStack.back() = in;
    m_runningScene = in;
    in->onEnterTransitionDidFinish();
    // The transition is no longer running, so this time the request is queued and not held again.
    if (m_afterTransition) {
        RefPtr<Scene> after = std::move(m_afterTransition);
        replaceScene(after.get());
    }
}

// ---- time

void Director::pause() { m_paused = true; }

void Director::resume() {
    if (!m_paused) return;
    m_paused = false;
    m_nextDeltaTimeZero = true;
}

void Director::stopAnimation() { m_animating = false; }

void Director::startAnimation() {
    m_animating = true;
    // No frame updated m_lastTime while stopped: after 30 seconds the first delta would otherwise
    // be 30.
    m_nextDeltaTimeZero = true;
}

void Director::mainLoop() {
    // Checked before the animation flag, so end() works even while frames are stopped.
    if (m_purgeRequested) {
        purge();
        return;
    }
    if (!m_animating || m_ended) return;
    double now = Clock::current().seconds();
    if (m_nextDeltaTimeZero) {
        m_deltaTime = 0;
        m_nextDeltaTimeZero = false;
    } else {
        // A clock that steps back, say from 10.5 to 10.0, gives 0 and not a negative delta.
        m_deltaTime = static_cast<float>(std::max(0.0, now - m_lastTime));
    }
    m_lastTime = now;

    // Tasks and texture completions run before the scheduler, so the same frame sees their
    // results. They run while paused too.
    TaskQueue::getInstance().drain();
    TextureCache::getInstance().dispatchCompletions();
    if (!m_paused) m_scheduler->update(m_deltaTime);
    // A change requested during the update above is made here, so the new scene is already the one
    // drawn.
    if (m_nextScene) setNextScene();
    if (m_frameDrawer && m_runningScene) m_frameDrawer->drawFrame(m_runningScene.get());
    ++m_totalFrames;
    // Last, so that autoreleased objects outlive everything that used them in this frame.
    AutoreleasePool::getInstance().drain();
}

void Director::purge() {
    m_purgeRequested = false;
    // The scene is still the running one during its exit callbacks; the references are dropped
    // afterwards. A pending scene has not entered, so it gets no callbacks.
    if (m_runningScene) {
        m_runningScene->onExitTransitionDidStart();
        m_runningScene->onExit();
        m_runningScene->cleanup();
    }
    m_runningScene.reset();
    m_nextScene.reset();
    m_afterTransition.reset();
    m_sceneStack.clear();
    AutoreleasePool::getInstance().drain();
    m_ended = true;
}

void Director::reset() {
    purge();
    // purge() has just set this, and mainLoop would return at once if it stayed.
    m_ended = false;
    m_paused = false;
    m_animating = true;
    m_nextDeltaTimeZero = true;
    m_totalFrames = 0;
    m_sendCleanupToScene = true;
    m_touchDispatcher->removeAllDelegates();
    m_touchDispatcher->setDispatchEnabled(true);
    m_keypadDispatcher->removeAllDelegates();
    TaskQueue::getInstance().clear();
    m_actionManager->removeAllActions();
    m_scheduler->unscheduleAll();
    scheduleActionManager();
    // Releases what was autoreleased after the drain in purge(), such as by stopping actions.
    AutoreleasePool::getInstance().drain();
}

}  // namespace engine
