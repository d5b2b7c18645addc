#include "engine/data/PListReader.h"

#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/Log.h"
#include "engine/base/Utf8.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

const char* const TAG = "PListReader";

enum class Root { Any, Dictionary, Array };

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
constexpr CharTable CHARS;

inline bool is(char c, uint8_t classes) { return CHARS.classes[static_cast<unsigned char>(c)] & classes; }

bool allBlank(const char* begin, const char* end) {
    for (; begin < end; ++begin)
        if (!is(*begin, BLANK)) return false;
    return true;
}

// \r\n and a lone \r become \n, as XML requires of everything but character references.
void appendLines(std::string& out, const char* begin, const char* end) {
    while (begin < end) {
        const char* cr = static_cast<const char*>(std::memchr(begin, '\r', static_cast<size_t>(end - begin)));
        if (!cr) {
            out.append(begin, end);
            return;
        }
        out.append(begin, cr).push_back('\n');
        begin = cr + 1;
        if (begin < end && *begin == '\n') ++begin;
    }
}

enum class Encoding { Utf8, Utf16Le, Utf16Be, Utf32Le, Utf32Be, Latin1 };

// Case-insensitive for letters only.
bool sameName(const unsigned char* text, size_t size, const char* name) {
    if (size != std::strlen(name)) return false;
    for (size_t i = 0; i < size; ++i) {
        unsigned char c = text[i];
        if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c | 0x20);
        if (c != static_cast<unsigned char>(name[i])) return false;
    }
    return true;
}

// Whether a leading <?xml ... ?> declares ISO-8859-1, the one single-byte encoding besides ASCII
// that is read.
bool declaresLatin1(const unsigned char* d, size_t size) {
    if (size < 6 || std::memcmp(d, "<?xml", 5) != 0 || !is(static_cast<char>(d[5]), BLANK)) return false;
    for (size_t i = 6; i + 1 < size; ++i) {
        if (d[i] == '?') return false;
        if (d[i] != 'e' || d[i + 1] != 'n') continue;
        size_t at = i;
        auto expect = [&](char c) {
            if (at >= size || d[at] != static_cast<unsigned char>(c)) return false;
            ++at;
            return true;
        };
        auto blanks = [&] {
            while (at < size && is(static_cast<char>(d[at]), BLANK)) ++at;
        };
        for (const char* word = "encoding"; *word; ++word)
            if (!expect(*word)) return false;
        blanks();
        if (!expect('=')) return false;
        blanks();
        char quote = at < size && d[at] == '"' ? '"' : '\'';
        if (!expect(quote)) return false;
        size_t start = at;
        while (at < size && is(static_cast<char>(d[at]), NAME)) ++at;
        size_t length = at - start;
        if (!expect(quote)) return false;
        return sameName(d + start, length, "iso-8859-1") || sameName(d + start, length, "latin1");
    }
    return false;
}

// Byte-order marks, the first characters of a document in each encoding, then the declaration.
Encoding detectEncoding(const unsigned char* d, size_t size) {
    if (size < 4) return Encoding::Utf8;
    if (d[0] == 0 && d[1] == 0 && d[2] == 0xFE && d[3] == 0xFF) return Encoding::Utf32Be;
    if (d[0] == 0xFF && d[1] == 0xFE && d[2] == 0 && d[3] == 0) return Encoding::Utf32Le;
    if (d[0] == 0xFE && d[1] == 0xFF) return Encoding::Utf16Be;
    if (d[0] == 0xFF && d[1] == 0xFE) return Encoding::Utf16Le;
    if (d[0] == 0xEF && d[1] == 0xBB && d[2] == 0xBF) return Encoding::Utf8;
    if (d[0] == 0 && d[1] == 0 && d[2] == 0 && d[3] == '<') return Encoding::Utf32Be;
    if (d[0] == '<' && d[1] == 0 && d[2] == 0 && d[3] == 0) return Encoding::Utf32Le;
    if (d[0] == 0 && d[1] == '<') return Encoding::Utf16Be;
    if (d[0] == '<' && d[1] == 0) return Encoding::Utf16Le;
    if (declaresLatin1(d, size)) return Encoding::Latin1;
    return Encoding::Utf8;
}

// Units that are no character (unpaired surrogates, values past U+10FFFF) are dropped.
std::string toUtf8(const unsigned char* d, size_t size, Encoding encoding) {
    std::string out;
    out.reserve(size + size / 2);
    switch (encoding) {
        case Encoding::Latin1:
            for (size_t i = 0; i < size; ++i) appendUtf8(out, d[i]);
            break;
        case Encoding::Utf16Le:
        case Encoding::Utf16Be: {
            bool le = encoding == Encoding::Utf16Le;
            auto unit = [&](size_t i) -> uint32_t {
                return le ? d[2 * i] | (d[2 * i + 1] << 8) : (d[2 * i] << 8) | d[2 * i + 1];
            };
            size_t units = size / 2;
            for (size_t i = 0; i < units; ++i) {
                uint32_t u = unit(i);
                if (u < 0xD800 || u >= 0xE000) {
                    appendUtf8(out, u);
                } else if (u < 0xDC00 && i + 1 < units && unit(i + 1) >= 0xDC00 && unit(i + 1) < 0xE000) {
                    appendUtf8(out, 0x10000 + ((u & 0x3FF) << 10) + (unit(i + 1) & 0x3FF));
                    ++i;
                }
            }
            break;
        }
        case Encoding::Utf32Le:
        case Encoding::Utf32Be: {
            bool le = encoding == Encoding::Utf32Le;
            for (size_t i = 0; i + 4 <= size; i += 4) {
                uint32_t u = le ? d[i] | (d[i + 1] << 8) | (d[i + 2] << 16) | (uint32_t{d[i + 3]} << 24)
                                : (uint32_t{d[i]} << 24) | (d[i + 1] << 16) | (d[i + 2] << 8) | d[i + 3];
                if (u < 0xD800 || (u >= 0xE000 && u <= 0x10FFFF)) appendUtf8(out, u);
            }
            break;
        }
        case Encoding::Utf8:
            out.assign(reinterpret_cast<const char*>(d), size);
            break;
    }
    return out;
}

enum class Kind : uint8_t { Unknown, Plist, Dict, Array, Key, Leaf, Flag };

// Tags are matched eight bytes at a time, in little-endian order on every machine.
inline uint64_t load64(const char* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap64(v);
#endif
    return v;
}

constexpr uint64_t bytesOf(const char* text, size_t size) {
    uint64_t v = 0;
    for (size_t i = 0; i < size; ++i) v |= uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
    return v;
}

constexpr uint64_t maskOf(size_t size) { return size >= 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * size)) - 1; }

constexpr size_t lengthOf(const char* text) {
    size_t n = 0;
    while (text[n]) ++n;
    return n;
}

struct KnownElement {
    const char* name;
    size_t size;
    Kind kind;
    uint64_t open;   // "name>"
    uint64_t empty;  // "name/>", or 0 when that is longer than eight bytes
};

constexpr KnownElement known(const char* name, Kind kind) {
    size_t size = lengthOf(name);
    uint64_t text = bytesOf(name, size);
    uint64_t open = text | uint64_t{'>'} << (8 * size);
    uint64_t empty = size <= 6 ? text | uint64_t{'/'} << (8 * size) | uint64_t{'>'} << (8 * size + 8) : 0;
    return KnownElement{name, size, kind, open, empty};
}

enum KnownIndex {
    KNOWN_KEY,
    KNOWN_DICT,
    KNOWN_ARRAY,
    KNOWN_STRING,
    KNOWN_INTEGER,
    KNOWN_REAL,
    KNOWN_TRUE,
    KNOWN_FALSE,
    KNOWN_DATE,
    KNOWN_DATA,
    KNOWN_PLIST,
    KNOWN_COUNT
};

constexpr KnownElement KNOWN[KNOWN_COUNT] = {
    known("key", Kind::Key),     known("dict", Kind::Dict),    known("array", Kind::Array),
    known("string", Kind::Leaf), known("integer", Kind::Leaf), known("real", Kind::Leaf),
    known("true", Kind::Flag),   known("false", Kind::Flag),   known("date", Kind::Leaf),
    known("data", Kind::Leaf),   known("plist", Kind::Plist),
};

}  // namespace

// One pass over the text builds the tree. Children wait on two stacks until their container
// closes, so each container is allocated once at its final size and owns the only reference to
// what it holds; on failure everything still waiting is released.
class PListParser {
public:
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

    PListParser(const char* begin, const char* end, Scratch& scratch);
    ~PListParser();
    PListParser(const PListParser&) = delete;
    PListParser& operator=(const PListParser&) = delete;

    Ref* document(Root expected);  // the root with one reference owned by the caller, or null
    const std::string& error() const { return m_error; }
    size_t errorOffset() const { return m_errorAt; }

private:
    enum class Content { Document, Container, Text, Flag };
    struct Element {
        const char* name;
        size_t size;
        const KnownElement* known;  // null for names a property list does not use
        Kind kind;
        bool empty;  // <name/>
    };

    Ref* rootValue(const Element& element, Root expected);
    Ref* container(const Element& element, Root expected);
    Ref* value(const Element& element, int depth);
    Ref* dictionary(const Element& element, int depth);
    Ref* array(const Element& element, int depth);
    bool addKey(const Element& element);
    bool quickText(const Element& element, std::string_view& out);
    bool text(const Element& element, bool flag, std::string_view& out, bool& decoded);
    bool element(Element& element);
    bool startTag(Element& element);
    bool endTag(const Element& element);
    bool layout(const Element& container);
    bool entityLayout(const Element& container);
    bool reference(std::string& out);
    bool bang(Content content, const Element* parent);
    bool instruction();
    bool doctype();
    const char* find(const char* from, const char* pattern, size_t size) const;
    const char* skipDoctypePrimitive(const char* at) const;
    const char* skipBlanks(const char* q) const;
    const char* skipName(const char* q) const;
    const char* skipText(const char* q) const;
    bool fail(const std::string& what);
    bool cutShort(const Element& element);
    static void classify(Element& element);
    static std::string nameOf(const Element& element);
    const char* keyData(const PendingKey& key) const;
    std::string keyText(const PendingKey& key) const;
    static constexpr uint32_t DECODED = 0x80000000u;

    const char* m_begin;
    const char* m_p;
    const char* m_end;
    std::vector<PendingKey>& m_keys;
    std::vector<Ref*>& m_items;
    std::string& m_arena;
    std::string& m_text;
    std::string m_error;
    size_t m_errorAt = 0;
};

void PListParser::Scratch::trim() {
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
    : m_begin(begin),
      m_p(begin),
      m_end(end),
      m_keys(scratch.keys),
      m_items(scratch.items),
      m_arena(scratch.arena),
      m_text(scratch.text) {}

PListParser::~PListParser() {
    for (const PendingKey& key : m_keys)
        if (key.value) key.value->release();
    for (Ref* item : m_items) item->release();
}

inline const char* PListParser::skipBlanks(const char* q) const {
    while (q < m_end && is(*q, BLANK)) ++q;
    return q;
}

inline const char* PListParser::skipText(const char* q) const {
    while (q < m_end && !is(*q, TEXT_STOP)) ++q;
    return q;
}

inline const char* PListParser::skipName(const char* q) const {
    while (q < m_end && is(*q, NAME)) ++q;
    return q;
}

bool PListParser::fail(const std::string& what) {
    m_error = what;
    m_errorAt = static_cast<size_t>(m_p - m_begin);
    return false;
}

bool PListParser::cutShort(const Element& element) {
    m_p = m_end;
    return fail("the text ends inside <" + nameOf(element) + ">");
}

std::string PListParser::nameOf(const Element& element) {
    return std::string(element.name, element.size < 40 ? element.size : 40);
}

const char* PListParser::keyData(const PendingKey& key) const {
    return key.offset & DECODED ? m_arena.data() + (key.offset & ~DECODED) : m_begin + key.offset;
}

std::string PListParser::keyText(const PendingKey& key) const { return std::string(keyData(key), key.size); }

void PListParser::classify(Element& element) {
    element.known = nullptr;
    element.kind = Kind::Unknown;
    for (const KnownElement& k : KNOWN) {
        if (k.size == element.size && std::memcmp(k.name, element.name, k.size) == 0) {
            element.known = &k;
            element.name = k.name;
            element.kind = k.kind;
            return;
        }
    }
}

const char* PListParser::find(const char* from, const char* pattern, size_t size) const {
    while (static_cast<size_t>(m_end - from) >= size) {
        auto* hit =
            static_cast<const char*>(std::memchr(from, pattern[0], static_cast<size_t>(m_end - from)));
        if (!hit || static_cast<size_t>(m_end - hit) < size) return nullptr;
        if (std::memcmp(hit, pattern, size) == 0) return hit;
        from = hit + 1;
    }
    return nullptr;
}

Ref* PListParser::document(Root expected) {
    Ref* root = nullptr;
    bool ok = true;
    while (ok) {
        m_p = skipBlanks(m_p);
        if (m_p == m_end) break;
        if (*m_p != '<') {
            ok = fail("text outside the root element");
            break;
        }
        char next = m_p + 1 < m_end ? m_p[1] : '\0';
        if (next == '?') {
            ok = instruction();
        } else if (next == '!') {
            ok = bang(Content::Document, nullptr);
        } else if (next == '/') {
            ok = fail("end tag outside any element");
        } else {
            Element e;
            if (!startTag(e))
                ok = false;
            else if (root)
                ok = fail("more than one root element");
            else
                ok = (root = rootValue(e, expected)) != nullptr;
        }
    }
    if (ok && !root) ok = fail("no root element");
    if (!ok && root) {
        root->release();
        root = nullptr;
    }
    return root;
}

Ref* PListParser::rootValue(const Element& plist, Root expected) {
    if (plist.kind != Kind::Plist) return container(plist, expected);
    Ref* inner = nullptr;
    bool ok = !plist.empty || fail("no value inside <plist>");
    while (ok) {
        if (!layout(plist)) {
            ok = false;
        } else if (m_end - m_p < 2) {
            ok = cutShort(plist);
        } else if (m_p[1] == '/') {
            if (!endTag(plist)) ok = false;
            break;
        } else if (m_p[1] == '!') {
            ok = bang(Content::Container, &plist);
        } else if (m_p[1] == '?') {
            ok = instruction();
        } else {
            Element child;
            if (!startTag(child))
                ok = false;
            else if (inner)
                ok = fail("more than one value inside <plist>");
            else
                ok = (inner = container(child, expected)) != nullptr;
        }
    }
    if (ok && !inner) ok = fail("no value inside <plist>");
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
        fail("root <" + nameOf(e) + "> is not a dict or an array");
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
            if (!quickText(e, content) && !text(e, false, content, decoded)) return nullptr;
            return new String(content.data(), content.size());
        case Kind::Flag:
            if (!e.empty && !text(e, true, content, decoded)) return nullptr;
            return new String(e.name[0] == 't' ? "1" : "0", 1);
        default:
            fail("unknown element <" + nameOf(e) + ">");
            return nullptr;
    }
}

// Between the elements of a container only blanks may stand, and comments, processing
// instructions and blank CDATA sections. Leaves m_p at '<' or at the end.
inline bool PListParser::layout(const Element& container) {
    m_p = skipBlanks(m_p);
    return m_p == m_end || *m_p == '<' || entityLayout(container);
}

Ref* PListParser::dictionary(const Element& e, int depth) {
    if (depth > PListReader::MAX_DEPTH) {
        fail("containers nested too deeply");
        return nullptr;
    }
    const size_t first = m_keys.size();
    const size_t arena = m_arena.size();
    if (!e.empty) {
        bool haveKey = false;
        for (;;) {
            if (!layout(e)) return nullptr;
            if (m_end - m_p < 2) {
                cutShort(e);
                return nullptr;
            }
            char next = m_p[1];
            if (next == '/') {
                if (!endTag(e)) return nullptr;
                break;
            }
            if (next == '!' || next == '?') {
                if (!(next == '!' ? bang(Content::Container, &e) : instruction())) return nullptr;
                continue;
            }
            Element child;
            if (!element(child)) return nullptr;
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
                fail("<" + nameOf(child) + "> without a <key>");
                return nullptr;
            }
            Ref* item = value(child, depth + 1);
            if (!item) return nullptr;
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
        result->adoptObject(key.value, keyData(key), key.size);
    }
    m_keys.resize(first);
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
            if (!layout(e)) return nullptr;
            if (m_end - m_p < 2) {
                cutShort(e);
                return nullptr;
            }
            char next = m_p[1];
            if (next == '/') {
                if (!endTag(e)) return nullptr;
                break;
            }
            if (next == '!' || next == '?') {
                if (!(next == '!' ? bang(Content::Container, &e) : instruction())) return nullptr;
                continue;
            }
            Element child;
            if (!element(child)) return nullptr;
            Ref* item = value(child, depth + 1);
            if (!item) return nullptr;
            m_items.push_back(item);
        }
    }
    auto* result = new Array();
    result->adoptObjects(m_items.data() + first, m_items.size() - first);
    m_items.resize(first);
    return result;
}

bool PListParser::addKey(const Element& e) {
    std::string_view content;
    bool decoded = false;
    if (!quickText(e, content) && !text(e, false, content, decoded)) return false;
    // Written in place: a pushed temporary costs a stalled copy on every key.
    PendingKey& key = m_keys.emplace_back();
    key.size = static_cast<uint32_t>(content.size());
    if (!decoded) {
        key.offset = static_cast<uint32_t>(content.data() - m_begin);
    } else {
        key.offset = static_cast<uint32_t>(m_arena.size()) | DECODED;
        m_arena.append(content);
    }
    return true;
}

// Text written plainly up to a plain end tag, the usual leaf, as a view of the input.
inline bool PListParser::quickText(const Element& e, std::string_view& out) {
    if (e.empty) {
        out = std::string_view(m_p, 0);
        return true;
    }
    const char* start = m_p;
    const char* q = skipText(start);
    if (m_end - q < 10 || q[0] != '<' || q[1] != '/' || !e.known) return false;
    uint64_t mask = maskOf(e.size + 1);
    if ((load64(q + 2) & mask) != e.known->open) return false;
    out = std::string_view(start, static_cast<size_t>(q - start));
    m_p = q + 3 + e.size;
    return true;
}

// A leaf's text runs to its end tag; comments and processing instructions drop out, CDATA
// sections count as text. A flag (<true/>, <false/>) may hold blanks only.
bool PListParser::text(const Element& e, bool flag, std::string_view& out, bool& decoded) {
    decoded = false;
    if (e.empty) {
        out = std::string_view(m_p, 0);
        return true;
    }
    const char* q = skipText(m_p);
    m_text.assign(m_p, q);
    m_p = q;
    for (;;) {
        if (m_p == m_end) return cutShort(e);
        char c = *m_p;
        if (c == '&') {
            if (!reference(m_text)) return false;
        } else if (c == '\r') {
            m_text += '\n';
            if (++m_p < m_end && *m_p == '\n') ++m_p;
        } else if (m_p + 1 == m_end) {
            return cutShort(e);
        } else if (m_p[1] == '/') {
            if (!endTag(e)) return false;
            break;
        } else if (m_p[1] == '?') {
            if (!instruction()) return false;
        } else if (m_p[1] == '!') {
            if (!bang(flag ? Content::Flag : Content::Text, &e)) return false;
        } else {
            return fail("an element inside <" + nameOf(e) + ">");
        }
        q = skipText(m_p);
        m_text.append(m_p, q);
        m_p = q;
    }
    if (flag && !allBlank(m_text.data(), m_text.data() + m_text.size()))
        return fail("content inside <" + nameOf(e) + "/>");
    out = m_text;
    decoded = true;
    return true;
}

// Decodes the five predefined entities and numeric character references. Anything else after
// '&' stays as written.
bool PListParser::reference(std::string& out) {
    const char* q = m_p + 1;
    const size_t left = static_cast<size_t>(m_end - q);
    auto named = [&](const char* name, size_t size, char c) {
        if (left < size || std::memcmp(q, name, size) != 0) return false;
        out += c;
        m_p = q + size;
        return true;
    };
    switch (left ? *q : '\0') {
        case 'a':
            if (named("amp;", 4, '&') || named("apos;", 5, '\'')) return true;
            break;
        case 'l':
            if (named("lt;", 3, '<')) return true;
            break;
        case 'g':
            if (named("gt;", 3, '>')) return true;
            break;
        case 'q':
            if (named("quot;", 5, '"')) return true;
            break;
        case '#': {
            const char* d = q + 1;
            const bool hex = d < m_end && *d == 'x';
            if (hex) ++d;
            const char* digits = d;
            uint32_t code = 0;
            for (; d < m_end; ++d) {
                uint32_t v;
                if (*d >= '0' && *d <= '9')
                    v = static_cast<uint32_t>(*d - '0');
                else if (hex && (*d | 0x20) >= 'a' && (*d | 0x20) <= 'f')
                    v = static_cast<uint32_t>((*d | 0x20) - 'a' + 10);
                else
                    break;
                code = code * (hex ? 16 : 10) + v;
                if (code > 0x10FFFF) code = 0x110000;  // stays past the last code point
            }
            if (d == digits || d == m_end || *d != ';') break;
            if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
                return fail("a character reference to no character");
            appendUtf8(out, code);
            m_p = d + 1;
            return true;
        }
        default:
            break;
    }
    out += '&';
    ++m_p;
    return true;
}

// The usual start tags of a property list, without attributes, are recognised whole.
inline bool PListParser::element(Element& e) {
    if (m_end - m_p >= 9) {
        const uint64_t word = load64(m_p + 1);
        auto match = [&](KnownIndex which) {
            const KnownElement& k = KNOWN[which];
            bool open = (word & maskOf(k.size + 1)) == k.open;
            if (!open && (!k.empty || (word & maskOf(k.size + 2)) != k.empty)) return false;
            e = Element{k.name, k.size, &k, k.kind, !open};
            m_p += k.size + (open ? 2 : 3);
            return true;
        };
        if (match(KNOWN_KEY)) return true;  // every other element of a dictionary
        switch (m_p[1]) {
            case 's':
                if (match(KNOWN_STRING)) return true;
                break;
            case 'i':
                if (match(KNOWN_INTEGER)) return true;
                break;
            case 'r':
                if (match(KNOWN_REAL)) return true;
                break;
            case 't':
                if (match(KNOWN_TRUE)) return true;
                break;
            case 'f':
                if (match(KNOWN_FALSE)) return true;
                break;
            case 'a':
                if (match(KNOWN_ARRAY)) return true;
                break;
            case 'd':
                if (match(KNOWN_DICT) || match(KNOWN_DATE) || match(KNOWN_DATA)) return true;
                break;
            default:
                break;
        }
    }
    return startTag(e);
}

bool PListParser::startTag(Element& e) {
    const char* q = m_p + 1;
    if (q == m_end) return fail("the text ends inside a tag");
    if (!is(*q, NAME_START)) return fail("a stray <");
    e.name = q;
    q = skipName(q);
    e.size = static_cast<size_t>(q - e.name);
    classify(e);
    // Attributes are checked for form and otherwise ignored.
    bool afterBlank = false;
    for (;;) {
        if (q == m_end) {
            m_p = q;
            return fail("the text ends inside <" + nameOf(e) + ">");
        }
        if (*q == '>') {
            e.empty = false;
            m_p = q + 1;
            return true;
        }
        if (*q == '/') {
            if (q + 1 < m_end && q[1] == '>') {
                e.empty = true;
                m_p = q + 2;
                return true;
            }
            break;
        }
        if (is(*q, BLANK)) {
            q = skipBlanks(q);
            afterBlank = true;
            continue;
        }
        if (!afterBlank || !is(*q, NAME_START)) break;
        q = skipBlanks(skipName(q));
        if (q == m_end || *q != '=') break;
        q = skipBlanks(q + 1);
        if (q == m_end || (*q != '"' && *q != '\'')) break;
        auto* close = static_cast<const char*>(std::memchr(q + 1, *q, static_cast<size_t>(m_end - q - 1)));
        if (!close) break;
        q = close + 1;
        afterBlank = false;
    }
    m_p = q;
    return fail("a malformed tag <" + nameOf(e) + ">");
}

bool PListParser::endTag(const Element& e) {
    const char* q = m_p + 2;
    if (e.known && m_end - q >= 8 && (load64(q) & maskOf(e.size + 1)) == e.known->open) {
        m_p = q + e.size + 1;
        return true;
    }
    if (static_cast<size_t>(m_end - q) < e.size || std::memcmp(q, e.name, e.size) != 0 ||
        (q + e.size < m_end && is(q[e.size], NAME))) {
        return fail("an end tag that does not close <" + nameOf(e) + ">");
    }
    q = skipBlanks(q + e.size);
    if (q == m_end) return cutShort(e);
    if (*q != '>') return fail("a malformed end tag </" + nameOf(e) + ">");
    m_p = q + 1;
    return true;
}

// References that spell blanks count as blanks.
bool PListParser::entityLayout(const Element& container) {
    while (m_p < m_end && *m_p != '<') {
        if (is(*m_p, BLANK)) {
            ++m_p;
            continue;
        }
        const char* at = m_p;
        m_text.clear();
        if (*m_p == '&' && !reference(m_text)) return false;
        if (m_text.empty() || !allBlank(m_text.data(), m_text.data() + m_text.size())) {
            m_p = at;
            return fail("text inside <" + nameOf(container) + ">");
        }
    }
    return true;
}

// <!-- -->, <![CDATA[ ]]> and, outside the root, <!DOCTYPE >.
bool PListParser::bang(Content content, const Element* parent) {
    const size_t left = static_cast<size_t>(m_end - m_p);
    if (left >= 4 && std::memcmp(m_p, "<!--", 4) == 0) {
        const char* close = find(m_p + 4, "-->", 3);
        if (!close) return fail("a comment without its end");
        m_p = close + 3;
        return true;
    }
    if (left >= 9 && std::memcmp(m_p, "<![CDATA[", 9) == 0) {
        const char* start = m_p + 9;
        const char* close = find(start, "]]>", 3);
        if (!close) return fail("a CDATA section without its end");
        if (content == Content::Text) {
            appendLines(m_text, start, close);
        } else if (content == Content::Flag) {
            return fail("content inside <" + nameOf(*parent) + "/>");
        } else if (!allBlank(start, close)) {
            return fail(parent ? "text inside <" + nameOf(*parent) + ">" : "text outside the root element");
        }
        m_p = close + 3;
        return true;
    }
    if (left >= 9 && std::memcmp(m_p, "<!DOCTYPE", 9) == 0) {
        if (content != Content::Document) return fail("a DOCTYPE inside an element");
        return doctype();
    }
    return fail("malformed markup after <!");
}

bool PListParser::instruction() {
    const char* q = m_p + 2;
    if (q >= m_end || !is(*q, NAME_START)) return fail("a malformed processing instruction");
    const char* close = find(skipName(q), "?>", 2);
    if (!close) return fail("a processing instruction without its end");
    m_p = close + 2;
    return true;
}

// The document type is skipped: quoted strings, comments and processing instructions inside it
// are stepped over whole, <! declarations may nest, <![ ]]> sections are ignored.
bool PListParser::doctype() {
    const char* q = m_p + 2;
    int depth = 0;
    while (q < m_end) {
        if (q[0] == '<' && q + 1 < m_end && q[1] == '!' && (q + 2 == m_end || q[2] != '-')) {
            if (q + 2 < m_end && q[2] == '[') {
                int sections = 0;
                for (q += 3;;) {
                    if (m_end - q < 3) return fail("a DOCTYPE without its end");
                    if (q[0] == '<' && q[1] == '!' && q[2] == '[') {
                        q += 3;
                        ++sections;
                    } else if (q[0] == ']' && q[1] == ']' && q[2] == '>') {
                        q += 3;
                        if (sections-- == 0) break;
                    } else {
                        ++q;
                    }
                }
            } else {
                q += 2;
                ++depth;
            }
        } else if (*q == '<' || *q == '"' || *q == '\'') {
            q = skipDoctypePrimitive(q);
            if (!q) return fail("a malformed DOCTYPE");
        } else if (*q == '>') {
            if (depth-- == 0) {
                m_p = q + 1;
                return true;
            }
            ++q;
        } else {
            ++q;
        }
    }
    return fail("a DOCTYPE without its end");
}

const char* PListParser::skipDoctypePrimitive(const char* at) const {
    const size_t left = static_cast<size_t>(m_end - at);
    if (*at == '"' || *at == '\'') {
        auto* close = static_cast<const char*>(std::memchr(at + 1, *at, left - 1));
        return close ? close + 1 : nullptr;
    }
    if (left >= 2 && at[1] == '?') {
        const char* close = find(at + 2, "?>", 2);
        return close ? close + 2 : nullptr;
    }
    if (left >= 4 && std::memcmp(at, "<!--", 4) == 0) {
        const char* close = find(at + 4, "-->", 3);
        return close ? close + 3 : nullptr;
    }
    return nullptr;
}

namespace {

Ref* parse(const char* data, size_t size, const std::string& name, Root expected) {
    if (!data) size = 0;
    auto* bytes = reinterpret_cast<const unsigned char*>(data);
    std::string converted;
    Encoding encoding = detectEncoding(bytes, size);
    if (encoding != Encoding::Utf8) {
        converted = toUtf8(bytes, size, encoding);
        data = converted.data();
        size = converted.size();
    }
    if (size > 0x7FFFFFFF) {
        log::error(TAG, "%s is not a property list: it is larger than 2 GB", name.c_str());
        return nullptr;
    }
    size_t skipped = 0;
    if (size >= 3 && std::memcmp(data, "\xEF\xBB\xBF", 3) == 0) skipped = 3;
    const char* begin = size ? data + skipped : "";
    // A NUL byte ends the text, as it does for the C strings many tools write.
    auto* end = static_cast<const char*>(std::memchr(begin, '\0', size - skipped));
    if (!end) end = begin + (size - skipped);

    thread_local PListParser::Scratch scratch;
    Ref* root = nullptr;
    std::string error;
    size_t errorAt = 0;
    {
        PListParser parser(begin, end, scratch);
        root = parser.document(expected);
        if (!root) {
            error = parser.error();
            errorAt = parser.errorOffset() + skipped;
        }
    }
    scratch.trim();
    if (!root) {
        log::error(TAG, "%s is not a property list: %s at byte %zu", name.c_str(), error.c_str(), errorAt);
        return nullptr;
    }
    root->autorelease();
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

}  // namespace

Dictionary* PListReader::dictionaryFromFile(const std::string& file) {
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
