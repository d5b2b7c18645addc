#pragma once

#include <string>
#include <vector>

#include "engine/base/RefPtr.h"
#include "engine/core/Layer.h"

namespace engine {
class Node;
class Scene;
class Touch;
}  // namespace engine
class PVModalDialog;
class PVToolbar;
class ZKLayer;
class ZKLayerPList;
class ZKSkeletonAnimation;
class ZKSprite;
class ZKSpritePList;

/// The home screen: a winter landscape from its layout with drifting clouds, two lights, a swaying
/// plant and a tree that shakes when tapped; a bird on a branch that can be hit with a snowball; the
/// four snowman models, one of which starts the building scene; the information panel and the music
/// button. On the first home screen of a session a large play button covers the models until it is
/// pressed.
class Welcome : public engine::Layer {
public:
    static constexpr const char* LAYOUT = "welcome/welcome_android.plist";
    static constexpr const char* INFO_PANEL = "infoDialog/dialog.plist";
    static constexpr const char* BIRD_SKELETON = "welcome/bird/bird.json";
    static constexpr const char* BIRD_ATLAS = "welcome/bird/bird.atlas";
    static constexpr int BIRD_TAG = 80;
    static constexpr int TITLE_TAG = 20;
    static constexpr int TAG_INFO = 126;
    static constexpr int TAG_MUSIC = 3102;
    static constexpr int TAG_BACK = 3103;
    static constexpr float HIT_AREA_WIDTH = 118;
    static constexpr float HIT_AREA_HEIGHT = 75;
    static constexpr float HIT_AREA_DROP = 56;  // from the top of "birdPos" down to the area's bottom

    /// The info panel's buttons, by their tags (their places in its layout).
    enum InfoButton { INFO_CLOSE = 0, INFO_LIKE_US = 1, INFO_CONTACT_US = 2, INFO_RATE = 3 };
    enum BirdState { BIRD_WAITING = 0, BIRD_ENTERING = 1, BIRD_IDLE = 2, BIRD_HIT = 3 };

    /// The home scene, the one way every scene of the game goes home; null when its layout or
    /// its bird cannot be loaded.
    static engine::Scene* scene();
    static Welcome* create();
    ~Welcome() override;
    bool init() override;

    /// Whether the next home screen shows the play button: true when the process starts, false once
    /// it has been pressed. Setting it back to true starts a new session's first visit.
    static bool isPlayButtonPending() { return s_playButtonPending; }
    static void setPlayButtonPending(bool pending) { s_playButtonPending = pending; }
    /// Every picture the next home screen shows as it comes in: those of its layout and of the
    /// information panel (read from their files), the bird's page, the buttons and the snow bank.
    static std::vector<std::string> picturesShownFirst();

    void onButtonClick(engine::Ref* sender);
    void onInfoDialogClick(engine::Node* button, void* touch);
    void showMoreGameButton();

    /// A skeleton of the bird kind: skin "bird", slots in setup pose, hidden until it first plays.
    /// Added to the bird holder; null when its files cannot be read.
    ZKSkeletonAnimation* createSkeleton(const char* json, const char* atlas, int tag, const char* animation,
                                        bool loop, float scale, const engine::Vec2& position);
    ZKSkeletonAnimation* getSkeletonByTag(int tag) const;
    void playSkeletonAnimation(int tag, const char* name, bool loop);

    void onClickBegin(engine::Node* node, void* touch);
    void onModelClick(engine::Node* node, void* touch);
    void onModelInNextScene();
    void onTreeClick(engine::Node* node, void* touch);
    void onSkeletonLayerClick(engine::Node* node, void* touch);
    void onSnowballLanded(engine::Node* snowball);

    void update(float dt) override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;

    /// The bird's hit area in the skeleton layer's space.
    engine::Rect getBirdHitArea() const;
    int getBirdState() const { return m_birdState; }
    ZKLayerPList* getLayout() const { return m_layout; }
    ZKLayer* getSkeletonLayer() const { return m_skeletonLayer; }
    ZKSprite* getPlayButton() const { return m_playButton; }
    PVToolbar* getToolbar() const { return m_toolbar; }
    PVModalDialog* getInfoDialog() const { return m_infoDialog; }
    ZKSpritePList* getInfoPanel() const { return m_infoPanel; }

protected:
    Welcome() = default;

private:
    void initToolbar();
    void initInfoDialog();
    void initAmbientAnimations();
    void initTree();
    void initPlayButton();
    void showPlayButton();

    static bool s_playButtonPending;

    // Children of this layer or of the layout: their parents hold them.
    ZKLayerPList* m_layout = nullptr;
    ZKLayer* m_skeletonLayer = nullptr;
    engine::Node* m_birdHolder = nullptr;
    ZKSprite* m_playButton = nullptr;
    PVToolbar* m_toolbar = nullptr;
    PVModalDialog* m_infoDialog = nullptr;
    ZKSpritePList* m_infoPanel = nullptr;
    int m_birdState = BIRD_WAITING;
    bool m_modelChosen = false;
};
