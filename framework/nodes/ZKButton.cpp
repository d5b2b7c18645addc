/*
 * Adds click feedback, an on-demand title and a looping idle animation to a sprite. A new button
 * copies the program-wide effect and sound defaults in its constructor, so changing them later
 * affects only buttons made afterwards. A click goes through doEventClick, which may drop it, play
 * the sound and start the bounce before the sprite base handles it. The idle loop is built on
 * scene entry from the stored type and stopped on exit, with its own tag to keep it apart from the
 * click bounce.
 */
#include "framework/nodes/ZKButton.h"

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionTransform.h"
#include "engine/actions/DelayTime.h"
#include "engine/nodes/LabelTTF.h"
#include "framework/utils/ZKUtils.h"

using namespace engine;

namespace {

clickEffectType s_clickEffectDefault = ZKClickEffectNone;

// Held as a copy: callers may pass a string they free afterwards.
struct SoundDefault {
    bool set = true;
    std::string key = "button";
};
// Allocated on first use and not destroyed, so it can be read at any point of program start or
// shutdown.
SoundDefault& soundDefault() {
    static SoundDefault* s_default = new SoundDefault();
    return *s_default;
}

constexpr float BOUNCE_STEP = 0.1f;
constexpr float IDLE_BOUNCE_PAUSE = 5.0f;
constexpr float BREATH_SCALE = 0.8f;
constexpr float BREATH_HALF = 1.0f;

}  // namespace

ZKButton* ZKButton::create() {
    return autoreleased(new ZKButton(), [](ZKButton* b) { return b->init(); });
}

ZKButton* ZKButton::create(const char* file) {
    if (!file) return nullptr;
    return autoreleased(new ZKButton(), [file](ZKButton* b) { return b->initWithFile(file); });
}

ZKButton::ZKButton()
    : m_clickEffectType(s_clickEffectDefault),
      m_clickSound(soundDefault().key),
      m_hasClickSound(soundDefault().set) {}

ZKButton::~ZKButton() = default;

// ---- defaults

void ZKButton::setClickEffectDefault(clickEffectType type) { s_clickEffectDefault = type; }

clickEffectType ZKButton::getClickEffectDefault() { return s_clickEffectDefault; }

void ZKButton::setClickButtonSoundName(const char* key) {
    // The flag keeps null, meaning no sound, distinct from an empty key.
    soundDefault().set = key != nullptr;
    soundDefault().key = key ? key : "";
}

const char* ZKButton::getClickButtonSoundName() {
    // The pointer leads into the shared string, so the next setClickButtonSoundName call may
    // invalidate it.
    return soundDefault().set ? soundDefault().key.c_str() : nullptr;
}

// ---- title

LabelTTF* ZKButton::titleLabel() {
    if (m_title) return m_title;
    m_title = LabelTTF::create("", "Arial", 20);
    if (!m_title) return nullptr;
    m_title->setAnchorPoint(Vec2(0.5f, 0.5f));
    const Size& size = getContentSize();
    m_title->setPosition(Vec2(size.width / 2, size.height / 2));
    // Stays hidden until setTitle supplies text, so font, size and colour can be set first.
    m_title->setVisible(false);
    addChild(m_title);
    return m_title;
}

void ZKButton::setTitle(const char* text) {
    LabelTTF* label = titleLabel();
    if (!label) return;
    if (!text) {
        label->setVisible(false);
        return;
    }
    label->setString(text);
    label->setVisible(true);
}

void ZKButton::setTitleFont(const char* fontName) {
    LabelTTF* label = titleLabel();
    if (label && fontName) label->setFontName(fontName);
}

void ZKButton::setTitleFontSize(float size) {
    if (LabelTTF* label = titleLabel()) label->setFontSize(size);
}

void ZKButton::setTitleColor(const Color3B& color) {
    if (LabelTTF* label = titleLabel()) label->setColor(color);
}

// ---- click feedback

void ZKButton::setClickSound(const char* key) {
    m_hasClickSound = key != nullptr;
    m_clickSound = key ? key : "";
}

Sequence* ZKButton::bounce() {
    // Six steps of 0.1 s make 0.6 s. The scales are absolute, so the button ends at 1 whatever
    // scale it had before.
    return Sequence::create({ScaleTo::create(BOUNCE_STEP, 1.2f), ScaleTo::create(BOUNCE_STEP, 1.0f),
                             ScaleTo::create(BOUNCE_STEP, 1.15f), ScaleTo::create(BOUNCE_STEP, 1.0f),
                             ScaleTo::create(BOUNCE_STEP, 1.1f), ScaleTo::create(BOUNCE_STEP, 1.0f)});
}

void ZKButton::playEffectScale() {
    Sequence* action = bounce();
    action->setTag(BOUNCE_TAG);
    runAction(action);
}

void ZKButton::doEventClick(Node* node, void* data) {
    // With ZKClickEffectNone the bounce test is skipped too, so taps then reach the base even
    // during a bounce started by playEffectScale.
    if (m_clickEffectType != ZKClickEffectNone) {
        // A tap during the bounce is no click at all: the child is tapping the moving button.
        if (getActionByTag(BOUNCE_TAG)) return;
        if (m_hasClickSound) ZKUtils::playEffect(m_clickSound.c_str(), false);
        if (m_clickEffectType == ZKClickEffectSoundAndScale) playEffectScale();
    }
    ZKSprite::doEventClick(node, data);
}

// ---- scene membership

void ZKButton::onEnter() {
    ZKSprite::onEnter();
    Action* idle = nullptr;
    if (m_idleAnimation == 1) {
        // One round lasts 5.6 s: the 5 s pause, then the 0.6 s bounce.
        idle = RepeatForever::create(Sequence::create({DelayTime::create(IDLE_BOUNCE_PAUSE), bounce()}));
    } else if (m_idleAnimation == 2) {
        idle = RepeatForever::create(Sequence::create(
            {ScaleTo::create(BREATH_HALF, BREATH_SCALE), ScaleTo::create(BREATH_HALF, 1.0f)}));
    }
    if (!idle) return;
    // The tag goes on the endless outer action. The bounce inside it carries no BOUNCE_TAG, so an
    // idle bounce does not block clicks.
    idle->setTag(IDLE_TAG);
    runAction(idle);
}

void ZKButton::onExit() {
    // Paused actions would resume on the next entry beside the fresh idle animation.
    stopActionByTag(IDLE_TAG);
    ZKSprite::onExit();
}
