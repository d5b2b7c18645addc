#pragma once

#include <cstdint>

namespace engine::xml {

enum CharClass : uint8_t { BLANK = 1, NAME_START = 2, NAME = 4, TEXT_STOP = 8 };

struct CharTable {
    uint8_t classes[256];
    constexpr CharTable() : classes() {
        for (int i = 0; i < 256; ++i) {
            uint8_t c = 0;
            if (i == ' ' || i == '\t' || i == '\n' || i == '\r') c |= BLANK;
            // Names are not decoded: every byte of a multi-byte UTF-8 sequence counts as a letter.
            if ((i >= 'a' && i <= 'z') || (i >= 'A' && i <= 'Z') || i == '_' || i == ':' || i >= 0x80)
                c |= NAME_START | NAME;
            if ((i >= '0' && i <= '9') || i == '-' || i == '.') c |= NAME;
            if (i == '<' || i == '&' || i == '\r') c |= TEXT_STOP;
            classes[i] = c;
        }
    }
};
inline constexpr CharTable CHARS;

/// Whether the byte is of any of `classes`.
inline bool is(char c, uint8_t classes) { return CHARS.classes[static_cast<unsigned char>(c)] & classes; }

}  // namespace engine::xml
