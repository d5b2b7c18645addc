// The player survey over the generated layouts: asked once, answers sent as analytics events, the
// age typed with the digit keys, and the requester called back.
#include "uikit/PVPlayerSurvey.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/nodes/LabelTTF.h"
#include "framework/layouts/ZKLayerJson.h"
#include "tests/support/UiTest.h"
#include "uikit/PVModalDialog.h"

using namespace engine;

namespace {

/// The survey's requester: counts its calls.
class Requester : public Node {
public:
    int calls = 0;
    // The survey calls this through the pointer wrapped by surveyFn. The requester is also the
    // node the survey is added to, which is how the tests find it.
    void onAnswered() { ++calls; }
};

// Opens surveys through the static show calls, finds them among the requester's children, and
// reads their results from the shell's recorded requests and the stored flags.
class PVPlayerSurveyTest : public testing_host::UiTest {
protected:
    PVPlayerSurveyTest() {
        ZKUtils::addEffect("sound/effect/close.mp3");
        // Once autorelease has given up the reference from new, the scene is the lasting owner and
        // the plain pointer stays valid while the requester is attached.
        requester = new Requester();
        requester->autorelease();
        scene->addChild(requester);
    }

    // Types other than gender and pink go to the green design. The result is looked up among the
    // requester's children, so it is null when the question was already answered and no dialog was
    // made.
    PVPlayerSurvey* open(int type) {
        switch (type) {
            case PVSurveyTypeGender:
                PVPlayerSurvey::showGenderDialog(requester, 5, surveyFn(&Requester::onAnswered));
                break;
            case PVSurveyTypeAgePink:
                PVPlayerSurvey::showAgeDialogPink(requester, 5, surveyFn(&Requester::onAnswered));
                break;
            default:
                PVPlayerSurvey::showAgeDialogGreen(requester, 5, surveyFn(&Requester::onAnswered));
        }
        host.advance(0.5);  // the panel pops up
        return survey();
    }
    // Other children are skipped by the cast. Null after a wait is how the tests see that a survey
    // has removed itself.
    PVPlayerSurvey* survey() const {
        for (Node* child : requester->getChildren())
            if (auto* s = dynamic_cast<PVPlayerSurvey*>(child)) return s;
        return nullptr;
    }
    /// Taps the widget of that name where it is on the screen.
    void tap(PVPlayerSurvey* s, const char* key) {
        Node* node = s->getLayout()->getSubNodeByKey(key);
        // A failed assertion leaves only this helper, not the calling test, but it keeps the next
        // line from using a null node.
        ASSERT_NE(node, nullptr) << key;
        // A node's position is in its parent's coordinates, so the parent converts it, which takes
        // in the scale and place of the dialog around it.
        host.tap(node->getParent()->convertToWorldSpace(node->getPosition()));
    }
    // Collects the argument of each request sent with the analytics code, such as "gender,girl".
    // Calling shell.clear() starts the list afresh.
    std::vector<std::string> events() const {
        std::vector<std::string> out;
        for (const auto& r : shell.requestsWithCode(PVPlayerSurvey::ANALYTICS_ACTION))
            out.push_back(r.argument);
        return out;
    }
    // A key that was never stored reads as false, that is, as not yet answered.
    bool answered(const char* key) { return UserDefaults::getInstance().getBoolForKey(key, false); }

    Requester* requester = nullptr;
};

}  // namespace

TEST_F(PVPlayerSurveyTest, GenderIsAskedOnceAndReported) {
    struct Case {
        const char* button;
        const char* event;
    };
    for (const Case& c : std::vector<Case>{{"btnGirl", "gender,girl"}, {"btnBoy", "gender,boy"}}) {
        SCOPED_TRACE(c.button);
        // Both rounds share one flag and one set of records. Without this reset the second round
        // would find the question answered and open nothing.
        UserDefaults::getInstance().setBoolForKey(PVPlayerSurvey::GENDER_KEY, false);
        shell.clear();
        audio.clearCalls();
        requester->calls = 0;
        PVPlayerSurvey* s = open(PVSurveyTypeGender);
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->getDialog()->isShowing());
        EXPECT_EQ(s->getDialog()->getTouchPriority(), PVPlayerSurvey::DIALOG_TOUCH_PRIORITY);

        tap(s, c.button);
        // A second tap while the panel goes away answers nothing more.
        tap(s, c.button);
        EXPECT_EQ(events(), std::vector<std::string>{c.event});
        EXPECT_EQ(effectsPlayed(), std::vector<std::string>{"sound/effect/close.mp3"});
        EXPECT_TRUE(answered(PVPlayerSurvey::GENDER_KEY));
        EXPECT_EQ(requester->calls, 1);
        EXPECT_FALSE(s->getDialog()->isShowing());
        // Lets the dialog finish closing, after which the survey is no longer a child of the
        // requester.
        host.advance(1.1);
        EXPECT_EQ(survey(), nullptr);

        // Answered: the requester is called at once and nothing is shown.
        EXPECT_EQ(open(PVSurveyTypeGender), nullptr);
        // The call count rises from 1 to 2 through the stored flag alone, while the events stay at
        // the one sent by the tap.
        EXPECT_EQ(requester->calls, 2);
        EXPECT_EQ(events().size(), 1u);
    }
}

// Every case types its keys, checks the text and the cancel button, and then taps OK, which either
// reports the age or refuses it.
TEST_F(PVPlayerSurveyTest, AgeIsTypedWithTheDigitKeys) {
    struct Case {
        const char* name;
        int type;
        std::vector<const char*> taps;
        std::string text;  // before OK
        bool cancelShown;
        std::string event;  // "" when OK shows the message instead
    };
    // Typing 1, 2, 3 leaves "12", as a third digit is dropped. A lone 0 counts as typed text, so
    // cancel appears, yet OK refuses it just like an empty field. After a cancel the text is empty
    // and the button hidden, and a following 9 gives "9" rather than "49".
    for (const Case& c : std::vector<Case>{
             {"two digits at most", PVSurveyTypeAgePink, {"num1", "num2", "num3"}, "12", true, "age,12"},
             {"green design", PVSurveyTypeAgeGreen, {"num7"}, "7", true, "age,7"},
             {"zero is no age", PVSurveyTypeAgePink, {"num0"}, "0", true, ""},
             {"nothing typed", PVSurveyTypeAgeGreen, {}, "", false, ""},
             {"cancel empties and hides itself", PVSurveyTypeAgePink, {"num4", "btnCancel"}, "", false, ""},
             {"a digit after cancel", PVSurveyTypeAgePink, {"num4", "btnCancel", "num9"}, "9", true, "age,9"},
         }) {
        SCOPED_TRACE(c.name);
        UserDefaults::getInstance().setBoolForKey(PVPlayerSurvey::AGE_KEY, false);
        shell.clear();
        requester->calls = 0;
        PVPlayerSurvey* s = open(c.type);
        ASSERT_NE(s, nullptr);
        Node* cancel = s->getLayout()->getSubNodeByKey("btnCancel");
        ASSERT_NE(cancel, nullptr);
        // There is nothing to empty before the first digit, so the cancel button starts hidden.
        EXPECT_FALSE(cancel->isVisible());
        for (const char* key : c.taps) tap(s, key);
        EXPECT_EQ(s->getAgeText(), c.text);
        EXPECT_EQ(cancel->isVisible(), c.cancelShown);

        tap(s, "btnOK");
        // A refusal sends the message instead of an event and changes nothing else: the dialog
        // stays open, the flag stays unset and the requester is not called.
        if (c.event.empty()) {
            EXPECT_TRUE(events().empty());
            EXPECT_EQ(shell.lastArgument(7), PVPlayerSurvey::NO_AGE_MESSAGE);
            EXPECT_TRUE(s->getDialog()->isShowing());
            EXPECT_FALSE(answered(PVPlayerSurvey::AGE_KEY));
            EXPECT_EQ(requester->calls, 0);
            // The refused survey is still open, so it is closed by hand. Left attached, it would
            // be the first child survey() finds in the next case.
            s->closeMe();
        } else {
            EXPECT_EQ(events(), std::vector<std::string>{c.event});
            EXPECT_TRUE(answered(PVPlayerSurvey::AGE_KEY));
            EXPECT_EQ(requester->calls, 1);
        }
        host.advance(1.1);
        EXPECT_EQ(survey(), nullptr);
    }
}

// One stored key serves the pink and the green design, so an answer to either silences both, with
// one call to the requester for each attempt. The gender question has its own key and still opens.
TEST_F(PVPlayerSurveyTest, BothAgeDesignsShareTheirAnswer) {
    UserDefaults::getInstance().setBoolForKey(PVPlayerSurvey::AGE_KEY, true);
    EXPECT_EQ(open(PVSurveyTypeAgePink), nullptr);
    EXPECT_EQ(open(PVSurveyTypeAgeGreen), nullptr);
    EXPECT_EQ(requester->calls, 2);
    EXPECT_NE(open(PVSurveyTypeGender), nullptr) << "the gender is still to be asked";
}

// An unknown type, a missing requester and a broken layout each give null instead of a dialog.
TEST_F(PVPlayerSurveyTest, NoDialogWithoutItsLayout) {
    EXPECT_EQ(PVPlayerSurvey::showDialog(7, requester, 0, nullptr), nullptr);
    EXPECT_EQ(PVPlayerSurvey::showDialog(PVSurveyTypeGender, nullptr, 0, nullptr), nullptr);
    // A layout file without its widgets gives no dialog a child could not leave.
    std::filesystem::create_directories(folder() + "/playerSurvey/gender");
    { std::ofstream(folder() + "/playerSurvey/gender/gender.json") << "{\"widgetTree\": "; }
    // The layout written just above is cut off in the middle of its JSON. Its temporary stream has
    // been destroyed by now, so the text is on disk before this call reads it.
    EXPECT_EQ(PVPlayerSurvey::showDialog(PVSurveyTypeGender, requester, 0, nullptr), nullptr);
    // None of the refused attempts may leave a child behind on the requester.
    EXPECT_TRUE(requester->getChildren().empty());
}
