#pragma once

#include <cstddef>
#include <string>

#include "engine/base/Values.h"

namespace engine {

/// Reads XML property lists into Dictionary / Array / String trees. The root is autoreleased;
/// everything under it is held by its container alone.
/// Dictionaries keep file order; every leaf (string, integer, real, date, data) is kept as the
/// text written in the file, entities decoded; <true/> reads as "1" and <false/> as "0".
/// A file that is missing, cut short or not a well-formed property list gives null and one error
/// line naming it. The root may be a dictionary or an array, inside <plist> or on its own.
/// Text may be UTF-8, UTF-16 or UTF-32 (told by its first bytes) or declared ISO-8859-1; a NUL
/// byte ends it.
class PListReader {
public:
    static Dictionary* dictionaryFromFile(const std::string& file);  // null unless the root is a dict
    static Array* arrayFromFile(const std::string& file);            // null unless the root is an array
    static Ref* objectFromFile(const std::string& file);             // either kind of root

    /// The same from memory; `name` is what the error line calls the data.
    static Dictionary* dictionaryFromBuffer(const void* data, size_t size,
                                            const std::string& name = "(memory)");
    static Array* arrayFromBuffer(const void* data, size_t size, const std::string& name = "(memory)");
    static Ref* objectFromBuffer(const void* data, size_t size, const std::string& name = "(memory)");

    /// Containers nested deeper than this make the file invalid.
    static constexpr int MAX_DEPTH = 256;
};

}  // namespace engine
