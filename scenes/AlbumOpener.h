#pragma once

#include "engine/core/LayerColor.h"

namespace engine {
class Scene;
}
class ZKSprite;

/// Stands where a scene that keeps photos in the in-game album would be: a snowman on a winter sky
/// with a camera button, which stores a photo of it in the album (the snowman changes with each
/// photo), and an album button. It opens the album as soon as it is first shown, so that a host
/// started on it shows the album; the album's back button comes back here. What it does is logged
/// with the tag "album".
class AlbumOpener : public engine::LayerColor {
public:
    static constexpr int TAG_CAMERA = 109;
    static constexpr int TAG_ALBUM = 110;

    static engine::Scene* scene();
    static AlbumOpener* create();

    bool init() override;
    void onEnterTransitionDidFinish() override;

    /// The snowman's model (1 to 4) shown now; each photo moves on to the next.
    int getModel() const { return m_model; }
    int getPhotoCount() const { return m_photos; }

private:
    void onButtonClick(engine::Node* node, void* touch);
    void takePhoto();
    void showModel(int model);

    engine::LayerColor* m_stage = nullptr;  // what a photo shows; a child
    ZKSprite* m_snowman = nullptr;
    int m_model = 1;
    int m_photos = 0;
    bool m_opened = false;
};
