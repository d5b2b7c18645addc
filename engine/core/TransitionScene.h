#pragma once

#include "engine/base/Color.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Scene.h"

namespace engine {

class LayerColor;

/// A scene that leads from the running scene to a new one over a duration. The incoming scene
/// enters when the transition starts; the outgoing one exits (and is cleaned up) when it ends,
/// and then the incoming one hears that its entering transition has finished. Touches are not
/// dispatched meanwhile.
class TransitionScene : public Scene {
public:
    Scene* getInScene() const { return m_inScene.get(); }
    Scene* getOutScene() const { return m_outScene.get(); }
    /// The scene it takes down: the director sets the one running when the transition starts, which
    /// is not the one running when it was made if it waited for another transition to end.
    void setOutScene(Scene* scene) { m_outScene = scene; }
    float getDuration() const { return m_duration; }
    /// Whether the frames draw the incoming scene yet.
    bool isShowingInScene() const { return m_showInScene; }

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

    RefPtr<Scene> m_inScene;
    RefPtr<Scene> m_outScene;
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

    void visit(Renderer& renderer, const AffineTransform& parentToWorld) override;
    LayerColor* getColorLayer() const { return m_colorLayer.get(); }

protected:
    void progress(float t) override;

private:
    RefPtr<LayerColor> m_colorLayer;  // drawn over whichever scene is shown
};

}  // namespace engine
