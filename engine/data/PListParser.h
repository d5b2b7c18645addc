#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/data/XmlReader.h"

namespace engine {

class Ref;

/// The grammar of a property list over the markup XmlReader reads: one pass over the text builds
/// the tree. Children wait on two stacks until their container closes, so each container is
/// allocated once at its final size and owns the only reference to what it holds; on failure
/// everything still waiting is released.
class PListParser {
public:
    enum class Root { Any, Dictionary, Array };
    struct PendingKey {
        Ref* value;
        uint32_t offset;  // into the input, or into the arena when the top bit is set
        uint32_t size;
    };
    /// Stacks kept between reads on one thread, so that a read allocates little besides its tree.
    struct Scratch {
        std::vector<PendingKey> keys;  // of the open dictionaries, innermost last
        std::vector<Ref*> items;       // of the open arrays, innermost last
        std::string arena;             // decoded keys of the open dictionaries
        std::string text;              // decoded text of the current leaf
        void trim();
    };

    /// Reads UTF-8 text without a byte-order mark.
    PListParser(const char* begin, const char* end, Scratch& scratch);
    ~PListParser();
    PListParser(const PListParser&) = delete;
    PListParser& operator=(const PListParser&) = delete;

    Ref* document(Root expected);  // the root with one reference owned by the caller, or null
    const std::string& error() const { return m_xml.error(); }
    size_t errorOffset() const { return m_xml.errorOffset(); }

private:
    using Element = XmlReader::Element;

    Ref* rootValue(const Element& element, Root expected);
    Ref* container(const Element& element, Root expected);
    Ref* value(const Element& element, int depth);
    Ref* dictionary(const Element& element, int depth);
    Ref* array(const Element& element, int depth);
    bool addKey(const Element& element);
    bool fail(const std::string& what) { return m_xml.fail(what); }
    const char* keyData(const PendingKey& key) const;
    std::string keyText(const PendingKey& key) const;
    static constexpr uint32_t DECODED = 0x80000000u;

    XmlReader m_xml;
    std::vector<PendingKey>& m_keys;
    std::vector<Ref*>& m_items;
    std::string& m_arena;
};

}  // namespace engine
