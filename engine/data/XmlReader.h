#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/data/XmlChars.h"

namespace engine {
namespace xml {

/// What an element is to a property list.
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

/// The elements of a property list.
inline constexpr KnownElement KNOWN[KNOWN_COUNT] = {
    known("key", Kind::Key),     known("dict", Kind::Dict),    known("array", Kind::Array),
    known("string", Kind::Leaf), known("integer", Kind::Leaf), known("real", Kind::Leaf),
    known("true", Kind::Flag),   known("false", Kind::Flag),   known("date", Kind::Leaf),
    known("data", Kind::Leaf),   known("plist", Kind::Plist),
};

}  // namespace xml

/// Reads the markup of a property list in place, front to back: tags, text with its references,
/// comments, CDATA sections, processing instructions and the document type. It knows the property
/// list's elements and matches their usual start tags whole. The first error is kept with the place
/// it was found at; after it the reader is not used further.
class XmlReader {
public:
    struct Element {
        const char* name;
        size_t size;
        const xml::KnownElement* known;  // null for names a property list does not use
        xml::Kind kind;
        bool empty;  // <name/>
    };
    enum class Step { Child, End, Failed };

    /// `text` is scratch for decoded text, which the caller may keep between reads.
    XmlReader(const char* begin, const char* end, std::string& text)
        : m_begin(begin), m_p(begin), m_end(end), m_text(text) {}

    /// At the document's level: the next start tag (Child) or the end of the text (End).
    Step nextInDocument(Element& element);
    /// Inside `container`: the start tag of its next child (Child) or its end tag (End). Comments,
    /// processing instructions, blanks and blank CDATA sections may stand between them.
    Step nextChild(const Element& container, Element& child);
    /// A leaf's text up to its end tag: a view of the input when it is written plainly, else of the
    /// scratch text (`decoded`), valid until the next text is read.
    bool leafText(const Element& leaf, std::string_view& out, bool& decoded);
    /// A flag (<true/>, <false/>) up to its end tag: blanks only.
    bool flagContent(const Element& flag);

    const char* begin() const { return m_begin; }
    /// Keeps `what` as the error, at the current place; always false.
    bool fail(const std::string& what);
    const std::string& error() const { return m_error; }
    size_t errorOffset() const { return m_errorAt; }
    /// The element's name as error lines give it.
    static std::string nameOf(const Element& element);

private:
    enum class Content { Document, Container, Text, Flag };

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
    bool cutShort(const Element& element);
    static void classify(Element& element);

    const char* m_begin;
    const char* m_p;
    const char* m_end;
    std::string& m_text;
    std::string m_error;
    size_t m_errorAt = 0;
};

// The calls made for every element are defined here, so that the grammar's loops inline them.

inline const char* XmlReader::skipBlanks(const char* q) const {
    while (q < m_end && xml::is(*q, xml::BLANK)) ++q;
    return q;
}

inline const char* XmlReader::skipText(const char* q) const {
    while (q < m_end && !xml::is(*q, xml::TEXT_STOP)) ++q;
    return q;
}

inline const char* XmlReader::skipName(const char* q) const {
    while (q < m_end && xml::is(*q, xml::NAME)) ++q;
    return q;
}

// Between the elements of a container only blanks may stand, and comments, processing
// instructions and blank CDATA sections. Leaves m_p at '<' or at the end.
inline bool XmlReader::layout(const Element& container) {
    m_p = skipBlanks(m_p);
    return m_p == m_end || *m_p == '<' || entityLayout(container);
}

inline XmlReader::Step XmlReader::nextChild(const Element& container, Element& child) {
    for (;;) {
        if (!layout(container)) return Step::Failed;
        if (m_end - m_p < 2) {
            cutShort(container);
            return Step::Failed;
        }
        char next = m_p[1];
        if (next == '/') return endTag(container) ? Step::End : Step::Failed;
        if (next == '!' || next == '?') {
            if (!(next == '!' ? bang(Content::Container, &container) : instruction())) return Step::Failed;
            continue;
        }
        return element(child) ? Step::Child : Step::Failed;
    }
}

// The usual start tags of a property list, without attributes, are recognised whole.
inline bool XmlReader::element(Element& e) {
    if (m_end - m_p >= 9) {
        const uint64_t word = xml::load64(m_p + 1);
        auto match = [&](xml::KnownIndex which) {
            const xml::KnownElement& k = xml::KNOWN[which];
            bool open = (word & xml::maskOf(k.size + 1)) == k.open;
            if (!open && (!k.empty || (word & xml::maskOf(k.size + 2)) != k.empty)) return false;
            e = Element{k.name, k.size, &k, k.kind, !open};
            m_p += k.size + (open ? 2 : 3);
            return true;
        };
        if (match(xml::KNOWN_KEY)) return true;  // every other element of a dictionary
        switch (m_p[1]) {
            case 's':
                if (match(xml::KNOWN_STRING)) return true;
                break;
            case 'i':
                if (match(xml::KNOWN_INTEGER)) return true;
                break;
            case 'r':
                if (match(xml::KNOWN_REAL)) return true;
                break;
            case 't':
                if (match(xml::KNOWN_TRUE)) return true;
                break;
            case 'f':
                if (match(xml::KNOWN_FALSE)) return true;
                break;
            case 'a':
                if (match(xml::KNOWN_ARRAY)) return true;
                break;
            case 'd':
                if (match(xml::KNOWN_DICT) || match(xml::KNOWN_DATE) || match(xml::KNOWN_DATA)) return true;
                break;
            default:
                break;
        }
    }
    return startTag(e);
}

inline bool XmlReader::leafText(const Element& leaf, std::string_view& out, bool& decoded) {
    decoded = false;
    return quickText(leaf, out) || text(leaf, false, out, decoded);
}

// Text written plainly up to a plain end tag, the usual leaf, as a view of the input.
inline bool XmlReader::quickText(const Element& e, std::string_view& out) {
    if (e.empty) {
        out = std::string_view(m_p, 0);
        return true;
    }
    const char* start = m_p;
    const char* q = skipText(start);
    if (m_end - q < 10 || q[0] != '<' || q[1] != '/' || !e.known) return false;
    uint64_t mask = xml::maskOf(e.size + 1);
    if ((xml::load64(q + 2) & mask) != e.known->open) return false;
    out = std::string_view(start, static_cast<size_t>(q - start));
    m_p = q + 3 + e.size;
    return true;
}

}  // namespace engine
