#pragma once

#include "engine/core/Layer.h"
#include "framework/nodes/ZKBase.h"

/// The program's container: an engine layer with the ZKBase touch behaviour. Its look operations
/// (opacity, colour, fades, picture suffixes, loading, enabling) go to its ZKSprite and ZKLayer
/// children, and its content rectangle is the union of theirs, so a group of sprites can be faded,
/// clicked or dragged as one. It can clip its drawing to a rectangle.
class ZKLayer : public engine::Layer, public ZKBase {
public:
    static ZKLayer* create();
    bool init() override;

    /// Adds the child's node and refits the selection frame to the grown content.
    virtual void addChild2(ZKBase* child);
    virtual void addChild2(ZKBase* child, int zOrder);
    virtual void addChild2(ZKBase* child, int zOrder, int tag);

    // ---- Clipping by the scissor test
    /// In the layer's own space (it follows the layer) or in its parent's; turns clipping on.
    void setClipArea(const engine::Rect& rect, bool inParentSpace);
    const engine::Rect& getClipArea() const { return m_clipArea; }
    bool isClipAreaInParentSpace() const { return m_clipInParentSpace; }
    void setClipEnabled(bool enabled) { m_clipEnabled = enabled; }
    bool isClipAreaEnabled() const { return m_clipEnabled; }
    /// The clip rectangle in frame pixels as last drawn on screen; a capture reuses it.
    const engine::Rect& getScissorRect() const { return m_scissorRect; }

    // ---- ZKBase
    void addTouchDelegate() override;
    engine::Node* nodeInstance() override { return this; }
    /// Shows the layer and loads its children's pictures.
    void loadSpriteTexture(bool async) override;
    /// Hides the layer and unloads its children's pictures.
    void unloadSpriteTexture() override;
    engine::Size getContentScaleSize() override;
    /// The union of the ZKBase children's world rectangles; without any, the layer's own.
    engine::Rect getContentRectInWorld() override;
    engine::Rect getContentRectNotTransform() override;
    void setOpacity2(uint8_t opacity) override;
    void setColor2(const engine::Color3B& color) override;
    /// The first ZKBase child's; white without one.
    engine::Color3B getColor2() override;
    /// `depth` is how many levels of ZKLayer children may be shown (or hidden) too.
    void runActionFadeIn(float duration, float delay, bool show, int depth, bool stopActions) override;
    void runActionFadeOut(float duration, float delay, bool hide, int depth, bool stopActions) override;
    void runActionFadeTo(float duration, uint8_t opacity, float delay, bool stopActions) override;
    /// ZKBase children are always cloned; plain sprites only `withChildren`.
    ZKBase* clone(bool copyCallbacks, bool withChildren) override;
    void setEnabled(bool enabled, bool recursive = false) override;
    void loadSpriteTextureAddSuffix(const char* suffix, const char* fileName, bool async) override;
    void loadSpriteTextureRemoveSuffix(const char* suffix, bool async) override;

    // The ZKBase priority, not the engine layer's (all-touches delivery stays at 0).
    using ZKBase::getTouchPriority;
    using ZKBase::setTouchPriority;

    bool onTouchBegan(engine::Touch* touch) override { return touchBegan(touch); }
    void onTouchMoved(engine::Touch* touch) override { touchMoved(touch); }
    void onTouchEnded(engine::Touch* touch) override { touchEnded(touch); }
    void onTouchCancelled(engine::Touch* touch) override { touchCancelled(touch); }
    void onTouchesBegan(const std::vector<engine::Touch*>& touches) override { touchesBegan(touches); }
    void onTouchesMoved(const std::vector<engine::Touch*>& touches) override { touchesMoved(touches); }
    void onTouchesEnded(const std::vector<engine::Touch*>& touches) override { touchesEnded(touches); }
    void onTouchesCancelled(const std::vector<engine::Touch*>& touches) override {
        touchesCancelled(touches);
    }

    void onEnter() override;
    void onExit() override;
    void visit(engine::Renderer& renderer, const engine::AffineTransform& parentToWorld) override;

private:
    void stopActionsAndTimers();

    engine::Rect m_clipArea;
    bool m_clipInParentSpace = false;
    bool m_clipEnabled = false;
    engine::Rect m_scissorRect;
};
