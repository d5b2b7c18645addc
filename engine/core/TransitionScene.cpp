/*
 * Plays a timed change between two scenes, itself acting as the running scene meanwhile. onEnter
 * starts the incoming scene and the per-frame update, which turns elapsed time into a progress of
 * 0 to 1 and calls finish at 1. m_finished decides who takes the incoming scene down: onExit and
 * cleanup pass on to it only while the flag is unset.
 */
#include "engine/core/TransitionScene.h"

#include <algorithm>

#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/input/TouchDispatcher.h"

namespace engine {

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
    if (!scene || !Scene::init()) return false;
    m_duration = std::max(0.0f, duration);
    m_inScene = scene;
    m_outScene = Director::getInstance().getRunningScene();
    return true;
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    Director::getInstance().getTouchDispatcher().setDispatchEnabled(false);
    if (m_outScene) m_outScene->onExitTransitionDidStart();
    m_inScene->onEnter();
    // Sets the starting look before the first update; a subclass must have whatever progress uses
    // ready by now.
    progress(0);
    scheduleUpdate();
}

void TransitionScene::update(float dt) {
    if (m_finished) return;
    m_elapsed += dt;
    // A zero duration gives 1 at once, so the first update finishes the transition.
    float t = m_duration > 0 ? std::min(1.0f, m_elapsed / m_duration) : 1.0f;
    progress(t);
    if (t >= 1) finish();
}

void TransitionScene::finish() {
    // Set before onExit and cleanup below, which would otherwise take down the incoming scene as
    // well.
    m_finished = true;
    if (m_outScene) {
        m_outScene->onExit();
        m_outScene->cleanup();
    }
    onExit();
    cleanup();
    Director::getInstance().getTouchDispatcher().setDispatchEnabled(true);
    Director::getInstance().finishTransition(this);
}

void TransitionScene::onExit() {
    Scene::onExit();
    if (!m_finished) {
        // Taken down before its end (the application ended): the incoming scene goes too.
        Director::getInstance().getTouchDispatcher().setDispatchEnabled(true);
        m_inScene->onExit();
        if (m_outScene) m_outScene->onExit();
    }
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (!m_finished) m_inScene->cleanup();
}

void TransitionScene::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // Without an outgoing scene the incoming one is drawn from the start.
    Scene* shown = m_showInScene || !m_outScene ? m_inScene.get() : m_outScene.get();
    shown->visit(renderer, parentToWorld);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    return autoreleased(new TransitionFade(), [&](TransitionFade* t) {
        if (!t->initWithDuration(duration, scene)) return false;
        t->m_colorLayer = LayerColor::create(Color4B(color.r, color.g, color.b, 0));
        return true;
    });
}

void TransitionFade::progress(float t) {
    m_showInScene = t >= 0.5f;
    // Opacity rises to full at the midpoint and falls again: t = 0.25 and t = 0.75 both give 0.5,
    // stored as 128. The scenes swap at t = 0.5, when the layer is opaque and hides the change.
    float alpha = t < 0.5f ? t * 2 : (1 - t) * 2;
    m_colorLayer->setOpacity(static_cast<uint8_t>(std::clamp(alpha, 0.0f, 1.0f) * 255 + 0.5f));
}

void TransitionFade::visit(Renderer& renderer, const AffineTransform& parentToWorld) {
    // The scene goes first so that the colour layer covers it.
    TransitionScene::visit(renderer, parentToWorld);
    m_colorLayer->visit(renderer, parentToWorld);
}

}  // namespace engine
