#pragma once

#include "engine/base/Geometry.h"
#include "framework/nodes/ZKLayer.h"

class EyeSprite;
class ZKSprite;

/// The snowman layer: holds the body and what is attached to it, counts the worn eyes, noses and
/// mouths (at most five of each: the callers check the limit before adding), and makes every eye
/// blink at the same moment every six seconds, from its construction on.
class LayerExpand : public ZKLayer {
public:
    static constexpr int MAX_PER_KIND = 5;
    static constexpr float EYE_BLINK_INTERVAL = 6;
    /// User tags: a worn eye blinks; one on its way out carries the other and no longer does.
    static constexpr int EYE_TAG = 102;
    static constexpr int EYE_LEAVING_TAG = 200;

    static LayerExpand* create();
    LayerExpand();
    ~LayerExpand() override;

    /// Wears `eye` at `position` (a point of this layer) with `zOrder`, mirrored when `dragged` is,
    /// hidden behind its blink animation, and fades `dragged` away. With five eyes worn already
    /// the eye is not added and `dragged` falls off the bottom instead. The flag is not used.
    void addEyeSpriteIntoLayer(EyeSprite* eye, ZKSprite* dragged, const engine::Vec2& position, bool,
                               int zOrder);

    // ---- Blinking
    void playAllEyeAni();
    void onPlayEyeAniTimer(float dt);
    /// Starts the six seconds afresh.
    void startPlayEyeAni();
    void stopPlayEyeAni();

    // ---- Counts; removing never goes below 0
    void addMouseNum() { ++m_mouthCount; }
    int getMouseNum() const { return m_mouthCount; }
    void removeMouse() { lower(m_mouthCount); }
    void addNoseNum() { ++m_noseCount; }
    int getNoseNum() const { return m_noseCount; }
    void removeNose() { lower(m_noseCount); }
    int getEyeNum() const { return m_eyeCount; }
    /// Only lowers the eye count; the eye itself is the caller's.
    void removeEyeSpriteFromLayerVector(EyeSprite* eye);
    void resetSpriteNum();

private:
    static void lower(int& count) {
        if (count > 0) --count;
    }

    int m_eyeCount = 0;
    int m_mouthCount = 0;
    int m_noseCount = 0;
};
