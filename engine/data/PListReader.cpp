/*
 * Turns a file or a memory buffer into an autoreleased property list tree, or null with a logged
 * error. The public methods differ only in source and accepted root; all of them end in parse. It
 * converts the bytes to UTF-8, strips the byte-order mark, cuts at the first NUL and runs a
 * PListParser on the thread's own scratch stacks.
 */
#include "engine/data/PListReader.h"

#include <cstring>
#include <string>

#include "engine/base/Log.h"
#include "engine/data/PListParser.h"
#include "engine/data/TextDecoder.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

const char* const TAG = "PListReader";

using Root = PListParser::Root;

Ref* parse(const char* data, size_t size, const std::string& name, Root expected) {
    if (!data) size = 0;
    auto* bytes = reinterpret_cast<const unsigned char*>(data);
    std::string converted;
    TextDecoder::Encoding encoding = TextDecoder::detect(bytes, size);
    // converted owns the new text and must outlive the parser, which reads through pointers into
    // it.
    if (encoding != TextDecoder::Encoding::Utf8) {
        converted = TextDecoder::toUtf8(bytes, size, encoding);
        data = converted.data();
        size = converted.size();
    }
    // PListParser keeps key offsets in 31 bits and uses the top bit as a flag, so a larger text
    // could not be addressed.
    if (size > 0x7FFFFFFF) {
        log::error(TAG, "%s is not a property list: it is larger than 2 GB", name.c_str());
        return nullptr;
    }
    size_t skipped = 0;
    // Checked after conversion, because a UTF-16 or UTF-32 mark comes out of toUtf8 as these same
    // three bytes.
    if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) skipped = 3;
    // An empty input gets a real pointer, since memchr must not be given null.
    const char* begin = size ? data + skipped : "";
    // A NUL byte ends the text, as it does for the C strings many tools write.
    auto* end = static_cast<const char*>(std::memchr(begin, '\0', size - skipped));
    if (!end) end = begin + (size - skipped);

    thread_local PListParser::Scratch scratch;
    Ref* root = nullptr;
    std::string error;
    size_t errorAt = 0;
    {
        // The inner scope destroys the parser, which releases pending objects through the scratch,
        // before trim() empties it. The error is copied out for the same reason.
        PListParser parser(begin, end, scratch);
        root = parser.document(expected);
        if (!root) {
            error = parser.error();
            // The parser counts from behind the mark: its offset 10 is reported as byte 13 when a
            // mark was skipped. For converted input the position refers to the UTF-8 text.
            errorAt = parser.errorOffset() + skipped;
        }
    }
    scratch.trim();
    if (!root) {
        log::error(TAG, "%s is not a property list: %s at byte %zu", name.c_str(), error.c_str(), errorAt);
        return nullptr;
    }
    return autoreleased(root);
}

Ref* readFile(const std::string& file, Root expected) {
    FileUtils& files = FileUtils::getInstance();
    std::string path = files.fullPathForFilename(file);
    std::string content;
    if (!files.readFile(path, content)) {
        // The resolved path is logged only when it differs from the name asked for.
        if (path == file)
            log::error(TAG, "cannot read %s", file.c_str());
        else
            log::error(TAG, "cannot read %s (%s)", file.c_str(), path.c_str());
        return nullptr;
    }
    return parse(content.data(), content.size(), file, expected);
}

}  // namespace

Dictionary* PListReader::dictionaryFromFile(const std::string& file) {
    // The cast holds because the parser rejects a root of the other kind; null passes through
    // unchanged.
    return static_cast<Dictionary*>(readFile(file, Root::Dictionary));
}

Array* PListReader::arrayFromFile(const std::string& file) {
    return static_cast<Array*>(readFile(file, Root::Array));
}

Ref* PListReader::objectFromFile(const std::string& file) { return readFile(file, Root::Any); }

Dictionary* PListReader::dictionaryFromBuffer(const void* data, size_t size, const std::string& name) {
    return static_cast<Dictionary*>(parse(static_cast<const char*>(data), size, name, Root::Dictionary));
}

Array* PListReader::arrayFromBuffer(const void* data, size_t size, const std::string& name) {
    return static_cast<Array*>(parse(static_cast<const char*>(data), size, name, Root::Array));
}

Ref* PListReader::objectFromBuffer(const void* data, size_t size, const std::string& name) {
    return parse(static_cast<const char*>(data), size, name, Root::Any);
}

}  // namespace engine
