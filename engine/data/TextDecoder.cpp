/*
 * Finds out how a text is encoded and converts it to UTF-8. detect looks at the first four bytes
 * and then, for text that starts in single bytes, at the XML declaration. toUtf8 takes the
 * encoding found and decodes code point by code point, dropping what is not a valid character
 * instead of failing.
 */
#include "engine/data/TextDecoder.h"

#include <cstdint>
#include <cstring>

#include "engine/base/Utf8.h"
#include "engine/data/XmlChars.h"

namespace engine {
namespace {

using xml::BLANK;
using xml::is;
using xml::NAME;

// Case-insensitive for letters only.
bool sameName(const unsigned char* text, size_t size, const char* name) {
    // The text is not NUL-terminated, so the lengths must match before bytes are compared. Only
    // the text is lowered, so name has to be given in lower case.
    if (size != std::strlen(name)) return false;
    for (size_t i = 0; i < size; ++i) {
        unsigned char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c | 0x20);
        if (c != static_cast<unsigned char>(name[i])) return false;
    }
    return true;
}

// Whether a leading <?xml ... ?> declares ISO-8859-1, the one single-byte encoding besides ASCII
// that is read.
bool declaresLatin1(const unsigned char* d, size_t size) {
    // The size test comes first because d[5] is read here.
    if (size < 6 || std::memcmp(d, "<?xml", 5) != 0 || !is(static_cast<char>(d[5]), BLANK)) return false;
    for (size_t i = 6; i + 1 < size; ++i) {
        if (d[i] == '?') return false;
        // The first "en" in the declaration has to begin the word "encoding"; if it does not, the
        // answer is false without looking further.
        if (d[i] != 'e' || d[i + 1] != 'n') continue;
        size_t at = i;
        // Moves the cursor only on a match and checks the bounds, so a declaration cut short gives
        // false rather than a read past the end.
        auto expect = [&](char c) {
            if (at >= size || d[at] != static_cast<unsigned char>(c)) return false;
            ++at;
            return true;
        };
        auto blanks = [&] {
            while (at < size && is(static_cast<char>(d[at]), BLANK)) ++at;
        };
        for (const char* word = "encoding"; *word; ++word)
            if (!expect(*word)) return false;
        blanks();
        if (!expect('=')) return false;
        blanks();
        // Anything but a double quote is treated as a single quote, which expect then verifies.
        // The closing quote must be the same kind.
        char quote = at < size && d[at] == '"' ? '"' : '\'';
        if (!expect(quote)) return false;
        size_t start = at;
        while (at < size && is(static_cast<char>(d[at]), NAME)) ++at;
        size_t length = at - start;
        if (!expect(quote)) return false;
        return sameName(d + start, length, "iso-8859-1") || sameName(d + start, length, "latin1");
    }
    return false;
}

}  // namespace

// Byte-order marks, the first characters of a document in each encoding, then the declaration.
TextDecoder::Encoding TextDecoder::detect(const unsigned char* d, size_t size) {
    if (size < 4) return Encoding::Utf8;
    // The UTF-32 tests come before the UTF-16 ones because FF FE 00 00 also begins with the UTF-16
    // mark FF FE. The same goes for '<' followed by three zeros against '<' and one.
    if (d[0] == 0 && d[1] == 0 && d[2] == 0xFE && d[3] == 0xFF) return Encoding::Utf32Be;
    if (d[0] == 0xFF && d[1] == 0xFE && d[2] == 0 && d[3] == 0) return Encoding::Utf32Le;
    if (d[0] == 0xFE && d[1] == 0xFF) return Encoding::Utf16Be;
    if (d[0] == 0xFF && d[1] == 0xFE) return Encoding::Utf16Le;
    if (d[0] == 0xEF && d[1] == 0xBB && d[2] == 0xBF) return Encoding::Utf8;
    if (d[0] == 0 && d[1] == 0 && d[2] == 0 && d[3] == '<') return Encoding::Utf32Be;
    if (d[0] == '<' && d[1] == 0 && d[2] == 0 && d[3] == 0) return Encoding::Utf32Le;
    if (d[0] == 0 && d[1] == '<') return Encoding::Utf16Be;
    if (d[0] == '<' && d[1] == 0) return Encoding::Utf16Le;
    if (declaresLatin1(d, size)) return Encoding::Latin1;
    return Encoding::Utf8;
}

std::string TextDecoder::toUtf8(const unsigned char* d, size_t size, Encoding encoding) {
    std::string out;
    // One and a half times the input is enough for UTF-16, where a two-byte unit becomes at most
    // three bytes. Latin-1 text with many accents may still grow the string.
    out.reserve(size + size / 2);
    switch (encoding) {
        case Encoding::Latin1:
            // Latin-1 byte values equal their code points: E9 becomes C3 A9.
            for (size_t i = 0; i < size; ++i) appendUtf8(out, d[i]);
            break;
        case Encoding::Utf16Le:
        case Encoding::Utf16Be: {
            bool le = encoding == Encoding::Utf16Le;
            auto unit = [&](size_t i) -> uint32_t {
                return le ? d[2 * i] | (d[2 * i + 1] << 8) : (d[2 * i] << 8) | d[2 * i + 1];
            };
            // An odd last byte is ignored.
            size_t units = size / 2;
            for (size_t i = 0; i < units; ++i) {
                uint32_t u = unit(i);
                if (u < 0xD800 || u >= 0xE000) {
                    appendUtf8(out, u);
                } else if (u < 0xDC00 && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) < 0xE000) {
                    // Joins a surrogate pair: D83D DE00 gives 0x10000 + 0xF400 + 0x200 = 0x1F600.
                    // The extra step of i skips the second half. A surrogate without its partner
                    // matches neither branch and is dropped.
                    appendUtf8(out, 0x10000 + ((u & 0x3FF) << 10) + (unit(i + 1) & 0x3FF));
                    ++i;
                }
            }
            break;
        }
        case Encoding::Utf32Le:
        case Encoding::Utf32Be: {
            bool le = encoding == Encoding::Utf32Le;
            for (size_t i = 0; i + 4 <= size; i += 4) {
                // The top byte is widened to uint32_t before the shift, since 0x80 or more shifted
                // by 24 does not fit in an int.
                uint32_t u = le ? d[i] | (d[i + 1] << 8) | (d[i + 2] << 16) | (uint32_t{d[i + 3]} << 24)
                                : (uint32_t{d[i]} << 24) | (d[i + 1] << 16) | (d[i + 2] << 8) | d[i + 3];
                // Surrogate values and anything above 0x10FFFF are not characters and are left
                // out.
                if (u < 0xD800 || (u >= 0xE000 && u <= 0x10FFFF)) appendUtf8(out, u);
            }
            break;
        }
        case Encoding::Utf8:
            out.assign(reinterpret_cast<const char*>(d), size);
            break;
    }
    return out;
}

}  // namespace engine
