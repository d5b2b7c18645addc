/*
 * Checks UTF-8 decoding and encoding against tables of byte strings and the code points they
 * should give. decodeUtf8 turns a whole string into code points, nextUtf8 reads one and moves a
 * position forward, and appendUtf8 goes the other way. Malformed bytes do not stop decoding: they
 * come out as the replacement character and reading goes on behind them.
 */
#include "engine/base/Utf8.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace engine;

namespace {
constexpr uint32_t R = REPLACEMENT_CHARACTER;

struct Case {
    const char* name;
    std::string text;
    std::vector<uint32_t> codePoints;
};
}  // namespace

TEST(Utf8Decode, WellFormedTextAndItsEdges) {
    // The cases sit on the first and last code point of a length: C2 80 gives 0x80 and DF BF gives
    // 0x7FF. The text with a NUL needs its explicit length 3, since a plain literal would end at
    // the NUL.
    for (const auto& c : std::vector<Case>{
             {"empty", "", {}},
             {"ascii and a NUL", std::string("a\0b", 3), {'a', 0, 'b'}},
             {"two bytes", "\xC2\x80\xDF\xBF", {0x80, 0x7FF}},
             {"three bytes", "\xE0\xA0\x80\xE2\x82\xAC\xEF\xBF\xBF", {0x800, 0x20AC, 0xFFFF}},
             {"around the surrogates", "\xED\x9F\xBF\xEE\x80\x80", {0xD7FF, 0xE000}},
             {"four bytes", "\xF0\x90\x80\x80\xF0\x9F\x8E\x84", {0x10000, 0x1F384}},
             {"the last code point", "\xF4\x8F\xBF\xBF", {0x10FFFF}},
         }) {
        EXPECT_EQ(decodeUtf8(c.text), c.codePoints) << c.name;
    }
}

// Each longest start of a sequence that could still have become a character gives one U+FFFD;
// the byte that ended it is read again.
TEST(Utf8Decode, MalformedInputGivesOneReplacementForEachBrokenStart) {
    // E0 must be followed by A0..BF, so in E0 80 AF the 80 cannot continue it: E0, 80 and AF give
    // one replacement each. E2 82 is a valid start, so cut short it gives just one. Literals are
    // split before an "a" because it would otherwise be read as another hex digit of the escape.
    for (const auto& c : std::vector<Case>{
             {"cut short at the end: two", "a\xC3", {'a', R}},
             {"cut short at the end: three", "\xE2\x82", {R}},
             {"cut short at the end: four", "\xF0\x9F\x8E", {R}},
             {"cut short before ascii",
              "\xE2\x82"
              "a",
              {R, 'a'}},
             {"cut short before a lead", "\xF0\x9F\xC3\xA9", {R, 0xE9}},
             {"two cut-short sequences", "\xE2\xF0\x9F", {R, R}},
             {"overlong two bytes", "\xC0\x80\xC1\xBF", {R, R, R, R}},
             {"overlong three bytes", "\xE0\x80\xAF\xE0\x9F\xBF", {R, R, R, R, R, R}},
             {"overlong four bytes", "\xF0\x8F\xBF\xBF", {R, R, R, R}},
             {"high surrogate", "\xED\xA0\x80", {R, R, R}},
             {"low surrogate", "\xED\xBF\xBF", {R, R, R}},
             {"surrogate pair as two", "\xED\xA0\xBD\xED\xB8\x80", {R, R, R, R, R, R}},
             {"past U+10FFFF", "\xF4\x90\x80\x80", {R, R, R, R}},
             {"F5 as a lead", "\xF5\x80\x80\x80", {R, R, R, R}},
             {"F7 BF BF BF", "\xF7\xBF\xBF\xBF", {R, R, R, R}},
             {"five and six byte forms", "\xF8\x88\x80\x80\x80\xFC\x84", {R, R, R, R, R, R, R}},
             {"FE and FF",
              "\xFE\xFF"
              "a",
              {R, R, 'a'}},
             {"stray continuation bytes",
              "\x80"
              "a\xBF\xBF",
              {R, 'a', R, R}},
             {"one too many continuations", "\xC3\xA9\xA9", {0xE9, R}},
         }) {
        EXPECT_EQ(decodeUtf8(c.text), c.codePoints) << c.name;
    }
}

TEST(Utf8Decode, NextMovesPastExactlyWhatItRead) {
    const std::string text =
        "\xE2\x82"
        "a\xF0\x9F\x8E\x84";
    size_t at = 0;
    EXPECT_EQ(nextUtf8(text, at), R);
    // Only the two broken bytes are passed; the "a" that ended them is still to be read. The
    // remaining steps take 1 and 4 bytes and end at 7.
    EXPECT_EQ(at, 2u);
    EXPECT_EQ(nextUtf8(text, at), uint32_t('a'));
    EXPECT_EQ(nextUtf8(text, at), 0x1F384u);
    EXPECT_EQ(at, text.size());
}

TEST(Utf8Decode, EveryEncodedCodePointDecodesBack) {
    std::string text;
    std::vector<uint32_t> all;
    // Steps by 1 below 0x1000 and by 97 above it, which keeps the run short while still reaching
    // the longer forms.
    for (uint32_t c = 0; c <= 0x10FFFF; c += (c < 0x1000 ? 1 : 97)) {
        // Surrogates are not characters and would not decode back to themselves.
        if (c >= 0xD800 && c < 0xE000) continue;
        appendUtf8(text, c);
        all.push_back(c);
    }
    // Steps of 97 from 0x1000 do not land on the last code point, so it is added by hand without
    // becoming a duplicate.
    appendUtf8(text, 0x10FFFF);
    all.push_back(0x10FFFF);
    EXPECT_EQ(decodeUtf8(text), all);
}
