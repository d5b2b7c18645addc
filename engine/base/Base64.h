#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace engine {

/// Decodes base64 (the standard alphabet with + and /) into `out`. Blanks (space, tab, CR, LF) are
/// skipped and "=" padding may end the text; any other character, text after the padding or a lone
/// sixth of a byte at the end makes the text invalid: false, with `out` unspecified.
bool decodeBase64(std::string_view text, std::vector<uint8_t>& out);

}  // namespace engine
