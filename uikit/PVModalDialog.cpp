/*
 * Puts a content node into a layer that covers the window with a black mask. On show and close, a
 * scheduled timer fades the mask, actions on the panel's node animate it, and after a close a
 * delayed action hides the dialog. The content's enabled flag is the showing state, set by show
 * and cleared by close, while the dialog stays visible until the closing is over. That gap is why
 * show tests visibility, but close and the back key test the enabled flag.
 */
#include "uikit/PVModalDialog.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionComposite.h"
#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstants.h"
#include "engine/actions/ActionTransform.h"
#include "engine/actions/DelayTime.h"
#include "engine/core/Director.h"
#include "engine/core/LayerColor.h"
#include "engine/input/Touch.h"
#include "framework/nodes/ZKActionRemove.h"

using namespace engine;

namespace {

// Deep enough for any panel: the zoom close fades every picture of it.
constexpr int FADE_DEPTH = 1000;

}  // namespace

PVModalDialog* PVModalDialog::create(ZKBase* content) {
    return autoreleased(new PVModalDialog(),
                        [content](PVModalDialog* dialog) { return dialog->init(content); });
}

PVModalDialog::~PVModalDialog() = default;

bool PVModalDialog::init(ZKBase* content) {
    // Checked once here: the other methods use m_content and its node without a null test.
    if (!content || !content->nodeInstance()) return false;
    if (!ZKLayer::init()) return false;
    m_content = content;

    setClickAble(true);
    noClickMoveEffect();
    setSwallowTouches(true);
    setTouchPriority(DIALOG_TOUCH_PRIORITY);
    setVisible(false);
    // The back key is offered to the owner while the dialog shows.
    setKeypadEnabled(true);

    content->setClickAble(true);
    content->noClickMoveEffect();
    content->setSwallowTouches(true);
    content->setTouchPriority(CONTENT_TOUCH_PRIORITY);
    // The saved scale is the size the panel rests at; the show animations work from it, not from
    // the current scale.
    content->saveCurrentScale();
    content->setEnabled(false);

    m_mask = LayerColor::create(Color4B(0, 0, 0, 0));
    if (!m_mask) return false;
    addChild(m_mask);
    addChild(content->nodeInstance());
    return true;
}

bool PVModalDialog::isShowing() const { return m_content->isEnabled(); }

void PVModalDialog::setOnClickOutside(Ref* target, ZKNodeDataFn handler) { setOnClick(target, handler); }

void PVModalDialog::show(PVModalDialogAnimationType type) { show(static_cast<int>(type)); }

void PVModalDialog::show(int type) {
    if (isVisible()) return;
    m_animationType = type;
    Node* panel = m_content->nodeInstance();
    panel->setVisible(false);
    // The show animations change only scale and visibility, so the opacity lost in a zoom close
    // has to be restored here.
    if (m_fadedOnClose) {
        m_content->setOpacity2(255);
        m_fadedOnClose = false;
    }
    m_content->setEnabled(true);
    setVisible(true);
    coverWindowWithMask();
    stopFadeTimer();
    schedule(scheduleFn(&PVModalDialog::fadeInMaskLayerTimer), MASK_FADE_INTERVAL);
    doShowAnimation(type);
}

void PVModalDialog::coverWindowWithMask() {
    const Size win = Director::getInstance().getWinSize();
    // In the dialog's space, which is the mask's parent's: the mask itself is never scaled.
    const Rect cover = worldToNodeTransform().apply(Rect(0, 0, win.width, win.height));
    m_mask->setContentSize(cover.size);
    m_mask->setPosition(cover.origin);
    // Any window rectangle is taken by the dialog itself, wherever its parent puts it.
    setCustomizeTouchRect(Rect(0, 0, win.width, win.height), false);
}

void PVModalDialog::doShowAnimation(int type) {
    Node* panel = m_content->nodeInstance();
    const float s = m_content->getSavedScale();
    panel->stopAllActions();
    // Pop with a saved scale of 0.8 starts at 0.4, swells to 0.96, dips to 0.64 and settles at
    // 0.8, in 0.4 s.
    panel->setScale(s * 0.5f);
    if (type == PVModalDialogAnimationTypeZoom) {
        panel->runAction(Sequence::create({Show::create(), easeBackOut(ScaleTo::create(0.5f, s))}));
    } else if (type == PVModalDialogAnimationTypePop) {
        panel->runAction(Sequence::create({Show::create(), ScaleTo::create(0.2f, s * 1.2f),
                                           ScaleTo::create(0.1f, s * 0.8f), ScaleTo::create(0.1f, s)}));
    }
}

void PVModalDialog::close(bool remove) {
    // Repeated calls end here, so a running close keeps its timing and its choice of removal.
    if (!m_content->isEnabled()) return;
    m_content->setEnabled(false);
    stopAllActions();
    runAction(Sequence::create({DelayTime::create(0.6f), Hide::create()}));
    if (remove) runAction(Sequence::create({DelayTime::create(0.7f), ZKActionRemove::create()}));
    stopFadeTimer();
    schedule(scheduleFn(&PVModalDialog::fadeOutMaskLayerTimer), MASK_FADE_INTERVAL);
    doCloseAnimation(m_animationType);
}

// Either animation has to end before close hides the dialog at 0.6 s: zoom takes 0.5 s, pop 0.2 +
// 0.2 = 0.4 s.
void PVModalDialog::doCloseAnimation(int type) {
    Node* panel = m_content->nodeInstance();
    const float s = m_content->getSavedScale();
    panel->stopAllActions();
    if (type == PVModalDialogAnimationTypeZoom) {
        m_content->runActionFadeOut(0.5f, 0, false, FADE_DEPTH, false);
        m_fadedOnClose = true;
        panel->runAction(Sequence::create({easeBackIn(ScaleTo::create(0.5f, 0.5f)), Hide::create()}));
    } else if (type == PVModalDialogAnimationTypePop) {
        panel->runAction(Sequence::create(
            {ScaleTo::create(0.2f, s * 1.3f), ScaleTo::create(0.2f, s * 0.1f), Hide::create()}));
    }
}

// Drops both fades, so that a close during the fade in does not leave two timers pulling at the
// mask's opacity.
void PVModalDialog::stopFadeTimer() {
    unschedule(scheduleFn(&PVModalDialog::fadeInMaskLayerTimer));
    unschedule(scheduleFn(&PVModalDialog::fadeOutMaskLayerTimer));
}

// At 300 per second the way from 0 to 150 takes half a second; a step of 0.1 s adds 30. The limit
// is tested on the float, before the cast to uint8_t could overflow.
void PVModalDialog::fadeInMaskLayerTimer(float dt) {
    const float opacity = static_cast<float>(m_mask->getOpacity()) + dt * MASK_FADE_PER_SECOND;
    if (opacity >= MASK_OPACITY) {
        m_mask->setOpacity(MASK_OPACITY);
        stopFadeTimer();
        return;
    }
    m_mask->setOpacity(static_cast<uint8_t>(opacity));
}

// Starts from the opacity reached so far, so an early close does not jump. Zero is tested before
// the cast, since a negative float has no uint8_t value.
void PVModalDialog::fadeOutMaskLayerTimer(float dt) {
    const float opacity = static_cast<float>(m_mask->getOpacity()) - dt * MASK_FADE_PER_SECOND;
    if (opacity <= 0) {
        m_mask->setOpacity(0);
        stopFadeTimer();
        return;
    }
    m_mask->setOpacity(static_cast<uint8_t>(opacity));
}

// While the panel is hidden, touches inside its rectangle are handled like those outside it.
bool PVModalDialog::touchBegan(Touch* touch) {
    if (!touch || !isVisible() || !isEnabled()) return false;
    Node* panel = m_content->nodeInstance();
    if (panel->isVisible() && m_content->containsTouchLocation(touch)) return false;
    return ZKLayer::touchBegan(touch);
}

// Ignored during the 0.6 s of closing, when the dialog is still visible.
void PVModalDialog::keyBackClicked() {
    if (!isShowing()) return;
    doEventClick(this, nullptr);
}
