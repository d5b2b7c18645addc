/*
 * Checks the two steps that turn raw bytes into UTF-8: detect picks an encoding from the opening
 * bytes, and toUtf8 converts with the encoding it is given. Each step has its own table of cases,
 * so a wrong guess and a wrong conversion fail separately.
 */
#include "engine/data/TextDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;
using Encoding = TextDecoder::Encoding;

namespace {

// The pointer refers to the string's own storage, so the string must outlive its use.
const unsigned char* bytesOf(const std::string& s) {
    return reinterpret_cast<const unsigned char*>(s.data());
}

}  // namespace

TEST(TextDecoder, TellsTheEncodingFromTheFirstBytes) {
    struct Case {
        std::string bytes;
        Encoding encoding;
    };
    // Literals with NUL bytes carry an explicit length, or they would end at the first NUL. FF FE
    // opens both little-endian marks, so the two bytes after it decide: 00 00 means UTF-32, and
    // anything else UTF-16.
    for (const auto& c : std::vector<Case>{
             {"", Encoding::Utf8},
             {"<a>", Encoding::Utf8},  // too short to tell
             {"\xEF\xBB\xBF<a/>", Encoding::Utf8},
             {std::string("\0\0\xFE\xFF", 4), Encoding::Utf32Be},
             {std::string("\xFF\xFE\0\0", 4), Encoding::Utf32Le},
             {std::string("\xFE\xFF\0<", 4), Encoding::Utf16Be},
             {std::string("\xFF\xFE<\0", 4), Encoding::Utf16Le},
             {std::string("\0\0\0<", 4), Encoding::Utf32Be},
             {std::string("<\0\0\0", 4), Encoding::Utf32Le},
             {std::string("\0<\0?", 4), Encoding::Utf16Be},
             {std::string("<\0?\0", 4), Encoding::Utf16Le},
             {"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a/>", Encoding::Latin1},
             {"<?xml version='1.0' encoding = 'Latin1' ?><a/>", Encoding::Latin1},
             {"<?xml version=\"1.0\" encoding=\"UTF-8\"?><a/>", Encoding::Utf8},
             {"<?xml version=\"1.0\"?><a encoding=\"ISO-8859-1\"/>",
              Encoding::Utf8},  // not in the declaration
             {"<?xmlencoding=\"ISO-8859-1\"?>", Encoding::Utf8},
             {"<?xml encoding=\"ISO-8859-1'?>", Encoding::Utf8},  // quotes that do not pair
         }) {
        EXPECT_EQ(TextDecoder::detect(bytesOf(c.bytes), c.bytes.size()), c.encoding) << c.bytes;
    }
}

TEST(TextDecoder, DecodesEachEncodingAndDropsUnitsThatAreNoCharacter) {
    struct Case {
        const char* name;
        std::string bytes;
        Encoding encoding;
        std::string text;
    };
    // The pair D83D DE00 joins to 1F600, four bytes in UTF-8. A lone surrogate, a value past
    // 10FFFF or an odd last byte is dropped without losing the character beside it. UTF-8 input is
    // not checked, so a stray FF passes through.
    for (const auto& c : std::vector<Case>{
             {"latin-1", "caf\xE9 \xFF", Encoding::Latin1, "caf\xC3\xA9 \xC3\xBF"},
             {"utf-16le pair", std::string("a\0\x3D\xD8\x00\xDE", 6), Encoding::Utf16Le, "a\xF0\x9F\x98\x80"},
             {"utf-16be", std::string("\0a\x20\xAC", 4), Encoding::Utf16Be, "a\xE2\x82\xAC"},
             {"utf-16 lone high surrogate", std::string("\x00\xD8\x62\x00", 4), Encoding::Utf16Le, "b"},
             {"utf-16 lone low surrogate", std::string("\xDC\x00\0b", 4), Encoding::Utf16Be, "b"},
             {"utf-16 odd last byte", std::string("a\0b", 3), Encoding::Utf16Le, "a"},
             {"utf-32le", std::string("\x00\xF6\x01\x00", 4), Encoding::Utf32Le, "\xF0\x9F\x98\x80"},
             {"utf-32be past the last code point", std::string("\0\x11\0\0\0\0\0c", 8), Encoding::Utf32Be,
              "c"},
             {"utf-32 surrogate", std::string("\x00\xD8\0\0d\0\0\0", 8), Encoding::Utf32Le, "d"},
             {"utf-8 as it is", "\xC3\xA9\xFF", Encoding::Utf8, "\xC3\xA9\xFF"},
         }) {
        EXPECT_EQ(TextDecoder::toUtf8(bytesOf(c.bytes), c.bytes.size(), c.encoding), c.text) << c.name;
    }
}
