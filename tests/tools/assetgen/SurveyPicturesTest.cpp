/*
 * Checks that the survey's layout files hold the widgets expected of them and that the pictures
 * they name can be loaded. Each JSON tree is flattened by collect into a map from widget name to
 * class and picture, after which the tree is freed and the checks use the map alone. Buttons and
 * the age label are looked up by name, while pictures are checked for all named widgets, listed or
 * not.
 */
#include <cjson/cJSON.h>
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "ResourceTree.h"

namespace {

struct Widget {
    std::string classname;
    std::string picture;  // the "path" of its picture option, if any
};

// Every named widget of a layout tree, by name.
void collect(const cJSON* widget, std::map<std::string, Widget>& out) {
    // No null checks are needed between these lookups: cJSON returns null for an item of a null
    // object, and cJSON_IsString is false for null.
    const cJSON* options = cJSON_GetObjectItem(widget, "options");
    const cJSON* name = cJSON_GetObjectItem(options, "name");
    const cJSON* classname = cJSON_GetObjectItem(widget, "classname");
    if (cJSON_IsString(name) && cJSON_IsString(classname)) {
        // A name used twice shares one entry: the later widget sets the class, and the picture too
        // if it has one.
        Widget& w = out[name->valuestring];
        w.classname = classname->valuestring;
        // Where both options carry a path, normalData wins because it comes second.
        for (const char* key : {"fileNameData", "normalData"}) {
            const cJSON* path = cJSON_GetObjectItem(cJSON_GetObjectItem(options, key), "path");
            if (cJSON_IsString(path)) w.picture = path->valuestring;
        }
    }
    const cJSON* children = cJSON_GetObjectItem(widget, "children");
    // Children are visited even when their parent has no name, so an unnamed container doesn't
    // hide them.
    for (const cJSON* child = children ? children->child : nullptr; child; child = child->next)
        collect(child, out);
}

}  // namespace

TEST(SurveyPictures, LayoutsNameTheirWidgetsAndEveryPictureExists) {
    struct Case {
        const char* layout;
        std::vector<std::string> buttons;
        bool ageLabel;
    };
    // Both age layouts use this list of 12 names: the two command keys and num0 to num9.
    std::vector<std::string> keypad = {"btnOK", "btnCancel"};
    for (int digit = 0; digit <= 9; ++digit) keypad.push_back("num" + std::to_string(digit));
    for (const Case& c : std::vector<Case>{{"playerSurvey/gender/gender.json", {"btnGirl", "btnBoy"}, false},
                                           {"playerSurvey/age_pink/age_pink.json", keypad, true},
                                           {"playerSurvey/age_green/age_green.json", keypad, true}}) {
        SCOPED_TRACE(c.layout);
        std::string text;
        ASSERT_TRUE(readBytes(resourcePath(c.layout), text));
        cJSON* root = cJSON_Parse(text.c_str());
        ASSERT_NE(root, nullptr);
        std::map<std::string, Widget> widgets;
        collect(cJSON_GetObjectItem(root, "widgetTree"), widgets);
        // The map holds its own copies of the strings, so the tree can go before any assertion
        // below could return early and leak it.
        cJSON_Delete(root);

        int keyWidth = 0, keyHeight = 0;
        for (const std::string& name : c.buttons) {
            // Has to come before the [] below, which would add an empty entry for an absent name.
            ASSERT_TRUE(widgets.count(name)) << name;
            EXPECT_EQ(widgets[name].classname, "Button") << name;
        }
        if (c.ageLabel) {
            // If the label is absent, [] adds an entry with an empty class, which fails here; its
            // empty picture is skipped by the loop below.
            EXPECT_EQ(widgets["textAge"].classname, "Label");
        }
        for (const auto& [name, widget] : widgets) {
            if (widget.picture.empty()) continue;
            Picture p = loadPicture(widget.picture);
            ASSERT_TRUE(p.surface) << widget.picture;
            // The keys of a keypad are one size, so they line up in its grid.
            if (name.rfind("num", 0) == 0 || name == "btnOK" || name == "btnCancel") {
                // Zero means no key seen yet. The first key in the map's name order, btnCancel,
                // sets the size for the rest.
                if (keyWidth == 0) {
                    keyWidth = p.width;
                    keyHeight = p.height;
                }
                EXPECT_EQ(p.width, keyWidth) << name;
                EXPECT_EQ(p.height, keyHeight) << name;
            }
        }
    }
}
