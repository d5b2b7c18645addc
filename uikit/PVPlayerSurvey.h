#pragma once

#include <string>

#include "engine/core/Layer.h"

namespace engine {
class LabelTTF;
}  // namespace engine
class PVModalDialog;
class ZKButton;
class ZKLayerJson;

enum PVSurveyType {
    PVSurveyTypeGender = 0,
    PVSurveyTypeAgePink = 1,
    PVSurveyTypeAgeGreen = 2,
};

/// The requester's member function, called once the player has answered (or at once when the
/// question was answered before).
using PVSurveyFn = void (engine::Ref::*)();
template <class T>
PVSurveyFn surveyFn(void (T::*fn)()) {
    return static_cast<PVSurveyFn>(fn);
}

/// Asks the player once for a gender or an age in a modal dialog whose panel is a JSON layout,
/// reports the answer as an analytics event ("gender,girl", "gender,boy", "age,N"), remembers in
/// the user defaults that it was answered, and calls the requester back. The age is typed with
/// digit keys, two at most; the cancel key clears it.
class PVPlayerSurvey : public engine::Layer {
public:
    static constexpr int DIALOG_TOUCH_PRIORITY = -200000;
    static constexpr int BUTTON_TOUCH_PRIORITY = -200001;
    static constexpr int ANALYTICS_ACTION = 43;
    static constexpr const char* GENDER_KEY = "playerSurveyGender";
    static constexpr const char* AGE_KEY = "playerSurveyAge";
    static constexpr const char* NO_AGE_MESSAGE = "Please enter your Age.";

    /// Each asks unless its question was answered before; then the requester is called at once.
    static void showGenderDialog(engine::Node* parent, int zOrder, PVSurveyFn fn);
    static void showAgeDialogPink(engine::Node* parent, int zOrder, PVSurveyFn fn);
    static void showAgeDialogGreen(engine::Node* parent, int zOrder, PVSurveyFn fn);
    /// Adds a survey of that type to `parent` and shows it; null (nothing added) when its layout
    /// cannot be built.
    static PVPlayerSurvey* showDialog(int type, engine::Node* parent, int zOrder, PVSurveyFn fn);
    /// The layout file and the answered key of a type; null for another type.
    static const char* layoutFile(int type);
    static const char* answeredKey(int type);

    virtual bool init(int type, engine::Node* parent, PVSurveyFn fn);
    void show();
    /// Sound, close animation, the requester's call; the survey goes a second later.
    void closeMe();

    void onGenderButtonClick(engine::Node* node, void* data);
    void onAgeButtonClick(engine::Node* node, void* data);

    int getType() const { return m_type; }
    ZKLayerJson* getLayout() const { return m_layout; }
    PVModalDialog* getDialog() const { return m_dialog; }
    /// The typed age ("" before a digit, and for the gender dialog).
    std::string getAgeText() const;

protected:
    PVPlayerSurvey() = default;

private:
    using engine::Layer::init;
    static void ask(int type, engine::Node* parent, int zOrder, PVSurveyFn fn);
    void answered(const std::string& event, const char* key);

    int m_type = PVSurveyTypeGender;
    engine::Node* m_requester = nullptr;  // the parent: it outlives its child
    PVSurveyFn m_fn = nullptr;
    ZKLayerJson* m_layout = nullptr;    // a child of the dialog
    PVModalDialog* m_dialog = nullptr;  // a child
};
