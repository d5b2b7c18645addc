#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// The code points of UTF-8 text; a malformed sequence gives one U+FFFD and reading goes on after it.
std::vector<uint32_t> decodeUtf8(const std::string& text);

}  // namespace engine
