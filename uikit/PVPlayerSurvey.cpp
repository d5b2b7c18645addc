/*
 * Runs a one-question survey from the saved flag to the requester's callback. When the flag is
 * set, ask goes straight to the callback; otherwise showDialog builds the survey, attaches it to
 * the requester and shows it. One click handler per kind of question turns the tapped node back
 * into its layout key, and a valid answer goes through answered, which records it before closeMe
 * calls back. The handlers check that the dialog is still showing, because the panel stays on
 * screen during its close animation.
 */
#include "uikit/PVPlayerSurvey.h"

#include <cstdlib>

#include "engine/actions/ActionComposite.h"
#include "engine/actions/DelayTime.h"
#include "engine/base/Log.h"
#include "engine/base/RefPtr.h"
#include "engine/core/Director.h"
#include "engine/nodes/LabelTTF.h"
#include "engine/platform/UserDefaults.h"
#include "framework/layouts/ZKLayerJson.h"
#include "framework/nodes/ZKActionRemove.h"
#include "framework/nodes/ZKButton.h"
#include "framework/utils/ZKUtils.h"
#include "uikit/PVModalDialog.h"

using namespace engine;

namespace {

const char* const TAG = "ZKUtils";
constexpr int MAX_AGE_DIGITS = 2;
// Longer than the 0.6 s the dialog takes to hide, so the closing is not cut short.
constexpr float REMOVE_DELAY = 1.0f;

}  // namespace

const char* PVPlayerSurvey::layoutFile(int type) {
    switch (type) {
        case PVSurveyTypeGender:
            return "playerSurvey/gender/gender.json";
        case PVSurveyTypeAgePink:
            return "playerSurvey/age_pink/age_pink.json";
        case PVSurveyTypeAgeGreen:
            return "playerSurvey/age_green/age_green.json";
        default:
            return nullptr;
    }
}

// Both age layouts share a key: an age given in the pink one also counts as answered for the green
// one.
const char* PVPlayerSurvey::answeredKey(int type) {
    switch (type) {
        case PVSurveyTypeGender:
            return GENDER_KEY;
        case PVSurveyTypeAgePink:
        case PVSurveyTypeAgeGreen:
            return AGE_KEY;
        default:
            return nullptr;
    }
}

void PVPlayerSurvey::showGenderDialog(Node* parent, int zOrder, PVSurveyFn fn) {
    ask(PVSurveyTypeGender, parent, zOrder, fn);
}

void PVPlayerSurvey::showAgeDialogPink(Node* parent, int zOrder, PVSurveyFn fn) {
    ask(PVSurveyTypeAgePink, parent, zOrder, fn);
}

void PVPlayerSurvey::showAgeDialogGreen(Node* parent, int zOrder, PVSurveyFn fn) {
    ask(PVSurveyTypeAgeGreen, parent, zOrder, fn);
}

// The key lookup needs a type that answeredKey knows; the three callers pass only such types.
void PVPlayerSurvey::ask(int type, Node* parent, int zOrder, PVSurveyFn fn) {
    if (!UserDefaults::getInstance().getBoolForKey(answeredKey(type), false)) {
        showDialog(type, parent, zOrder, fn);
    } else if (parent && fn) {
        (parent->*fn)();
    }
}

// Does not look at the answered flag; ask does that.
PVPlayerSurvey* PVPlayerSurvey::showDialog(int type, Node* parent, int zOrder, PVSurveyFn fn) {
    if (!parent) return nullptr;
    auto* survey = new PVPlayerSurvey();
    // The new object holds one reference. A failed init gives it up at once; otherwise it goes to
    // the autorelease pool and the parent keeps the survey alive.
    if (!survey->init(type, parent, fn)) {
        survey->release();
        return nullptr;
    }
    survey->autorelease();
    parent->addChild(survey, zOrder);
    // Shown after being attached, because the dialog sizes its mask through the transforms of its
    // parents.
    survey->show();
    return survey;
}

bool PVPlayerSurvey::init(int type, Node* parent, PVSurveyFn fn) {
    const char* file = layoutFile(type);
    if (!file || !Layer::init()) return false;
    m_type = type;
    m_requester = parent;
    m_fn = fn;
    m_layout = ZKLayerJson::create(file);
    // A layout without its widgets would leave the player under a dialog with no way out.
    if (!m_layout || m_layout->getSubNodeCount() == 0) {
        log::debug(TAG, "%s: %s", "PVPlayerSurvey::init",
                   (std::string("no survey layout in ") + file).c_str());
        return false;
    }
    const ZKNodeDataFn handler = type == PVSurveyTypeGender ? zkFn(&PVPlayerSurvey::onGenderButtonClick)
                                                            : zkFn(&PVPlayerSurvey::onAgeButtonClick);
    if (type == PVSurveyTypeGender) {
        for (const char* key : {"btnGirl", "btnBoy"})
            m_layout->setSubNodeOnClick(key, this, handler, 1, BUTTON_TOUCH_PRIORITY, true);
    } else {
        for (const char* key : {"btnCancel", "btnOK"})
            m_layout->setSubNodeOnClick(key, this, handler, 1, BUTTON_TOUCH_PRIORITY, true);
        for (int i = 0; i <= 9; ++i)
            m_layout->setSubNodeOnClick(ZKUtils::stringAddInt("num", i, 1).c_str(), this, handler, 1,
                                        BUTTON_TOUCH_PRIORITY, true);
        // There is nothing to clear yet; the first digit brings this button back.
        if (Node* cancel = m_layout->getSubNodeByKey("btnCancel")) cancel->setVisible(false);
    }
    // With the anchor in the middle and respected, the position below centres the layout in the
    // window.
    m_layout->setAnchorPoint(Vec2(0.5f, 0.5f));
    m_layout->ignoreAnchorPointForPosition(false);
    const Size win = Director::getInstance().getWinSize();
    m_layout->setPosition(Vec2(win.width / 2, win.height / 2));
    m_dialog = PVModalDialog::create(m_layout);
    if (!m_dialog) return false;
    // Replaces the -99999 that the dialog set in its own init, so it has to come after create. The
    // buttons use -200001, one away from this -200000.
    m_dialog->setTouchPriority(DIALOG_TOUCH_PRIORITY);
    addChild(m_dialog);
    return true;
}

void PVPlayerSurvey::show() {
    if (m_dialog) m_dialog->show(PVModalDialogAnimationTypePop);
}

void PVPlayerSurvey::closeMe() {
    // The requester may take its children down (a new scene, say) while this still runs.
    RefPtr<PVPlayerSurvey> hold(this);
    ZKUtils::playEffect("close");
    // The dialog is not asked to remove itself: it goes with the whole survey when the action
    // below ends.
    m_dialog->close(false);
    if (m_requester && m_fn) (m_requester->*m_fn)();
    runAction(Sequence::create({DelayTime::create(REMOVE_DELAY), ZKActionRemove::create()}));
}

// The flag is stored and flushed before closeMe, so a requester that asks the same question from
// its callback finds it answered.
void PVPlayerSurvey::answered(const std::string& event, const char* key) {
    ZKUtils::callaction_void(ANALYTICS_ACTION, event.c_str());
    UserDefaults& store = UserDefaults::getInstance();
    store.setBoolForKey(key, true);
    store.flush();
    closeMe();
}

void PVPlayerSurvey::onGenderButtonClick(Node* node, void*) {
    // A second tap while the panel goes away must not answer twice.
    if (!m_dialog->isShowing()) return;
    const char* key = m_layout->getSubKeyByNode(node);
    if (!key) return;
    const std::string name = key;
    if (name == "btnGirl") {
        answered("gender,girl", GENDER_KEY);
    } else if (name == "btnBoy") {
        answered("gender,boy", GENDER_KEY);
    }
}

std::string PVPlayerSurvey::getAgeText() const {
    LabelTTF* label = m_layout ? m_layout->getSubLabelByKey("textAge") : nullptr;
    return label ? label->getString() : std::string();
}

// Digits are appended as text: 4 then 2 gives "42", and a third digit is ignored. OK needs a value
// above zero, so an empty field, "0" and "00" bring up the message and leave the survey open.
void PVPlayerSurvey::onAgeButtonClick(Node* node, void*) {
    if (!m_dialog->isShowing()) return;
    const char* key = m_layout->getSubKeyByNode(node);
    LabelTTF* label = m_layout->getSubLabelByKey("textAge");
    if (!key || !label) return;
    const std::string name = key;
    Node* cancel = m_layout->getSubNodeByKey("btnCancel");
    if (name == "btnOK") {
        const std::string text = label->getString();
        if (!text.empty() && std::atoi(text.c_str()) > 0) {
            // The text is reported as typed: "07" passes the test as 7 and is sent as "age,07".
            answered("age," + text, AGE_KEY);
        } else {
            ZKUtils::showMessage(NO_AGE_MESSAGE);
        }
    } else if (name == "btnCancel") {
        // Cancel only empties the field and hides itself; the survey stays up.
        label->setString("");
        // Accepts only "num" followed by a single digit, so name[3] is the typed character.
        if (cancel) cancel->setVisible(false);
    } else if (name.rfind("num", 0) == 0 && name.size() == 4 && name[3] >= '0' && name[3] <= '9') {
        const std::string text = label->getString();
        if (text.size() >= MAX_AGE_DIGITS) return;
        if (cancel) cancel->setVisible(true);
        label->setString(text + name[3]);
    }
}
