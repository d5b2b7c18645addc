#pragma once

#include "engine/base/Color.h"
#include "engine/core/Scene.h"

namespace engine {

class LayerColor;

/// A scene that leads from the running scene to a new one over a duration. The incoming scene
/// enters when the transition starts; the outgoing one exits (and is cleaned up) when it ends,
/// and then the incoming one hears that its entering transition has finished. Touches are not
/// dispatched meanwhile.
class TransitionScene : public Scene {
public:
    ~TransitionScene() override;

    Scene* getInScene() const { return m_inScene; }
    Scene* getOutScene() const { return m_outScene; }
    float getDuration() const { return m_duration; }

    void onEnter() override;
    void onExit() override;
    void onEnterTransitionDidFinish() override {}
    void cleanup() override;
    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    void update(float dt) override;

protected:
    bool initWithDuration(float duration, Scene* scene);
    /// Progress from 0 to 1, once a frame.
    virtual void progress(float t) = 0;
    void finish();

    Scene* m_inScene = nullptr;   // retained
    Scene* m_outScene = nullptr;  // retained
    float m_duration = 0;
    float m_elapsed = 0;
    bool m_showInScene = false;
    bool m_finished = false;
};

/// The outgoing scene fades into a colour during the first half, the incoming one out of it
/// during the second.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color = Color3B::black());
    ~TransitionFade() override;

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    LayerColor* getColorLayer() const { return m_colorLayer; }

protected:
    void progress(float t) override;

private:
    LayerColor* m_colorLayer = nullptr;  // retained, drawn over whichever scene is shown
};

}  // namespace engine
