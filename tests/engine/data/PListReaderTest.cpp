#include "engine/data/PListReader.h"

#include <stdlib.h>

#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

using namespace engine;

namespace {

class RecordingLogSink : public LogSink {
public:
    RecordingLogSink() { m_previous = log::setSink(this); }
    ~RecordingLogSink() override { log::setSink(m_previous); }
    void write(LogPriority, const std::string& tag, const std::string& text) override {
        lines.push_back(tag + ": " + text);
    }
    std::vector<std::string> lines;

private:
    LogSink* m_previous = nullptr;
};

const char* const LAYOUT = R"(<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
    <key>position</key>
    <string>{384, 512}</string>
    <key>scale</key>
    <real>1.50</real>
    <!-- children in slot order -->
    <key>subSprite</key>
    <dict>
        <key>shovel</key>
        <dict>
            <key>filename</key><string>snow/P001/shovel.png</string>
            <key>index</key><integer> 007 </integer>
            <key>visible</key><false/>
        </dict>
        <key>gloves</key>
        <dict>
            <key>visible</key><true/>
            <key>rotation</key><real>-12.5e1</real>
        </dict>
        <key>anchor</key>
        <dict/>
    </dict>
    <key>rects</key>
    <array>
        <dict><key>size</key><string>{10,20}</string></dict>
        <array><integer>1</integer><array/></array>
        <string/>
        <string>  </string>
        <date>2024-01-05T10:00:00Z</date>
        <data>
        iVBORw0KGgo=
        </data>
    </array>
</dict>
</plist>
)";

class PListReaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        char pattern[] = "/tmp/frostbud-plist-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        m_root = pattern;
        m_savedRoots = FileUtils::getInstance().getSearchPaths();
        FileUtils::getInstance().setSearchPaths({m_root});
    }
    void TearDown() override {
        AutoreleasePool::getInstance().drain();
        FileUtils::getInstance().setSearchPaths(m_savedRoots);
        std::filesystem::remove_all(m_root);
    }
    void put(const std::string& name, const std::string& content) {
        std::filesystem::create_directories(std::filesystem::path(m_root + "/" + name).parent_path());
        std::ofstream(m_root + "/" + name, std::ios::binary) << content;
    }
    static Dictionary* fromText(const std::string& text) {
        return PListReader::dictionaryFromBuffer(text.data(), text.size(), "test");
    }
    static const std::string& textAt(Array* array, size_t i) {
        static const std::string none = "<not a string>";
        auto* s = dynamic_cast<String*>(array->getObjectAtIndex(i));
        return s ? s->getText() : none;
    }

    std::string m_root;
    std::vector<std::string> m_savedRoots;
};

TEST_F(PListReaderTest, ReadsALayoutInFileOrderWithLeavesAsWritten) {
    put("snow/P001/P001.plist", LAYOUT);
    RecordingLogSink sink;
    Dictionary* root = PListReader::dictionaryFromFile("snow/P001/P001.plist");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(sink.lines.empty());
    EXPECT_TRUE(AutoreleasePool::getInstance().contains(root));
    EXPECT_EQ(root->getReferenceCount(), 1u);

    EXPECT_EQ(root->allKeys(), (std::vector<std::string>{"position", "scale", "subSprite", "rects"}));
    EXPECT_EQ(root->valueForKey("position"), "{384, 512}");
    EXPECT_EQ(root->valueForKey("scale"), "1.50");

    Dictionary* sprites = root->dictionaryForKey("subSprite");
    ASSERT_NE(sprites, nullptr);
    EXPECT_EQ(sprites->allKeys(), (std::vector<std::string>{"shovel", "gloves", "anchor"}));
    Dictionary* shovel = sprites->dictionaryForKey("shovel");
    ASSERT_NE(shovel, nullptr);
    EXPECT_EQ(shovel->allKeys(), (std::vector<std::string>{"filename", "index", "visible"}));
    EXPECT_EQ(shovel->valueForKey("filename"), "snow/P001/shovel.png");
    EXPECT_EQ(shovel->valueForKey("index"), " 007 ");
    EXPECT_EQ(shovel->valueForKey("visible"), "0");
    Dictionary* gloves = sprites->dictionaryForKey("gloves");
    ASSERT_NE(gloves, nullptr);
    EXPECT_EQ(gloves->valueForKey("visible"), "1");
    EXPECT_EQ(gloves->valueForKey("rotation"), "-12.5e1");
    ASSERT_NE(sprites->dictionaryForKey("anchor"), nullptr);
    EXPECT_EQ(sprites->dictionaryForKey("anchor")->count(), 0u);

    Array* rects = root->arrayForKey("rects");
    ASSERT_NE(rects, nullptr);
    ASSERT_EQ(rects->count(), 6u);
    auto* first = dynamic_cast<Dictionary*>(rects->getObjectAtIndex(0));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->valueForKey("size"), "{10,20}");
    auto* inner = dynamic_cast<Array*>(rects->getObjectAtIndex(1));
    ASSERT_NE(inner, nullptr);
    ASSERT_EQ(inner->count(), 2u);
    EXPECT_EQ(textAt(inner, 0), "1");
    ASSERT_NE(dynamic_cast<Array*>(inner->getObjectAtIndex(1)), nullptr);
    EXPECT_EQ(textAt(rects, 2), "");
    EXPECT_EQ(textAt(rects, 3), "  ");
    EXPECT_EQ(textAt(rects, 4), "2024-01-05T10:00:00Z");
    EXPECT_EQ(textAt(rects, 5), "\n        iVBORw0KGgo=\n        ");
}

TEST_F(PListReaderTest, DecodesEntitiesCdataAndLineEnds) {
    Dictionary* d = fromText(
        "<plist><dict>"
        "<key>a&amp;b</key><string>&lt;tag&gt; &quot;q&quot; &apos;s&apos;</string>"
        "<key>numeric</key><string>&#65;&#x263A;\xe2\x9b\x84</string>"
        "<key>cdata</key><string>x<![CDATA[<raw> & ]]>y</string>"
        "<key>lines</key><string>one\r\ntwo\rthree</string>"
        "</dict></plist>");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->allKeys(), (std::vector<std::string>{"a&b", "numeric", "cdata", "lines"}));
    EXPECT_EQ(d->valueForKey("a&b"), "<tag> \"q\" 's'");
    EXPECT_EQ(d->valueForKey("numeric"), "A\xe2\x98\xba\xe2\x9b\x84");
    EXPECT_EQ(d->valueForKey("cdata"), "x<raw> & y");
    EXPECT_EQ(d->valueForKey("lines"), "one\ntwo\nthree");
}

TEST_F(PListReaderTest, RootKindsAndEntryPoints) {
    const std::string arrayText = "<plist version=\"1.0\"><array><string>p</string><true/></array></plist>";
    Array* a = PListReader::arrayFromBuffer(arrayText.data(), arrayText.size());
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(textAt(a, 0), "p");
    EXPECT_EQ(textAt(a, 1), "1");
    EXPECT_NE(dynamic_cast<Array*>(PListReader::objectFromBuffer(arrayText.data(), arrayText.size())),
              nullptr);

    const std::string bare = "<dict><key>k</key><integer>3</integer></dict>";
    Ref* object = PListReader::objectFromBuffer(bare.data(), bare.size());
    ASSERT_NE(dynamic_cast<Dictionary*>(object), nullptr);
    EXPECT_EQ(static_cast<Dictionary*>(object)->valueForKey("k"), "3");

    // Later duplicates replace the value and keep the first place.
    Dictionary* dup = fromText(
        "<dict><key>a</key><string>1</string><key>b</key><string>2</string>"
        "<key>a</key><string>3</string></dict>");
    ASSERT_NE(dup, nullptr);
    EXPECT_EQ(dup->allKeys(), (std::vector<std::string>{"a", "b"}));
    EXPECT_EQ(dup->valueForKey("a"), "3");

    put("list.plist", arrayText);
    put("layout.plist", LAYOUT);
    RecordingLogSink sink;
    EXPECT_NE(PListReader::arrayFromFile("list.plist"), nullptr);
    EXPECT_NE(PListReader::objectFromFile("layout.plist"), nullptr);
    EXPECT_EQ(PListReader::dictionaryFromFile("list.plist"), nullptr);
    EXPECT_EQ(PListReader::arrayFromFile("layout.plist"), nullptr);
    ASSERT_EQ(sink.lines.size(), 2u);
    EXPECT_NE(sink.lines[0].find("list.plist"), std::string::npos) << sink.lines[0];
    EXPECT_NE(sink.lines[1].find("layout.plist"), std::string::npos) << sink.lines[1];
}

TEST_F(PListReaderTest, BadFilesGiveNullAndOneLineNamingTheFile) {
    auto nest = [](int depth) {
        std::string text;
        for (int i = 0; i < depth; ++i) text += "<array>";
        for (int i = 0; i < depth; ++i) text += "</array>";
        return "<plist>" + text + "</plist>";
    };
    struct Case {
        const char* name;
        std::string content;
    };
    std::vector<Case> cases = {
        {"empty.plist", ""},
        {"blank.plist", "  \n"},
        {"truncated.plist", std::string(LAYOUT).substr(0, 400)},
        {"unclosed.plist", "<plist><dict><key>a</key><string>b</string>"},
        {"html.plist", "<html><body/></html>"},
        {"string-root.plist", "<plist><string>x</string></plist>"},
        {"empty-plist.plist", "<plist version=\"1.0\"/>"},
        {"two-values.plist", "<plist><dict/><dict/></plist>"},
        {"two-roots.plist", "<dict/><dict/>"},
        {"unknown.plist", "<plist><dict><key>a</key><float>1</float></dict></plist>"},
        {"key-no-value.plist", "<plist><dict><key>a</key></dict></plist>"},
        {"two-keys.plist", "<plist><dict><key>a</key><key>b</key><true/></dict></plist>"},
        {"value-no-key.plist", "<plist><dict><string>v</string></dict></plist>"},
        {"text-in-dict.plist", "<plist><dict>stray<key>a</key><true/></dict></plist>"},
        {"text-in-array.plist", "<plist><array><true/>stray</array></plist>"},
        {"element-in-leaf.plist", "<plist><dict><key>a</key><string>x<b/>y</string></dict></plist>"},
        {"content-in-true.plist", "<plist><dict><key>a</key><true>yes</true></dict></plist>"},
        {"bad-entity-syntax.plist", "<plist><dict><key>a</key><string>a < b</string></dict></plist>"},
        {"binary.plist", std::string("bplist00\xd1\x01\x02\x51\x61\x51\x62\x08\x0b", 15)},
        {"too-deep.plist", nest(PListReader::MAX_DEPTH + 1)},
    };
    for (const auto& c : cases) put(c.name, c.content);
    cases.push_back({"missing.plist", ""});  // never written

    for (const auto& c : cases) {
        RecordingLogSink sink;
        EXPECT_EQ(PListReader::objectFromFile(c.name), nullptr) << c.name;
        ASSERT_EQ(sink.lines.size(), 1u) << c.name;
        EXPECT_NE(sink.lines[0].find(c.name), std::string::npos) << sink.lines[0];
    }

    put("deep.plist", nest(PListReader::MAX_DEPTH));
    EXPECT_NE(PListReader::arrayFromFile("deep.plist"), nullptr);
}

TEST_F(PListReaderTest, EveryCutOfAValidFileIsRejected) {
    const std::string full = LAYOUT;
    const size_t end = full.rfind("</plist>") + std::string("</plist>").size();
    for (size_t length = 0; length < end; ++length) {
        RecordingLogSink sink;
        std::string cut = full.substr(0, length);
        EXPECT_EQ(PListReader::objectFromBuffer(cut.data(), cut.size(), "cut.plist"), nullptr) << length;
        ASSERT_EQ(sink.lines.size(), 1u) << length;
        EXPECT_NE(sink.lines[0].find("cut.plist"), std::string::npos) << sink.lines[0];
    }
    EXPECT_NE(PListReader::objectFromBuffer(full.data(), end, "whole"), nullptr);
}

}  // namespace
