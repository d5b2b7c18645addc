#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace engine {

/// Baseline JPEG, quality as given, 4:2:0, of RGBA pixels (rows top first, alpha ignored).
///
/// A large picture is cut into bands of whole 16-row block rows that are encoded at the same time on
/// several threads and joined with restart markers. A restart resets everything the entropy coder
/// carries from one block to the next, and 4:2:0 subsampling never looks across a 16-row boundary,
/// so the joined file decodes to exactly the pixels a single pass would give.
class JpegEncoder {
public:
    /// `bands` 0 chooses from the picture's height and the machine's cores; 1 encodes in one pass.
    /// False, with `error` set, when the picture cannot be encoded.
    static bool encode(const uint8_t* rgba, int width, int height, int quality, std::vector<uint8_t>& out,
                       std::string& error, int bands = 0);
};

}  // namespace engine
