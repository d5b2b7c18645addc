#pragma once

#include "engine/base/Ref.h"
#include "framework/nodes/ZKLayer.h"

namespace engine {
class LayerColor;
}  // namespace engine

/// How a dialog's panel comes in and goes away. With any other value only the mask fades and the
/// panel stays hidden.
enum PVModalDialogAnimationType {
    PVModalDialogAnimationTypePop = 1,   // bounces up and settles; shrinks away after a short swell
    PVModalDialogAnimationTypeZoom = 2,  // grows from half size with overshoot; fades and shrinks
};

/// Makes an interactive node (usually a panel from a layout file) modal: a fading black mask over
/// the whole window behind it, the panel animated in and out, and every touch outside the panel
/// taken, so nothing underneath reacts; a click there goes to the click-outside callback, and so
/// does the back key while the dialog is showing.
class PVModalDialog : public ZKLayer {
public:
    static constexpr int DIALOG_TOUCH_PRIORITY = -99999;
    static constexpr int CONTENT_TOUCH_PRIORITY = -127;
    static constexpr uint8_t MASK_OPACITY = 150;
    static constexpr float MASK_FADE_PER_SECOND = 300;
    static constexpr float MASK_FADE_INTERVAL = 0.01f;

    /// The content is required: without one there is no dialog.
    static PVModalDialog* create(ZKBase* content);
    ~PVModalDialog() override;
    virtual bool init(ZKBase* content);

    virtual void show(PVModalDialogAnimationType type);
    virtual void show(int type);
    /// With `remove`, the dialog leaves its parent 0.7 s later; it hides after 0.6 s either way.
    virtual void close(bool remove);
    /// From show until close starts.
    bool isShowing() const;

    void setOnClickOutside(engine::Ref* target, ZKNodeDataFn handler);

    void stopFadeTimer();
    void fadeInMaskLayerTimer(float dt);
    void fadeOutMaskLayerTimer(float dt);

    ZKBase* getContent() const { return m_content; }
    engine::LayerColor* getMask() const { return m_mask; }
    int getAnimationType() const { return m_animationType; }

    /// Leaves touches on the panel to the panel and the nodes above it.
    bool touchBegan(engine::Touch* touch) override;
    void keyBackClicked() override;

protected:
    PVModalDialog() = default;
    virtual void doShowAnimation(int type);
    virtual void doCloseAnimation(int type);

private:
    using ZKLayer::init;
    void coverWindowWithMask();

    ZKBase* m_content = nullptr;           // its node is a child: the dialog holds it
    engine::LayerColor* m_mask = nullptr;  // a child
    int m_animationType = 0;
    bool m_fadedOnClose = false;  // a zoom close leaves the panel transparent
};
