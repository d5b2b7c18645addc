/*
 * Checks the reading of skeleton JSON: one rich document that must load in full, and many small
 * ones that must be refused. The good text is read at scale 2, so scaled and unscaled values can
 * be told apart. Bad texts must give null and a single log line with the file's name and the
 * reason. Another test compares the autorelease pool's size around a load, and the last covers
 * missing files and unusable arguments.
 */
#include "engine/skeleton/SkeletonJson.h"

#include <gtest/gtest.h>

#include "engine/base/AutoreleasePool.h"

#include "SkeletonFixture.h"

using namespace engine;

namespace {

// Two bones, two slots with their pictures in the default skin and a "dressed" one, an event and an
// animation with every kind of timeline.
const char* const GOOD = R"({
  "skeleton": {"width": 120, "height": 80},
  "bones": [
    {"name": "root"},
    {"name": "body", "parent": "root", "length": 40, "x": 1, "y": 2, "rotation": 30,
     "scaleX": 2, "scaleY": 0.5, "shearX": 5, "shearY": -5}
  ],
  "slots": [
    {"name": "back", "bone": "body", "attachment": "red", "color": "ff000080"},
    {"name": "front", "bone": "body", "attachment": "green", "blend": "additive"}
  ],
  "skins": {
    "default": {"back": {"red": {"width": 40, "height": 20, "x": 3}}, "front": {"green": {}}},
    "dressed": {"back": {"red": {"path": "blue"}}}
  },
  "events": {"chirp": {"int": 1, "float": 0.5, "string": "hi"}, "tick": {}},
  "animations": {
    "all": {
      "bones": {"body": {"rotate": [{"time": 0, "angle": 0}, {"time": 1, "angle": 90, "curve": "stepped"}],
                         "translate": [{"time": 0, "x": 1, "y": 2, "curve": [0.25, 0, 0.75, 1]}],
                         "scale": [{"time": 0.5, "x": 2, "y": 2}]}},
      "slots": {"back": {"color": [{"time": 0, "color": "ffffffff"}], "attachment": [{"time": 0.5, "name": ""}]}},
      "drawOrder": [{"time": 0.25, "offsets": [{"slot": "back", "offset": 1}]}, {"time": 1.5}],
      "events": [{"time": 0.2, "name": "chirp"}, {"time": 2, "name": "tick", "int": 7, "string": "x"}]
    }
  }
})";

}  // namespace

// Sizes are asserted before elements are indexed, so a short list stops the test instead of
// reading past its end.
TEST_F(SkeletonTest, ReadsEveryPartOfTheFormat) {
    SkeletonData* data = SkeletonJson::readText(GOOD, atlas(), 2, "good.json");
    ASSERT_NE(data, nullptr);
    // Twice the 120 in the file.
    EXPECT_FLOAT_EQ(data->width, 240);
    ASSERT_EQ(data->bones.size(), 2u);
    const BoneData& body = data->bones[1];
    // Parents are kept as indices into the bone list; 0 is the root.
    EXPECT_EQ(body.parent, 0);
    EXPECT_FLOAT_EQ(body.length, 80);  // lengths and positions scaled
    EXPECT_FLOAT_EQ(body.x, 2);
    // Angles, scale factors and shears are not lengths, so the load scale leaves them as written.
    EXPECT_FLOAT_EQ(body.rotation, 30);
    EXPECT_FLOAT_EQ(body.scaleY, 0.5f);
    EXPECT_FLOAT_EQ(body.shearY, -5);
    ASSERT_EQ(data->slots.size(), 2u);
    // Colours are written as RRGGBBAA in hex: the last pair, 80, is an alpha of 128.
    EXPECT_EQ(data->slots[0].color, Color4B(255, 0, 0, 128));
    EXPECT_EQ(data->slots[1].blend, SlotBlend::Additive);

    // A skin finds an attachment by slot index and name, here slot 0, "back". Its size and offset
    // are scaled like the bones: 40 becomes 80 and 3 becomes 6.
    const RegionAttachment* red = data->getDefaultSkin()->find(0, "red");
    ASSERT_NE(red, nullptr);
    EXPECT_FLOAT_EQ(red->width, 80);
    EXPECT_FLOAT_EQ(red->x, 6);
    const RegionAttachment* green = data->getDefaultSkin()->find(1, "green");
    ASSERT_NE(green, nullptr);
    EXPECT_FLOAT_EQ(green->width, 16);  // the region's size, scaled
    // The attachment keeps the name "red" in both skins, while "path" picks another region of the
    // atlas. That is how a skin changes the picture without touching the slot.
    EXPECT_EQ(data->findSkin("dressed")->find(0, "red")->getRegion()->name, "blue");

    const EventData* chirp = data->findEvent("chirp");
    ASSERT_NE(chirp, nullptr);
    EXPECT_EQ(chirp->intValue, 1);
    EXPECT_FLOAT_EQ(chirp->floatValue, 0.5f);
    EXPECT_EQ(chirp->stringValue, "hi");
    // An event without a string is marked as such, which an empty stringValue alone could not
    // show.
    EXPECT_FALSE(data->findEvent("tick")->hasString);

    const AnimationData* all = data->findAnimation("all");
    ASSERT_NE(all, nullptr);
    // The duration is the latest key of any timeline: the "tick" event at 2, after the draw-order
    // key at 1.5 and the rotation's last key at 1.
    EXPECT_FLOAT_EQ(all->duration, 2);
    // Rotate, translate, scale and colour make four curves. Attachment changes are not counted
    // among them, as names cannot be interpolated. The checks below rely on rotate being first and
    // translate second.
    EXPECT_EQ(all->curves.size(), 4u);
    EXPECT_EQ(all->curves[0].keys[0].curve.getType(), Curve::Linear);
    EXPECT_EQ(all->curves[0].keys[1].curve.getType(), Curve::Stepped);
    EXPECT_EQ(all->curves[1].keys[0].curve.getType(), Curve::Bezier);
    EXPECT_FLOAT_EQ(all->curves[1].keys[0].values[0], 2);  // translations scaled
    ASSERT_EQ(all->drawOrder.size(), 2u);
    // Each entry is a slot index in drawing order. Moving "back" one place later turns {0, 1} into
    // {1, 0}; a key without offsets has an empty list.
    EXPECT_EQ(all->drawOrder[0].order, (std::vector<int>{1, 0}));
    EXPECT_TRUE(all->drawOrder[1].order.empty());
    ASSERT_EQ(all->events.size(), 2u);
    EXPECT_EQ(all->events[0].stringValue, "hi");  // the event's own values unless the key sets them
    EXPECT_EQ(all->events[1].intValue, 7);
    EXPECT_TRUE(all->events[1].hasString);
}

TEST_F(SkeletonTest, LoadingPutsNothingInTheFramePool) {
    // Skeletons may be read on a worker thread, and the pool belongs to the main thread.
    SkeletonAtlas* pages = atlas();
    // Counted after the atlas is made, so that anything its creation leaves in the pool does not
    // matter.
    const size_t before = AutoreleasePool::getInstance().size();
    // loadText hands its result to a RefPtr, so the data stays alive without a pool entry.
    RefPtr<SkeletonData> data = SkeletonJson::loadText(GOOD, pages, 1, "good.json");
    ASSERT_TRUE(data);
    // Shows that the load did build attachments, and not merely that it left the pool alone.
    EXPECT_NE(data->getDefaultSkin()->find(0, "red"), nullptr);
    EXPECT_EQ(AutoreleasePool::getInstance().size(), before);
}

TEST_F(SkeletonTest, BadFilesGiveOneLogLineAndNoData) {
    std::string manyBones = R"({"bones": [{"name": "root"})";
    // With the root already in the list, MAX_BONES more make one too many: 1025 against 1024.
    for (int i = 0; i < SkeletonJson::MAX_BONES; ++i)
        manyBones += R"(, {"name": "b)" + std::to_string(i) + R"(", "parent": "root"})";
    manyBones += "]}";
    std::string manyKeys =
        R"({"bones": [{"name": "root"}], "animations": {"a": {"bones": {"root": {"rotate": [)";
    // Runs up to and including MAX_KEYS, which is again one over the limit.
    for (int i = 0; i <= SkeletonJson::MAX_KEYS; ++i) manyKeys += std::string(i ? "," : "") + "{}";
    manyKeys += "]}}}}}";

    struct Case {
        const char* what;
        std::string json;
        const char* log;
    };
    const std::string good = GOOD;
    // Each text breaks one rule, so its message can be tied to that rule. The cycle case still has
    // a single root, so counting roots would not catch it: "a" and "b" name each other and never
    // reach the root. In the missing-region case no "path" is given, so the attachment's own name,
    // "hat", is looked up in the atlas.
    for (
        const Case& c : std::vector<Case>{
            {"truncated", good.substr(0, good.size() / 2), "not JSON"},
            {"not an object", "[1, 2]", "not a JSON object"},
            {"no bones", "{}", "no \"bones\" list"},
            {"unknown parent", R"({"bones": [{"name": "root"}, {"name": "a", "parent": "nobody"}]})",
             "unknown parent \"nobody\""},
            {"two roots", R"({"bones": [{"name": "root"}, {"name": "other"}]})", "exactly one root"},
            {"a cycle of parents",
             R"({"bones": [{"name": "root"}, {"name": "a", "parent": "b"}, {"name": "b", "parent": "a"}]})",
             "is its own ancestor"},
            {"slot on an unknown bone",
             R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "x"}]})", "unknown bone \"x\""},
            {"animation of an unknown bone",
             R"({"bones": [{"name": "root"}], "animations": {"a": {"bones": {"wing": {"rotate": []}}}}})",
             "unknown bone \"wing\""},
            {"missing region",
             R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
                  "skins": {"default": {"s": {"hat": {}}}}})",
             "no region \"hat\""},
            {"setup attachment nowhere",
             R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root", "attachment": "red"}]})",
             "no skin has its attachment \"red\""},
            {"keys out of order",
             R"({"bones": [{"name": "root"}], "animations": {"a": {"bones": {"root": {"rotate":
                  [{"time": 1}, {"time": 0.5}]}}}}})",
             "keys out of time order"},
            {"a bad curve",
             R"({"bones": [{"name": "root"}], "animations": {"a": {"bones": {"root": {"rotate":
                  [{"time": 0, "curve": [2, 0, 0, 1]}]}}}}})",
             "Bezier x outside [0, 1]"},
            {"a number that is text", R"({"bones": [{"name": "root", "x": "3"}]})", "\"x\" is not a number"},
            {"unknown event",
             R"({"bones": [{"name": "root"}], "animations": {"a": {"events": [{"time": 0, "name": "boom"}]}}})",
             "unknown event \"boom\""},
            {"draw-order offsets out of the list",
             R"({"bones": [{"name": "root"}], "slots": [{"name": "s", "bone": "root"}],
                  "animations": {"a": {"drawOrder": [{"time": 0, "offsets": [{"slot": "s", "offset": 3}]}]}}})",
             "leave the list"},
            {"huge bone count", manyBones, "too many bones (1025, at most 1024)"},
            {"huge key count", manyKeys, "too many keys"},
        }) {
        // Earlier cases log too; without this the counts below would add up.
        host.clearLog();
        EXPECT_EQ(SkeletonJson::readText(c.json, atlas(), 1, "bad.json"), nullptr) << c.what;
        // The empty text matches any line, so this counts everything logged under the tag.
        // Together with the next two checks it proves that one and the same line holds both the
        // file name and the reason.
        EXPECT_EQ(host.countLog("", "SkeletonJson"), 1u) << c.what;
        EXPECT_EQ(host.countLog("bad.json: ", "SkeletonJson"), 1u) << c.what;
        // The last log line is printed on failure; the empty test is needed because back() on an
        // empty list is undefined.
        EXPECT_EQ(host.countLog(c.log, "SkeletonJson"), 1u)
            << c.what << ": " << (host.logLines().empty() ? "" : host.logLines().back().text);
    }
}

TEST_F(SkeletonTest, NodeFromMissingFilesIsNull) {
    // Both overloads are tried: one takes a ready atlas, the other a path to the atlas file.
    EXPECT_EQ(SkeletonAnimation::createWithFile("nowhere.json", atlas(), 1), nullptr);
    EXPECT_EQ(SkeletonAnimation::createWithFile("nowhere.json", "nowhere.atlas", 1), nullptr);
    // GOOD loads in the tests above, so null here comes from the argument alone: no atlas, then a
    // scale of 0.
    EXPECT_EQ(SkeletonJson::readText(GOOD, nullptr, 1, "x"), nullptr);
    EXPECT_EQ(SkeletonJson::readText(GOOD, atlas(), 0, "x"), nullptr);
}
