/*
 * Feeds property-list text to PListReader, from memory and from files in a temporary folder, and
 * checks the object tree or the failure that comes back. Good input must give a tree whose leaves
 * are text and whose keys keep file order; bad input must give null and exactly one log line
 * naming the source. The fixture makes the temporary folder the only search path, and LogCapture
 * objects count the lines logged during their scope. Returned roots sit in the autorelease pool,
 * so tests never release them and TearDown drains the pool.
 */
#include "engine/data/PListReader.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "engine/base/AutoreleasePool.h"
#include "engine/platform/FileUtils.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Printers.h"
#include "tests/support/TempFolder.h"

using namespace engine;
using testing_host::LogCapture;

namespace {

// Shared by several tests, which depend on its exact keys, order and spacing. Values such as 1.50,
// " 007 " and -12.5e1 would change if they were parsed as numbers and printed again, so they show
// that leaves stay text. The rects array holds one sample of each remaining kind: nested
// containers, empty and blank strings, a date and data.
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
        // FileUtils is a shared instance, so its paths are saved before being replaced. Otherwise
        // TearDown would have nothing to restore and later tests would search a deleted folder.
        m_savedRoots = FileUtils::getInstance().getSearchPaths();
        FileUtils::getInstance().setSearchPaths({m_folder.path()});
    }
    void TearDown() override {
        // Releases the roots the test received, so one test's objects do not stay in the pool
        // during the next.
        AutoreleasePool::getInstance().drain();
        FileUtils::getInstance().setSearchPaths(m_savedRoots);
    }
    void put(const std::string& name, const std::string& content) {
        // Names may contain folders, as in snow/P001/P001.plist, and an output stream does not
        // create them.
        std::filesystem::create_directories(std::filesystem::path(m_folder / name).parent_path());
        // Binary mode keeps line ends and control bytes exactly as given. The temporary stream
        // closes at the end of the statement, so the content is on disk before a reader opens it.
        std::ofstream(m_folder / name, std::ios::binary) << content;
    }
    static Dictionary* fromText(const std::string& text) {
        // The size is passed along with the pointer, so text containing NUL bytes reaches the
        // reader whole. "test" is the source name for log lines.
        return PListReader::dictionaryFromBuffer(text.data(), text.size(), "test");
    }
    static const std::string& textAt(Array* array, size_t i) {
        // Static because the function returns a reference. The marker differs from the empty
        // string, so an object of another type cannot pass for an empty String.
        static const std::string none = "<not a string>";
        auto* s = dynamic_cast<String*>(array->getObjectAtIndex(i));
        return s ? s->getText() : none;
    }

    testing_host::TempFolder m_folder{"frostbud-plist"};
    std::vector<std::string> m_savedRoots;
};

TEST_F(PListReaderTest, ReadsALayoutInFileOrderWithLeavesAsWritten) {
    put("snow/P001/P001.plist", LAYOUT);
    LogCapture sink;
    Dictionary* root = PListReader::dictionaryFromFile("snow/P001/P001.plist");
    ASSERT_NE(root, nullptr);
    EXPECT_TRUE(sink.empty());
    EXPECT_TRUE(AutoreleasePool::getInstance().contains(root));
    // The pool's pending release accounts for this one reference. A test that wanted to keep the
    // root past a drain would have to retain it.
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
    // The blanks around 007 and its leading zeros survive; turning the text into a number is left
    // to whoever reads the value.
    EXPECT_EQ(shovel->valueForKey("index"), " 007 ");
    // Booleans have no text of their own, so false is stored as the string "0" and true as "1".
    EXPECT_EQ(shovel->valueForKey("visible"), "0");
    Dictionary* gloves = sprites->dictionaryForKey("gloves");
    ASSERT_NE(gloves, nullptr);
    EXPECT_EQ(gloves->valueForKey("visible"), "1");
    EXPECT_EQ(gloves->valueForKey("rotation"), "-12.5e1");
    // An empty dict element gives an empty Dictionary, which callers can tell apart from a missing
    // key.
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
    // An empty string element still takes a slot in the array and holds a String with no text. If
    // it were skipped, the later indexes would shift.
    EXPECT_EQ(textAt(rects, 2), "");
    EXPECT_EQ(textAt(rects, 3), "  ");
    EXPECT_EQ(textAt(rects, 4), "2024-01-05T10:00:00Z");
    // Data is not decoded from base64. Even the line breaks and indentation around it stay in the
    // text.
    EXPECT_EQ(textAt(rects, 5), "\n        iVBORw0KGgo=\n        ");
}

TEST_F(PListReaderTest, DecodesEntitiesCdataAndLineEnds) {
    // Covers the named entities, decimal and hexadecimal references, raw UTF-8 bytes, CDATA joined
    // to the text around it, and line ends. For example, &#x263A; becomes the three bytes E2 98
    // BA, while both "\r\n" and a lone "\r" become a single "\n".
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

    // The plist wrapper is optional: a dict or array may itself be the root element.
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
    LogCapture sink;
    EXPECT_NE(PListReader::arrayFromFile("list.plist"), nullptr);
    EXPECT_NE(PListReader::objectFromFile("layout.plist"), nullptr);
    // The file is valid but its root is an array, so the dictionary call fails. The two reads
    // before it succeed without logging, which makes this sink[0] and the next call sink[1].
    EXPECT_EQ(PListReader::dictionaryFromFile("list.plist"), nullptr);
    EXPECT_EQ(PListReader::arrayFromFile("layout.plist"), nullptr);
    ASSERT_EQ(sink.size(), 2u);
    EXPECT_NE(sink[0].text.find("list.plist"), std::string::npos) << sink[0];
    EXPECT_NE(sink[1].text.find("layout.plist"), std::string::npos) << sink[1];
}

TEST_F(PListReaderTest, BadFilesGiveNullAndOneLineNamingTheFile) {
    // Builds arrays nested to the given depth. Used with MAX_DEPTH + 1, which must be refused, and
    // with MAX_DEPTH, which must still load, it pins the limit from both sides.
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
    // The cases cover input with no complete document, wrong, missing or repeated roots, unknown
    // elements, keys and values that do not alternate, stray text between elements, and markup or
    // text where a leaf allows none. Each name becomes a file name, so names must be unique.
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
    // Added after the loop that writes the files, so no such file exists and the open itself
    // fails.
    cases.push_back({"missing.plist", ""});  // never written

    for (const auto& c : cases) {
        // A new capture for each case, so the count of one belongs to this file alone.
        LogCapture sink;
        EXPECT_EQ(PListReader::objectFromFile(c.name), nullptr) << c.name;
        ASSERT_EQ(sink.size(), 1u) << c.name;
        EXPECT_NE(sink[0].text.find(c.name), std::string::npos) << sink[0];
    }

    put("deep.plist", nest(PListReader::MAX_DEPTH));
    EXPECT_NE(PListReader::arrayFromFile("deep.plist"), nullptr);
}

TEST_F(PListReaderTest, EveryCutOfAValidFileIsRejected) {
    const std::string full = LAYOUT;
    // The end is just past the closing tag, leaving out the final newline. A cut after the tag
    // would already be a complete document and would load, so the loop must stop before it.
    const size_t end = full.rfind("</plist>") + std::string("</plist>").size();
    // Starts at length 0, so empty input must also log its one line. Stopping at any byte puts
    // cuts inside tags, comments, quoted attributes and text.
    for (size_t length = 0; length < end; ++length) {
        LogCapture sink;
        std::string cut = full.substr(0, length);
        EXPECT_EQ(PListReader::objectFromBuffer(cut.data(), cut.size(), "cut.plist"), nullptr) << length;
        ASSERT_EQ(sink.size(), 1u) << length;
        EXPECT_NE(sink[0].text.find("cut.plist"), std::string::npos) << sink[0];
    }
    EXPECT_NE(PListReader::objectFromBuffer(full.data(), end, "whole"), nullptr);
}

}  // namespace

namespace {

// Works for ASCII only, where the second byte of a UTF-16 unit is zero. 'A' becomes 00 41 in
// big-endian order and 41 00 in little-endian.
std::string utf16(const std::string& ascii, bool bigEndian) {
    std::string out;
    for (char c : ascii) {
        out += bigEndian ? '\0' : c;
        out += bigEndian ? c : '\0';
    }
    return out;
}

// Pads each ASCII character with three zero bytes, placed in front for big-endian and behind for
// little-endian.
std::string utf32(const std::string& ascii, bool bigEndian) {
    std::string out;
    for (char c : ascii) out += bigEndian ? std::string(3, '\0') + c : c + std::string(3, '\0');
    return out;
}

}  // namespace

TEST_F(PListReaderTest, ReadsUtf16Utf32AndDeclaredLatin1AsUtf8) {
    const std::string doc =
        "<?xml version=\"1.0\"?><plist><dict><key>k</key><string>caf_</string></dict></plist>";
    // Puts the given spelling of the accented letter in place of the underscore, so the variants
    // differ in that letter alone.
    auto with = [&doc](const std::string& e) {
        return doc.substr(0, doc.find('_')) + e + doc.substr(doc.find('_') + 1);
    };
    // Non-ASCII text goes in as a reference so the wide encodings can be built byte by byte.
    const std::string ascii = with("&#xE9;");
    // The first 21 characters are the original XML declaration. They are cut off and replaced by
    // one that names ISO-8859-1, since a second declaration would not be at the start. The letter
    // is the single byte E9 and must come out as C3 A9.
    const std::string latin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>" + with("\xE9").substr(21);
    struct Case {
        const char* name;
        std::string bytes;
    };
    for (const auto& c :
         std::vector<Case>{{"utf-8 with mark", "\xEF\xBB\xBF" + with("\xC3\xA9")},
                           {"utf-16le with mark", "\xFF\xFE" + utf16(ascii, false)},
                           {"utf-16be with mark", "\xFE\xFF" + utf16(ascii, true)},
                           {"utf-16le", utf16(ascii, false)},
                           {"utf-32le with mark", std::string("\xFF\xFE\0\0", 4) + utf32(ascii, false)},
                           {"utf-32be", utf32(ascii, true)},
                           {"latin-1", latin1}}) {
        LogCapture sink;
        Dictionary* d = fromText(c.bytes);
        ASSERT_NE(d, nullptr) << c.name << ": " << (sink.empty() ? "" : sink[0].text);
        EXPECT_EQ(d->valueForKey("k"), "caf\xC3\xA9") << c.name;
    }
}

TEST_F(PListReaderTest, StepsOverMarkupAndKeepsLeafTextAsWritten) {
    // The DOCTYPE holds '>' and ']' inside a quoted value, a comment, a processing instruction and
    // an ignored section, and none of these may end it early. Between entries, blanks written as
    // references or CDATA count as white space. Inside a leaf, comments and instructions vanish
    // but the blanks around them stay, so "a <!-- gone --> b" gives two spaces.
    Dictionary* d = fromText(
        "<?xml version='1.0' encoding='UTF-8' standalone='yes'?>\n"
        "<!-- made by hand -->\n"
        "<!DOCTYPE plist [ <!ENTITY x \"a > b\"> <!-- ] > --> <?pi > ?> <![IGNORE[ <!x> ]]> ]>\n"
        "<?editor folded=\"1\"?>\n"
        "<plist version=\"1.0\" note='<a>'>\n"
        "<dict\tid=\"root\" >\n"
        "  <!-- a comment between entries -->\n"
        "  <key xml:space=\"preserve\">mixed</key>\n"
        "  <string>a <!-- gone --> b<?pi?>c<![CDATA[ <d> ]]>e</string >\n"
        "  &#32;<![CDATA[  ]]>&#x9;\n"
        "  <key><![CDATA[k&]]>ey</key><string> <![CDATA[x]]> </string>\n"
        "  <key>entity</key><string>&x;&am;&#;&#x41</string>\n"
        "  <key>flag</key><true> <!-- only blanks --> </true>\n"
        "</dict\n>\n"
        "</plist>\n"
        "<!-- trailing -->\n");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->allKeys(), (std::vector<std::string>{"mixed", "k&ey", "entity", "flag"}));
    EXPECT_EQ(d->valueForKey("mixed"), "a  bc <d> e");
    EXPECT_EQ(d->valueForKey("k&ey"), " x ");
    EXPECT_EQ(d->valueForKey("entity"), "&x;&am;&#;&#x41");  // not references: kept as written
    EXPECT_EQ(d->valueForKey("flag"), "1");
}

TEST_F(PListReaderTest, MalformedMarkupGivesNullAndOneLine) {
    // Some entries are near misses of accepted input: &#65; between elements is text, while a
    // reference to a blank is allowed there, and a true element may hold blanks but not CDATA. The
    // numeric references name zero, a surrogate, a value past 10FFFF, and one too big for 32 bits.
    // The last string has an explicit length because its NUL would otherwise cut the literal
    // short.
    for (const std::string& text : std::vector<std::string>{
             "junk<dict/>",
             "<dict/>junk",
             "<dict/><![CDATA[x]]>",
             "<dict>junk</dict>",
             "<array>&#65;</array>",
             "<array><string>&#0;</string></array>",
             "<array><string>&#xD800;</string></array>",
             "<array><string>&#x110000;</string></array>",
             "<array><string>&#99999999999;</string></array>",
             "<dict a></dict>",
             "<dict a=1></dict>",
             "<dict a=\"1\"b=\"2\"></dict>",
             "<dict a=\"1></dict>",
             "<dict/ >",
             "<dict></array>",
             "<dict></dictx>",
             "<array><string>x</strin></array>",
             "<array><!-- open</array>",
             "<array><![CDATA[ open</array>",
             "<array><!DOCTYPE x></array>",
             "<array><!x></array>",
             "<array><? x?></array>",
             "<array><1/></array>",
             "<array><true><![CDATA[ ]]></true></array>",
             "<!DOCTYPE plist [ <!ENTITY x \"open ]><dict/>",
             "</dict>",
             std::string("<array><string>a\0b</string></array>", 35),
         }) {
        LogCapture sink;
        EXPECT_EQ(PListReader::objectFromBuffer(text.data(), text.size(), "bad.plist"), nullptr) << text;
        ASSERT_EQ(sink.size(), 1u) << text;
        EXPECT_NE(sink[0].text.find("bad.plist"), std::string::npos) << sink[0];
    }
}

TEST_F(PListReaderTest, NulByteEndsTheText) {
    // The length of 40 covers the two NULs and the junk after them. Reading stops at the first
    // NUL, and since the root is closed by then, the result is valid. A NUL inside an open element
    // leaves it unclosed and fails.
    const std::string padded("<dict><key>a</key><true/></dict>\n\0\0<junk", 40);
    Dictionary* d = fromText(padded);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->valueForKey("a"), "1");
}

// The root alone goes to the frame's pool; everything under it belongs to its container only.
TEST_F(PListReaderTest, ChildrenAreOwnedByTheirContainersOnly) {
    // Empties the pool first, so the size checked below counts just what this read added.
    AutoreleasePool::getInstance().drain();
    Dictionary* root = fromText(LAYOUT);
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(AutoreleasePool::getInstance().size(), 1u);
    EXPECT_EQ(root->getReferenceCount(), 1u);
    Dictionary* sprites = root->dictionaryForKey("subSprite");
    ASSERT_NE(sprites, nullptr);
    EXPECT_EQ(sprites->getReferenceCount(), 1u);
    // A count of 1 on a leaf two levels down shows that the reader gave up its own reference after
    // handing the object to the container. A leftover one would leak the leaf when the root dies.
    EXPECT_EQ(sprites->dictionaryForKey("shovel")->objectForKey("index")->getReferenceCount(), 1u);
    EXPECT_EQ(root->arrayForKey("rects")->getObjectAtIndex(1)->getReferenceCount(), 1u);
}

TEST_F(PListReaderTest, LargeDictionariesKeepFileOrderAndTheFirstPlaceOfARepeatedKey) {
    std::string text = "<plist><dict>";
    std::vector<std::string> keys;
    for (int i = 0; i < 500; ++i) {
        keys.push_back("item_" + std::to_string(i));
        text += "<key>" + keys.back() + "</key><integer>" + std::to_string(i) + "</integer>";
    }
    // Repeats a key from near the start of 500. The value must change to "last", but allKeys must
    // still equal the original list, with item_7 in its old place and no extra entry at the end.
    text += "<key>item_7</key><string>last</string></dict></plist>";
    put("big.plist", text);
    Dictionary* d = PListReader::dictionaryFromFile("big.plist");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->allKeys(), keys);
    for (int i = 0; i < 500; ++i)
        EXPECT_EQ(d->valueForKey(keys[static_cast<size_t>(i)]), i == 7 ? "last" : std::to_string(i));
    EXPECT_EQ(d->objectForKey("item_500"), nullptr);
}
