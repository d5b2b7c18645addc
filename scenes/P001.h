/*
 * Declares the scene layer that builds the snowman, with its handlers grouped by stage. Handlers
 * that take a node and a data pointer have the shape of the framework's touch call-backs, while
 * those that take a node or nothing can end an action. Since no stage variable exists, the
 * handlers share progress through the members at the end: a stroke count, a count of pending
 * pieces and counted references to the nodes on the screen. The getters let outside code read that
 * state without changing the scene's references.
 */
#pragma once

#include <cstdint>
#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/RefPtr.h"
#include "scenes/SnowBase.h"

namespace engine {
// Here these types appear behind pointers, references and RefPtr, so their names are enough. A
// source file that calls into them needs their own headers.
class Node;
class ParticleSystem;
class Scene;
}  // namespace engine
class ZKLayer;
class ZKSprite;

/// The building scene: shovel the body in five strokes, rub the head, put it on, throw the sticks
/// and leaves into the can, rub the snowman smooth, then fade through white into the decoration
/// scene. Every stage is started by the call-back of the one before; there is no stage variable.
class P001 : public SnowBase {
public:
    static constexpr int HEAD_READY = 50;
    static constexpr int HEAD_RUBBING = 51;
    static constexpr int HEAD_DONE = 52;
    static constexpr int HEAD_LAYER_DRAGGABLE = 200;
    static constexpr int HEAD_LAYER_PLACED = 201;
    static constexpr int PIECE_ON_HEAD = 103;
    // These two are intptr_t, unlike the int constants around them. The type is as wide as a
    // pointer, so a value can travel through a void pointer and come back unchanged.
    static constexpr intptr_t PIECE_THROWABLE = 500;
    static constexpr intptr_t PIECE_FALLING = 501;
    static constexpr int HEAD_SPRITE_TAG = 100;

    static engine::Scene* scene();
    // Outside code gets its object here, because the constructor is protected and init() has to
    // run before the layer is of use.
    static P001* create();
    bool init() override;
    void onEnterTransitionDidFinish() override;

    // Stage 1
    void onShovelTouchAble(engine::Node* node, void* data);
    // The WillMoveTo handlers answer with a bool, unlike the other touch handlers, so each path
    // through them has to return a decision.
    bool onShovelWillMoveTo(engine::Node* node, void* data);
    void startPlayShovelAni(engine::Node* shovel);
    void onShoveStartSnowRemoval(engine::Node* shovel);
    void onSnowRemovalEnded(engine::Node* shovel);
    void creatSnowMan();
    void creatRemovalParticle();
    void onShoveRestorePosition(engine::Node* shovel);
    void onShoveRestoreCallBack(engine::Node* shovel);
    void setLeafAndBranchVisible();
    void startShovePromptAni(float delay);
    void stopShovePromptAni();
    void startGlovesPromptAni(float delay);
    void stopGlovesPromptAni();
    void onHandSpriteMoveEnd(engine::Node* node);

    // Stage 2
    void gotoMakeSnowHead();
    void creatHeadLayer(bool fadeInHands);
    void addHandPromptInHandLayer(const char* key, int zOrder, int tag);
    void beginStartSnowHeadAni();
    void onStartMakeSnowHead(bool shakeHead);
    void onHandMoveHighestEnded(engine::Node* node);
    void creatSnowParticle(engine::Node* node);
    bool onSnowHeadLayerWillMoveTo(engine::Node* node, void* data);
    void makeSnowHead();
    void onMakeSnowHeadOnceEnded();
    bool checkCompleteMakeHead();

    // Stage 3
    void gotoHeadIntoSnowBody();
    void setGlovesPromptAni();
    void onPlayGolovesPromptAni();
    void addBrachAndLeafInHead();
    ZKSprite* creatSpriteOnHeadLayer(const char* picture, const engine::Vec2& position, int zOrder,
                                     float scale);
    void onSnowHeadLayerTouchAble(engine::Node* node, void* data);
    bool onHeadLayerWillMove(engine::Node* node, void* data);
    void onSnowHeadLayerMoving(engine::Node* node, void* data);
    void onSnowHeadLayerTouchEnded(engine::Node* node, void* data);
    void onPlaySetHeadMoveBodyAni();

    // Stage 4
    void onMoveHeadToBodyEnded();
    void setAllBodyHandVisible();
    void onSetHeadToBodyMovePListEnded();
    void onStopHandAni();

    // Stage 5
    void creatTrash();
    void onTrashLayerMoveEnded();
    void onPlayHandAndTrashAni();
    void onPlayHandAndTrashAniTimer(float dt);
    void onSetHandTrashEnded(engine::Node* node);
    void onSnowmanDebrisTouchAble(engine::Node* node, void* data);
    void onSnowmanDebrisMoving(engine::Node* node, void* data);
    void onDebrisMoveTrashHighest(engine::Node* node);
    void onDebrisIntoTrash(engine::Node* node);
    void onDebrisIntoTrashEnded(engine::Node* node);
    void onSnowmanDebrisTouchEnded(engine::Node* node, void* data);
    void onStopHandAndTrashAni();
    void onTrashMoveBackEnded();

    // Stage 6
    void gotoMakeSnowManSmooth();
    bool onSmoothLayerWillMoveTo(engine::Node* node, void* data);
    void onSmoothLayerOnMoving(engine::Node* node, void* data);
    void onMakeSnowManSmooth(ZKSprite* head, const char* body, const char* smooth, int step, int floor);
    void goNextScence();

    /// The trash can's acceptance rectangle in the trash layer's own space.
    static engine::Rect trashAcceptRect() { return engine::Rect(-12, -6, 226, 423); }
    /// "snow/model<N>/<file>" of the chosen model.
    static std::string modelPicture(const char* file);

    // The getters return bare pointers whose references stay with the members. A caller that keeps
    // one while the scene may change needs a RefPtr of its own.
    int getStrokeCount() const { return m_strokeCount; }
    int getPendingPieces() const { return m_pendingPieces; }
    ZKSprite* getHeadSprite() const { return m_headSprite.get(); }
    ZKLayer* getHeadLayer() const { return m_headLayer.get(); }
    ZKLayer* getTrashLayer() const { return m_trashLayer.get(); }
    ZKLayer* getSmoothLayer() const { return m_smoothLayer.get(); }
    ZKSprite* getBackground() const { return m_background.get(); }

protected:
    // Protected rather than private, so a derived class can still construct its base part.
    P001() = default;

private:
    void panLayout(float dx, float backgroundX, float duration, engine::CallFn done);
    void setUpPiece(ZKSprite* piece, int priority, bool relativeMove);
    /// Puts the head back at its own depth once a piece taken from it is let go or in the can.
    void lowerHeadLayer(ZKSprite* piece);
    // A call-back without parameters cannot carry the bool, so this form fixes it to true and
    // passes it on.
    void onStartMakeSnowHeadShaking() { onStartMakeSnowHead(true); }

    // Each RefPtr holds a reference of its own, so a node taken out of its parent stays alive
    // until the member is cleared or the scene is destroyed.
    engine::RefPtr<ZKSprite> m_background;
    int m_strokeCount = 0;
    int64_t m_lastRubSoundTime = 0;
    engine::RefPtr<engine::ParticleSystem> m_snowParticle;
    engine::RefPtr<engine::ParticleSystem> m_removalParticle;
    engine::RefPtr<ZKSprite> m_gloves;
    engine::RefPtr<ZKSprite> m_shovel;
    engine::RefPtr<ZKSprite> m_leftHand;
    engine::RefPtr<ZKSprite> m_rightHand;
    engine::RefPtr<ZKSprite> m_headSprite;
    engine::RefPtr<ZKLayer> m_headLayer;
    int m_pendingPieces = 0;
    engine::RefPtr<ZKLayer> m_trashLayer;
    engine::Vec2 m_trashStart;
    engine::RefPtr<ZKLayer> m_smoothLayer;
};
