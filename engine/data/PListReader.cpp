#include "engine/data/PListReader.h"

#include <cstring>
#include <pugixml.hpp>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

const char* const TAG = "PListReader";

// Entities and line ends decoded as XML requires; CDATA kept as text; leaf text stored in its element
// (no separate text nodes); a leaf holding only blanks keeps them. Declarations, doctype, comments
// and processing instructions are skipped.
const unsigned PARSE_OPTIONS = pugi::parse_escapes | pugi::parse_eol | pugi::parse_cdata |
                               pugi::parse_embed_pcdata | pugi::parse_ws_pcdata_single;

enum class Root { Any, Dictionary, Array };

bool isBlank(const char* text) {
    for (; *text; ++text)
        if (*text != ' ' && *text != '\t' && *text != '\n' && *text != '\r') return false;
    return true;
}

bool isText(pugi::xml_node node) {
    return node.type() == pugi::node_pcdata || node.type() == pugi::node_cdata;
}

class TreeBuilder {
public:
    Ref* root(const pugi::xml_document& document, Root expected);
    const std::string& error() const { return m_error; }

private:
    Ref* value(pugi::xml_node node, const char* name, int depth);
    Dictionary* dictionary(pugi::xml_node node, int depth);
    Array* array(pugi::xml_node node, int depth);
    bool text(pugi::xml_node node, std::string& out);
    String* leaf(pugi::xml_node node);
    String* flag(pugi::xml_node node, const char* text);
    bool blankContent(pugi::xml_node container);
    std::nullptr_t fail(const std::string& what, pugi::xml_node node);

    std::string m_error;
};

std::nullptr_t TreeBuilder::fail(const std::string& what, pugi::xml_node node) {
    m_error = what;
    if (node) m_error += " at byte " + std::to_string(node.offset_debug());
    return nullptr;
}

Ref* TreeBuilder::root(const pugi::xml_document& document, Root expected) {
    pugi::xml_node top;
    for (pugi::xml_node child : document.children()) {
        if (child.type() == pugi::node_element) {
            if (top) return fail("more than one root element", child);
            top = child;
        } else if (isText(child) && !isBlank(child.value())) {
            return fail("text outside the root element", child);
        }
    }
    if (!top) return fail("no root element", {});
    pugi::xml_node inner = top;
    if (std::strcmp(top.name(), "plist") == 0) {
        if (!blankContent(top)) return nullptr;
        inner = pugi::xml_node();
        for (pugi::xml_node child : top.children()) {
            if (child.type() != pugi::node_element) {
                if (isText(child) && !isBlank(child.value())) return fail("text inside <plist>", child);
                continue;
            }
            if (inner) return fail("more than one value inside <plist>", child);
            inner = child;
        }
        if (!inner) return fail("no value inside <plist>", top);
    }
    bool isDictionary = std::strcmp(inner.name(), "dict") == 0;
    bool isArray = std::strcmp(inner.name(), "array") == 0;
    if (!isDictionary && !isArray)
        return fail(std::string("root <") + inner.name() + "> is not a dict or an array", inner);
    if (expected == Root::Dictionary && !isDictionary) return fail("root is an array, not a dict", inner);
    if (expected == Root::Array && !isArray) return fail("root is a dict, not an array", inner);
    return value(inner, inner.name(), 1);
}

Ref* TreeBuilder::value(pugi::xml_node node, const char* name, int depth) {
    switch (name[0]) {
        case 'd':
            if (std::strcmp(name, "dict") == 0) return dictionary(node, depth);
            if (std::strcmp(name, "date") == 0 || std::strcmp(name, "data") == 0) return leaf(node);
            break;
        case 'a':
            if (std::strcmp(name, "array") == 0) return array(node, depth);
            break;
        case 's':
            if (std::strcmp(name, "string") == 0) return leaf(node);
            break;
        case 'i':
            if (std::strcmp(name, "integer") == 0) return leaf(node);
            break;
        case 'r':
            if (std::strcmp(name, "real") == 0) return leaf(node);
            break;
        case 't':
            if (std::strcmp(name, "true") == 0) return flag(node, "1");
            break;
        case 'f':
            if (std::strcmp(name, "false") == 0) return flag(node, "0");
            break;
        default:
            break;
    }
    return fail(std::string("unknown element <") + name + ">", node);
}

// Containers hold elements only; blanks between them are layout.
bool TreeBuilder::blankContent(pugi::xml_node container) {
    if (isBlank(container.value())) return true;
    fail(std::string("text inside <") + container.name() + ">", container);
    return false;
}

Dictionary* TreeBuilder::dictionary(pugi::xml_node node, int depth) {
    if (depth > PListReader::MAX_DEPTH) return fail("containers nested too deeply", node);
    if (!blankContent(node)) return nullptr;
    Dictionary* dictionary = Dictionary::create();
    std::string key;
    bool haveKey = false;
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        // With the parse options above, the only nodes without a name are text and CDATA pieces.
        const char* name = child.name();
        if (!*name) {
            if (!isBlank(child.value())) return fail("text inside <dict>", child);
            continue;
        }
        if (name[0] == 'k' && std::strcmp(name, "key") == 0) {
            if (haveKey) return fail("<key> " + key + " without a value", child);
            if (!text(child, key)) return nullptr;
            haveKey = true;
            continue;
        }
        if (!haveKey) return fail(std::string("<") + name + "> without a <key>", child);
        Ref* item = value(child, name, depth + 1);
        if (!item) return nullptr;
        dictionary->setObject(item, key);
        haveKey = false;
    }
    if (haveKey) return fail("<key> " + key + " without a value", node);
    return dictionary;
}

Array* TreeBuilder::array(pugi::xml_node node, int depth) {
    if (depth > PListReader::MAX_DEPTH) return fail("containers nested too deeply", node);
    if (!blankContent(node)) return nullptr;
    Array* array = Array::create();
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        const char* name = child.name();
        if (!*name) {
            if (!isBlank(child.value())) return fail("text inside <array>", child);
            continue;
        }
        Ref* item = value(child, name, depth + 1);
        if (!item) return nullptr;
        array->addObject(item);
    }
    return array;
}

// A leaf's text is its embedded text plus any text or CDATA pieces after it; elements do not belong.
bool TreeBuilder::text(pugi::xml_node node, std::string& out) {
    out.assign(node.value());
    for (pugi::xml_node child = node.first_child(); child; child = child.next_sibling()) {
        if (child.type() == pugi::node_element) {
            fail(std::string("<") + child.name() + "> inside <" + node.name() + ">", child);
            return false;
        }
        if (isText(child)) out.append(child.value());
    }
    return true;
}

String* TreeBuilder::leaf(pugi::xml_node node) {
    if (!node.first_child()) return String::create(node.value());
    std::string content;
    return text(node, content) ? String::create(std::move(content)) : nullptr;
}

String* TreeBuilder::flag(pugi::xml_node node, const char* text) {
    if (node.first_child() || !isBlank(node.value()))
        return fail(std::string("content inside <") + node.name() + "/>", node);
    return String::create(text);
}

// Parses `buffer` in place; the buffer must stay alive and writable until this returns.
Ref* parse(char* buffer, size_t size, const std::string& name, Root expected) {
    pugi::xml_document document;
    pugi::xml_parse_result result = document.load_buffer_inplace(buffer, size, PARSE_OPTIONS);
    if (!result) {
        log::error(TAG, "%s is not a property list: %s at byte %td", name.c_str(), result.description(),
                   result.offset);
        return nullptr;
    }
    TreeBuilder builder;
    Ref* root = builder.root(document, expected);
    if (!root) log::error(TAG, "%s is not a property list: %s", name.c_str(), builder.error().c_str());
    return root;
}

Ref* readFile(const std::string& file, Root expected) {
    FileUtils& files = FileUtils::getInstance();
    std::string path = files.fullPathForFilename(file);
    std::string content;
    if (!files.readFile(path, content)) {
        if (path == file)
            log::error(TAG, "cannot read %s", file.c_str());
        else
            log::error(TAG, "cannot read %s (%s)", file.c_str(), path.c_str());
        return nullptr;
    }
    return parse(content.data(), content.size(), file, expected);
}

Ref* readBuffer(const void* data, size_t size, const std::string& name, Root expected) {
    std::string content;
    if (data) content.assign(static_cast<const char*>(data), size);
    return parse(content.data(), content.size(), name, expected);
}

}  // namespace

Dictionary* PListReader::dictionaryFromFile(const std::string& file) {
    return static_cast<Dictionary*>(readFile(file, Root::Dictionary));
}

Array* PListReader::arrayFromFile(const std::string& file) {
    return static_cast<Array*>(readFile(file, Root::Array));
}

Ref* PListReader::objectFromFile(const std::string& file) { return readFile(file, Root::Any); }

Dictionary* PListReader::dictionaryFromBuffer(const void* data, size_t size, const std::string& name) {
    return static_cast<Dictionary*>(readBuffer(data, size, name, Root::Dictionary));
}

Array* PListReader::arrayFromBuffer(const void* data, size_t size, const std::string& name) {
    return static_cast<Array*>(readBuffer(data, size, name, Root::Array));
}

Ref* PListReader::objectFromBuffer(const void* data, size_t size, const std::string& name) {
    return readBuffer(data, size, name, Root::Any);
}

}  // namespace engine
