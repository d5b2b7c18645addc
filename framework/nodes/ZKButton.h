#pragma once

#include <string>

#include "engine/base/Color.h"
#include "framework/nodes/ZKSprite.h"

namespace engine {
class LabelTTF;
class Sequence;
}  // namespace engine

/// What a click does besides calling back: nothing, the click sound with the scale bounce, or
/// (any other value) the sound alone.
enum clickEffectType : int {
    ZKClickEffectNone = 0,
    ZKClickEffectSoundAndScale = 1,
    ZKClickEffectSound = 2,
};

/// A sprite with an optional centred title, click feedback (a sound and a short scale bounce) and
/// an idle animation that draws the eye to it.
class ZKButton : public ZKSprite {
public:
    /// The tag of the bounce; a click while it runs is dropped.
    static constexpr int BOUNCE_TAG = 6387;
    /// The tag of the idle animation's action.
    static constexpr int IDLE_TAG = 6388;

    // ---- Factories (autoreleased; null when the initialisation fails)
    /// No picture.
    static ZKButton* create();
    static ZKButton* create(const char* file);

    ZKButton();
    ~ZKButton() override;

    // ---- Program-wide defaults, read when a button is constructed
    static void setClickEffectDefault(clickEffectType type);
    static clickEffectType getClickEffectDefault();
    /// Null: buttons made from now on play no sound.
    static void setClickButtonSoundName(const char* key);
    static const char* getClickButtonSoundName();

    // ---- Title: the label is made on the first of these calls, centred on the content size the
    // button has then, in "Arial" at size 20
    /// Null hides the label and keeps its text.
    void setTitle(const char* text);
    void setTitleFont(const char* fontName);
    void setTitleFontSize(float size);
    void setTitleColor(const engine::Color3B& color);
    /// Null before any title operation.
    engine::LabelTTF* getTitleControl() const { return m_title; }

    // ---- Click feedback and idle animation
    clickEffectType getClickEffectType() const { return m_clickEffectType; }
    void setClickEffectType(clickEffectType type) { m_clickEffectType = type; }
    /// The effect key played on click; null when none.
    const char* getClickSound() const { return m_hasClickSound ? m_clickSound.c_str() : nullptr; }
    void setClickSound(const char* key);
    /// 0 none, 1 a bounce every five seconds, 2 a breathing pulse. Takes effect when the button
    /// next enters the running scene.
    int getIdleAnimation() const { return m_idleAnimation; }
    void setIdleAnimation(int type) { m_idleAnimation = type; }
    /// Scales to 1.2, 1, 1.15, 1, 1.1 and 1, a tenth of a second each, tagged BOUNCE_TAG.
    void playEffectScale();

    void doEventClick(engine::Node* node, void* data) override;
    void onEnter() override;
    void onExit() override;

private:
    static engine::Sequence* bounce();
    engine::LabelTTF* titleLabel();

    engine::LabelTTF* m_title = nullptr;  // a child of the button
    clickEffectType m_clickEffectType;
    int m_idleAnimation = 0;
    std::string m_clickSound;
    bool m_hasClickSound;
};
