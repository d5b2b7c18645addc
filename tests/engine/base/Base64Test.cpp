/*
 * Checks which Base64 texts decode, and to which bytes: padding may be missing and white space may
 * stand anywhere, but other departures are refused.
 */
#include "engine/base/Base64.h"

#include <gtest/gtest.h>

#include <vector>

using namespace engine;

TEST(Base64, DecodesPaddedUnpaddedAndSpreadText) {
    struct Case {
        const char* text;
        std::vector<uint8_t> bytes;
    };
    for (const auto& c : std::vector<Case>{
             {"", {}},
             {"TWFu", {'M', 'a', 'n'}},
             {"TWE=", {'M', 'a'}},
             {"TQ==", {'M'}},
             {"TWE", {'M', 'a'}},
             {"TQ", {'M'}},
             {" TW\r\nFu\tTQ==\n", {'M', 'a', 'n', 'M'}},
             {"+/+/", {0xFB, 0xFF, 0xBF}},
             {"AAEC/w==", {0x00, 0x01, 0x02, 0xFF}},
         }) {
        // Filled beforehand to show that decoding replaces old contents, even for empty text.
        std::vector<uint8_t> out{9, 9};
        EXPECT_TRUE(decodeBase64(c.text, out)) << c.text;
        EXPECT_EQ(out, c.bytes) << c.text;
    }
}

TEST(Base64, RejectsForeignCharactersTextAfterPaddingAndALoneSixBits) {
    // "TWFuT" leaves six bits, too few for a byte; "_" belongs to the URL-safe alphabet.
    for (const char* text : {"TW*u", "TWFu-", "TQ==TQ", "TQ=a", "TWFuT", "T", "TWFu_w=="}) {
        std::vector<uint8_t> out;
        EXPECT_FALSE(decodeBase64(text, out)) << text;
    }
}
