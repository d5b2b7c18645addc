/*
 * Shows the survey dialogs over a background and logs each answer. Entering the screen starts a
 * chain, gender and then age, in which the first dialog's call-back opens the second. The four
 * buttons share one click method that goes by tag, and their dialogs end in call-backs that only
 * log. The flag m_asked keeps the opening chain from starting twice on the same screen.
 */
#include "scenes/SurveyGallery.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/core/Director.h"
#include "engine/core/Scene.h"
#include "engine/nodes/Sprite.h"
#include "engine/platform/UserDefaults.h"
#include "framework/nodes/ZKButton.h"
#include "uikit/PVPlayerSurvey.h"

using namespace engine;

namespace {
constexpr const char* TAG = "survey";
const Color3B INK(42, 56, 102);
// Counted from 1, and given to the buttons as tags for onButtonClick.
enum { ASK_GENDER = 1, ASK_PINK, ASK_GREEN, FORGET };
}  // namespace

Scene* SurveyGallery::scene() {
    SurveyGallery* gallery = create();
    if (!gallery) return nullptr;
    Scene* scene = Scene::create();
    scene->addChild(gallery);
    return scene;
}

SurveyGallery* SurveyGallery::create() {
    return autoreleased(new SurveyGallery(), [](SurveyGallery* g) { return g->init(); });
}

bool SurveyGallery::init() {
    const Size win = Director::getInstance().getWinSize();
    const Vec2 origin = Director::getInstance().getVisibleOrigin();
    const Size visible = Director::getInstance().getVisibleSize();
    if (!initWithColor(Color4B(0xDD, 0xF1, 0xFC, 255), win.width, win.height)) return false;
    Sprite* background = Sprite::create(BACKGROUND);
    if (!background) {
        log::error(TAG, "cannot show the survey gallery without %s", BACKGROUND);
        return false;
    }
    const Size picture = background->getContentSize();
    // The larger ratio makes the picture cover the visible area and lets the rest hang over. A
    // picture of 400 by 800 in an area of 800 by 1200 gives 2 and 1.5; at scale 2 it is 1600 high,
    // with 200 cut off above and below.
    background->setScale(std::max(visible.width / picture.width, visible.height / picture.height));
    background->setPosition(origin + Vec2(visible.width / 2, visible.height / 2));
    addChild(background);

    // Two rows of two, 90 and 200 above the visible bottom. The chain of tests stops at the first
    // button that fails, and init then gives up the whole screen.
    const float cx = origin.x + visible.width / 2, low = origin.y + 90;
    if (!addButton("Gender", cx - 130, low + 110, ASK_GENDER) ||
        !addButton("Age: pink", cx + 130, low + 110, ASK_PINK) ||
        !addButton("Age: green", cx - 130, low, ASK_GREEN) ||
        !addButton("Ask again", cx + 130, low, FORGET)) {
        log::error(TAG, "cannot show the survey gallery without %s", BUTTON);
        return false;
    }
    return true;
}

// Null when the button's picture cannot be loaded. The click target is this screen, which also
// owns the button as its child.
ZKButton* SurveyGallery::addButton(const char* title, float x, float y, int tag) {
    ZKButton* button = ZKButton::create(BUTTON);
    if (!button) return nullptr;
    button->setTitle(title);
    button->setTitleFontSize(30);
    button->setTitleColor(INK);
    button->setClickEffectType(ZKClickEffectSoundAndScale);
    button->setOnClick(this, zkFn(&SurveyGallery::onButtonClick));
    button->setTouchPriority(-10);
    button->setSwallowTouches(true);
    button->setPosition(Vec2(x, y));
    button->setTag(tag);
    addChild(button);
    return button;
}

void SurveyGallery::onEnter() {
    LayerColor::onEnter();
    // onEnter runs again whenever the screen comes back on stage, and the questions should not.
    if (m_asked) return;
    m_asked = true;
    log::info(TAG, "%s", "survey gallery ready");
    PVPlayerSurvey::showGenderDialog(this, SURVEY_Z, surveyFn(&SurveyGallery::onStartGenderDone));
}

// Used by the opening chain alone. A tap on the gender button ends in onGenderDone instead, so it
// does not bring up the age dialog.
void SurveyGallery::onStartGenderDone() {
    log::info(TAG, "%s", "gender done");
    PVPlayerSurvey::showAgeDialogPink(this, SURVEY_Z, surveyFn(&SurveyGallery::onAgeDone));
}

void SurveyGallery::onGenderDone() { log::info(TAG, "%s", "gender done"); }

void SurveyGallery::onAgeDone() { log::info(TAG, "%s", "age done"); }

void SurveyGallery::onButtonClick(Node* node, void*) {
    switch (node->getTag()) {
        case ASK_GENDER:
            PVPlayerSurvey::showGenderDialog(this, SURVEY_Z, surveyFn(&SurveyGallery::onGenderDone));
            break;
        case ASK_PINK:
            PVPlayerSurvey::showAgeDialogPink(this, SURVEY_Z, surveyFn(&SurveyGallery::onAgeDone));
            break;
        case ASK_GREEN:
            PVPlayerSurvey::showAgeDialogGreen(this, SURVEY_Z, surveyFn(&SurveyGallery::onAgeDone));
            break;
        // Opens no dialog; the cleared marks take effect the next time something is asked. They
        // are flushed at once, so they hold even if the app is stopped right afterwards.
        case FORGET: {
            UserDefaults& store = UserDefaults::getInstance();
            store.setBoolForKey(PVPlayerSurvey::GENDER_KEY, false);
            store.setBoolForKey(PVPlayerSurvey::AGE_KEY, false);
            store.flush();
            log::info(TAG, "%s", "answers forgotten");
            break;
        }
        default:
            break;
    }
}
