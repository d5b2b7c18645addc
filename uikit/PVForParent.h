#pragma once

#include <string>

#include "engine/core/Layer.h"
#include "framework/utils/ZKUtils.h"

namespace engine {
class Node;
}  // namespace engine

class PVModalDialog;
class ZKSpriteAni;
class ZKSpritePList;

/// The parent gate: a modal panel asking a grown-up to tap the bird 2, 3 or 4 times, each tap within
/// two seconds of the one before, and then to wait. Exactly that count calls the owner back and takes
/// the gate away; a tap too many, a pause or the close button closes it without the call. One gate
/// is open at a time in the whole program.
class PVForParent : public engine::Layer {
public:
    static constexpr const char* LAYOUT_FILE = "forParent/dialog.plist";
    static constexpr const char* COUNT_PREFIX = "forParent/";  // + the count in three digits + ".png"
    static constexpr const char* BIRD_PREFIX = "forParent/bird";
    static constexpr int BIRD_FRAMES = 4;
    static constexpr float BIRD_FRAME_SECONDS = 0.2f;
    /// The layout's sub-nodes carry their index as tag.
    static constexpr int CLOSE_TAG = 1;
    static constexpr int BIRD_TAG = 2;
    static constexpr int DEFAULT_TOUCH_PRIORITY = -200000;  // what a priority of 0 stands for
    static constexpr float PASS_DELAY = 1.5f;               // after the last tap of the count
    static constexpr float TAP_TIMEOUT = 2.0f;              // a pause this long closes the gate
    static constexpr float REMOVE_DELAY = 1.0f;             // a closed gate leaves its parent this much later
    static constexpr const char* BIRD_EFFECT = "forParentBird";
    static constexpr const char* CLOSE_EFFECT = "close";

    /// Opens a gate on `parent`, which is also the target of `callback` (called with `tag` and
    /// `text` when the gate is passed). Does nothing while another gate is open. A priority of 0
    /// means DEFAULT_TOUCH_PRIORITY.
    static void show(engine::Node* parent, int z, ZKCallbackFn callback, int tag, const char* text,
                     int priority);
    /// −1 before the first gate of the process, 1 while a gate is open, 0 after one has closed.
    static int getIsShowing() { return s_isShowing; }

    /// A gate not yet added or opened; null when its layout cannot be built.
    static PVForParent* create(engine::Ref* target, ZKCallbackFn callback, int tag, const char* text,
                               int priority);
    ~PVForParent() override;
    bool init(engine::Ref* target, ZKCallbackFn callback, int tag, const char* text, int priority);

    /// Opens the dialog and reports the opening to the shell's analytics.
    void show();
    /// The failure close: the dialog closes and the gate leaves its parent a second later.
    void closeMe();
    /// The success close: the owner is called and the gate leaves its parent at once.
    void passedAndCloseMe();
    /// The close button and the bird, told apart by their tags.
    void onButtonClick(engine::Node* node, void* data);

    int getRequiredTaps() const { return m_requiredTaps; }
    int getTaps() const { return m_taps; }
    bool isClosed() const { return m_closed; }
    PVModalDialog* getDialog() const { return m_dialog; }
    ZKSpritePList* getPanel() const { return m_panel; }
    ZKSpriteAni* getBird() const { return m_bird; }

private:
    using engine::Layer::init;
    PVForParent() = default;
    /// The gate's pending timers (the pass and the pause) are actions of the gate itself.
    void runAfter(float seconds, engine::CallFn fn);
    void endOpenGate();

    static int s_isShowing;
    static PVForParent* s_openGate;  // the gate that set s_isShowing to 1, while it is open

    engine::Ref* m_target = nullptr;  // the parent, which outlives its child
    ZKCallbackFn m_callback = nullptr;
    int m_tag = 0;
    std::string m_text;
    int m_requiredTaps = 0;
    int m_taps = 0;
    unsigned m_tapSoundId = 0;
    bool m_closed = false;
    PVModalDialog* m_dialog = nullptr;  // a child, holding the panel
    ZKSpritePList* m_panel = nullptr;
    ZKSpriteAni* m_bird = nullptr;
};
