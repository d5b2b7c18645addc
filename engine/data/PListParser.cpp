/*
 * Builds a tree of containers and strings by recursive descent over the elements XmlReader
 * delivers. document takes the root through rootValue and container; from there value, dictionary
 * and array call one another. Finished children wait on the shared key and item stacks, and each
 * container remembers the stack height at which its own entries begin. A failing method returns
 * null and leaves the stacks as they are, for the destructor to release what still waits.
 */
#include "engine/data/PListParser.h"

#include <string_view>

#include "engine/base/Values.h"
#include "engine/data/PListReader.h"

namespace engine {

using xml::Kind;
using Step = XmlReader::Step;

void PListParser::Scratch::trim() {
    // Clearing keeps the capacity for the next read; only buffers grown past 65536 entries or 1
    // MiB are given back, so that one huge file does not hold its memory for good. Nothing is
    // released here, so the parser must be destroyed first.
    keys.clear();
    items.clear();
    arena.clear();
    text.clear();
    if (keys.capacity() > (1u << 16)) std::vector<PendingKey>().swap(keys);
    if (items.capacity() > (1u << 16)) std::vector<Ref*>().swap(items);
    if (arena.capacity() > (1u << 20)) std::string().swap(arena);
    if (text.capacity() > (1u << 20)) std::string().swap(text);
}

PListParser::PListParser(const char* begin, const char* end, Scratch& scratch)
    : m_xml(begin, end, scratch.text), m_keys(scratch.keys), m_items(scratch.items), m_arena(scratch.arena) {}

// After a successful read the stacks are already empty. The entries are released but not popped,
// so the scratch needs trim() before another parser uses it.
PListParser::~PListParser() {
    for (const PendingKey& key : m_keys)
        if (key.value) key.value->release();
    for (Ref* item : m_items) item->release();
}

const char* PListParser::keyData(const PendingKey& key) const {
    // Offsets are stored because the arena may move as it grows. Arena position 12 is kept as
    // 0x8000000C, and masking the top bit gives 12 back. The pointer returned is good only until
    // the arena next changes.
    return key.offset & DECODED ? m_arena.data() + (key.offset & ~DECODED) : m_xml.begin() + key.offset;
}

std::string PListParser::keyText(const PendingKey& key) const { return std::string(keyData(key), key.size); }

Ref* PListParser::document(Root expected) {
    Ref* root = nullptr;
    bool ok = true;
    for (;;) {
        Element e;
        Step step = m_xml.nextInDocument(e);
        if (step == Step::End) break;
        if (step == Step::Failed) {
            ok = false;
            break;
        }
        // Reading goes on after the root up to the end of the input, so a second root or broken
        // markup behind it fails the whole document.
        if (root) {
            ok = fail("more than one root element");
            break;
        }
        if (!(root = rootValue(e, expected))) {
            ok = false;
            break;
        }
    }
    if (ok && !root) ok = fail("no root element");
    // A complete root is on neither stack, so the destructor would not release it.
    if (!ok && root) {
        root->release();
        root = nullptr;
    }
    return root;
}

Ref* PListParser::rootValue(const Element& plist, Root expected) {
    // The <plist> wrapper is optional: any other element is tried as the root container itself.
    if (plist.kind != Kind::Plist) return container(plist, expected);
    Ref* inner = nullptr;
    bool ok = !plist.empty || fail("no value inside <plist>");
    while (ok) {
        Element child;
        Step step = m_xml.nextChild(plist, child);
        if (step == Step::Failed)
            ok = false;
        else if (step == Step::End)
            break;
        else if (inner)
            ok = fail("more than one value inside <plist>");
        else
            ok = (inner = container(child, expected)) != nullptr;
    }
    if (ok && !inner) ok = fail("no value inside <plist>");
    // Reached with a value in hand when a second value or a markup error follows the first.
    if (!ok && inner) {
        inner->release();
        inner = nullptr;
    }
    return inner;
}

Ref* PListParser::container(const Element& e, Root expected) {
    bool isDictionary = e.kind == Kind::Dict;
    bool isArray = e.kind == Kind::Array;
    if (!isDictionary && !isArray) {
        fail("root <" + XmlReader::nameOf(e) + "> is not a dict or an array");
        return nullptr;
    }
    if (expected == Root::Dictionary && !isDictionary) {
        fail("root is an array, not a dict");
        return nullptr;
    }
    if (expected == Root::Array && !isArray) {
        fail("root is a dict, not an array");
        return nullptr;
    }
    // The root container counts as depth 1, and its children are read at depth 2.
    return isDictionary ? dictionary(e, 1) : array(e, 1);
}

Ref* PListParser::value(const Element& e, int depth) {
    std::string_view content;
    bool decoded = false;
    switch (e.kind) {
        case Kind::Dict:
            return dictionary(e, depth);
        case Kind::Array:
            return array(e, depth);
        case Kind::Leaf:
            if (!m_xml.leafText(e, content, decoded)) return nullptr;
            return new String(content.data(), content.size());
        case Kind::Flag:
            if (!e.empty && !m_xml.flagContent(e)) return nullptr;
            return new String(e.name[0] == 't' ? "1" : "0", 1);
        default:
            // A <key> directly inside an array and a nested <plist> end here too.
            fail("unknown element <" + XmlReader::nameOf(e) + ">");
            return nullptr;
    }
}

Ref* PListParser::dictionary(const Element& e, int depth) {
    // Depth 256 is still accepted and 257 fails, which bounds the recursion on hostile or damaged
    // input.
    if (depth > PListReader::MAX_DEPTH) {
        fail("containers nested too deeply");
        return nullptr;
    }
    // Entries below these marks belong to enclosing dictionaries. If an outer one holds one key,
    // first is 1 here; three keys read make the size 4, three are adopted, and the stack shrinks
    // back to 1.
    const size_t first = m_keys.size();
    const size_t arena = m_arena.size();
    if (!e.empty) {
        bool haveKey = false;
        for (;;) {
            Element child;
            Step step = m_xml.nextChild(e, child);
            if (step != Step::Child) {
                if (step == Step::Failed) return nullptr;
                break;
            }
            if (child.kind == Kind::Key) {
                if (haveKey) {
                    fail("<key> " + keyText(m_keys.back()) + " without a value");
                    return nullptr;
                }
                if (!addKey(child)) return nullptr;
                haveKey = true;
                continue;
            }
            if (!haveKey) {
                fail("<" + XmlReader::nameOf(child) + "> without a <key>");
                return nullptr;
            }
            Ref* item = value(child, depth + 1);
            if (!item) return nullptr;
            // back() is this dictionary's key again, because a nested dictionary removes its own
            // entries before it returns.
            m_keys.back().value = item;
            haveKey = false;
        }
        if (haveKey) {
            fail("<key> " + keyText(m_keys.back()) + " without a value");
            return nullptr;
        }
    }
    auto* result = new Dictionary();
    result->reserve(m_keys.size() - first);
    for (size_t i = first; i < m_keys.size(); ++i) {
        const PendingKey& key = m_keys[i];
        // The dictionary takes over the reference held by the stack, so the entry must be dropped
        // below without a release.
        result->adoptObject(key.value, keyData(key), key.size);
    }
    m_keys.resize(first);
    // Cut back only after the loop, since keyData reads decoded keys from the arena.
    m_arena.resize(arena);
    return result;
}

Ref* PListParser::array(const Element& e, int depth) {
    if (depth > PListReader::MAX_DEPTH) {
        fail("containers nested too deeply");
        return nullptr;
    }
    const size_t first = m_items.size();
    if (!e.empty) {
        for (;;) {
            Element child;
            Step step = m_xml.nextChild(e, child);
            if (step != Step::Child) {
                if (step == Step::Failed) return nullptr;
                break;
            }
            Ref* item = value(child, depth + 1);
            if (!item) return nullptr;
            m_items.push_back(item);
        }
    }
    auto* result = new Array();
    // Ownership of everything from first onwards passes to the array, and the resize then forgets
    // those pointers without releasing them.
    result->adoptObjects(m_items.data() + first, m_items.size() - first);
    m_items.resize(first);
    return result;
}

bool PListParser::addKey(const Element& e) {
    std::string_view content;
    bool decoded = false;
    if (!m_xml.leafText(e, content, decoded)) return false;
    // Written in place: a pushed temporary costs a stalled copy on every key.
    PendingKey& key = m_keys.emplace_back();
    // The new entry's value starts as null, which the destructor relies on if parsing stops before
    // the value is read.
    key.size = static_cast<uint32_t>(content.size());
    if (!decoded) {
        // Undecoded text lies within the input itself, so its distance from the start is enough
        // and nothing is copied.
        key.offset = static_cast<uint32_t>(content.data() - m_xml.begin());
    } else {
        // The position is taken before the append, so it marks where this key starts. The copy is
        // needed because the next leaf reuses the decoded text buffer.
        key.offset = static_cast<uint32_t>(m_arena.size()) | DECODED;
        m_arena.append(content);
    }
    return true;
}

}  // namespace engine
