#pragma once

#include <cstddef>
#include <string>

namespace engine {

/// Turns the bytes of an XML document into UTF-8 text. The encoding is told by a byte-order mark,
/// by how the document's first '<' is written, or by a leading declaration of ISO-8859-1, the one
/// single-byte encoding besides ASCII that is read; anything else is taken as UTF-8.
class TextDecoder {
public:
    enum class Encoding { Utf8, Utf16Le, Utf16Be, Utf32Le, Utf32Be, Latin1 };

    static Encoding detect(const unsigned char* data, size_t size);
    /// Units that are no character (unpaired surrogates, values past U+10FFFF) are dropped.
    static std::string toUtf8(const unsigned char* data, size_t size, Encoding encoding);
};

}  // namespace engine
