/*
 * Parses the markup that the inline fast paths in the header leave over, such as tags with
 * attributes, references, comments, CDATA sections and the document type. The methods share one
 * cursor, m_p: a step usually scans ahead with a local pointer and moves m_p once it has accepted
 * something. When a step fails, fail() records the message together with the position of m_p, and
 * false or Step::Failed travels up to the caller. Text that cannot be handed out as a view of the
 * input is collected in m_text, piece by piece, by text() and the helpers it calls.
 */
#include "engine/data/XmlReader.h"

#include <cstring>
#include <string>

#include "engine/base/Utf8.h"

namespace engine {
namespace {

using xml::BLANK;
using xml::is;
using xml::Kind;
using xml::KNOWN;
using xml::KnownElement;
using xml::load64;
using xml::maskOf;
using xml::NAME;
using xml::NAME_START;

bool allBlank(const char* begin, const char* end) {
    // An empty range counts as blank, so an empty CDATA section is accepted between elements.
    for (; begin < end; ++begin)
        if (!is(*begin, BLANK)) return false;
    return true;
}

// \r\n and a lone \r become \n, as XML requires of everything but character references.
void appendLines(std::string& out, const char* begin, const char* end) {
    while (begin < end) {
        // The run before each \r is copied whole, and a \n right behind it is swallowed so that
        // the pair gives one line end: "a\r\nb\rc" is appended as "a\nb\nc".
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

}  // namespace

bool XmlReader::fail(const std::string& what) {
    m_error = what;
    // The offset is taken from m_p at this moment, so a caller that wants another place reported
    // has to move m_p first.
    m_errorAt = static_cast<size_t>(m_p - m_begin);
    return false;
}

bool XmlReader::cutShort(const Element& element) {
    // Moved before fail() so that the error is placed at the end of the input, not where the last
    // piece was read.
    m_p = m_end;
    return fail("the text ends inside <" + nameOf(element) + ">");
}

std::string XmlReader::nameOf(const Element& element) {
    // The name is not null-terminated when it points into the input, hence the explicit size. The
    // cut at 40 bytes keeps an endless name from swelling the message.
    return std::string(element.name, element.size < 40 ? element.size : 40);
}

// A known name is redirected to the table's static string, and `known` opens the eight-byte
// comparison in endTag. An unknown name keeps pointing into the input, which must therefore
// outlive the element.
void XmlReader::classify(Element& element) {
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

// Gives the first place at or after `from` where the whole pattern stands, or null. `from` must
// not lie past m_end, because the distance is cast to an unsigned size.
const char* XmlReader::find(const char* from, const char* pattern, size_t size) const {
    while (static_cast<size_t>(m_end - from) >= size) {
        auto* hit =
            static_cast<const char*>(std::memchr(from, pattern[0], static_cast<size_t>(m_end - from)));
        // Checked before memcmp, which would otherwise read past the end when the first byte
        // matches near it.
        if (!hit || static_cast<size_t>(m_end - hit) < size) return nullptr;
        if (std::memcmp(hit, pattern, size) == 0) return hit;
        from = hit + 1;
    }
    return nullptr;
}

XmlReader::Step XmlReader::nextInDocument(Element& e) {
    for (;;) {
        m_p = skipBlanks(m_p);
        if (m_p == m_end) return Step::End;
        if (*m_p != '<') {
            fail("text outside the root element");
            return Step::Failed;
        }
        // A '<' that is the last byte gives '\0' here and falls through to startTag, which reports
        // the tag as cut off.
        char next = m_p + 1 < m_end ? m_p[1] : '\0';
        if (next == '?' || next == '!') {
            if (!(next == '?' ? instruction() : bang(Content::Document, nullptr))) return Step::Failed;
            continue;
        }
        if (next == '/') {
            fail("end tag outside any element");
            return Step::Failed;
        }
        return startTag(e) ? Step::Child : Step::Failed;
    }
}

bool XmlReader::flagContent(const Element& flag) {
    std::string_view content;
    bool decoded = false;
    return text(flag, true, content, decoded);
}

// A leaf's text runs to its end tag; comments and processing instructions drop out, CDATA
// sections count as text. A flag (<true/>, <false/>) may hold blanks only.
bool XmlReader::text(const Element& e, bool flag, std::string_view& out, bool& decoded) {
    decoded = false;
    if (e.empty) {
        out = std::string_view(m_p, 0);
        return true;
    }
    // quickText leaves m_p alone when it gives up, so the leaf is read again from its first byte.
    // The assign discards whatever an earlier read left in m_text.
    const char* q = skipText(m_p);
    m_text.assign(m_p, q);
    m_p = q;
    // Each pass starts at the end of the input or at a byte skipText stops on: '&', '\r' or '<'.
    // Once that is dealt with, the plain run behind it is appended in one go, so "a&lt;b" is built
    // as "a", "<", "b".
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
    // Tested on the decoded text, so &#32; passes in a flag while &#65; fails.
    if (flag && !allBlank(m_text.data(), m_text.data() + m_text.size()))
        return fail("content inside <" + nameOf(e) + "/>");
    out = m_text;
    decoded = true;
    return true;
}

// Decodes the five predefined entities and numeric character references. Anything else after
// '&' stays as written.
bool XmlReader::reference(std::string& out) {
    // m_p stands at '&' on entry. What is decoded goes to `out` and is not scanned again, so
    // "&amp;lt;" gives the text "&lt;" and not "<".
    const char* q = m_p + 1;
    const size_t left = static_cast<size_t>(m_end - q);
    // Moves m_p only on a match, so a second name can be tried after the first fails.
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
            // The x must be lower case: "&#X41;" has no digits by this reading and stays as
            // written.
            const bool hex = d < m_end && *d == 'x';
            if (hex) ++d;
            const char* digits = d;
            uint32_t code = 0;
            // For "&#x41;" the code is 4 after the first digit and 4 * 16 + 1 = 65, 'A', after the
            // second. Or-ing with 0x20 folds A to F onto a to f.
            for (; d < m_end; ++d) {
                uint32_t v;
                if (*d >= '0' && *d <= '9')
                    v = static_cast<uint32_t>(*d - '0');
                else if (hex && (*d | 0x20) >= 'a' && (*d | 0x20) <= 'f')
                    v = static_cast<uint32_t>((*d | 0x20) - 'a' + 10);
                else
                    break;
                code = code * (hex ? 16 : 10) + v;
                // Keeps a long run of digits from wrapping round into the valid range: 0x110000 *
                // 16 + 15 still fits 32 bits, and in either base the next value is again too
                // large.
                if (code > 0x10FFFF) code = 0x110000;  // stays past the last code point
            }
            if (d == digits || d == m_end || *d != ';') break;
            // Well formed but naming zero, a surrogate or a value past the range, this is an error
            // rather than literal text. m_p is still at the '&', so that is the place reported.
            if (code == 0 || code > 0x10FFFF || (code >= 0xD800 && code < 0xE000))
                return fail("a character reference to no character");
            appendUtf8(out, code);
            m_p = d + 1;
            return true;
        }
        default:
            break;
    }
    // Only the '&' is consumed. The bytes after it are then read as ordinary text, which leaves
    // "&foo;" unchanged.
    out += '&';
    ++m_p;
    return true;
}

bool XmlReader::startTag(Element& e) {
    const char* q = m_p + 1;
    if (q == m_end) return fail("the text ends inside a tag");
    if (!is(*q, NAME_START)) return fail("a stray <");
    e.name = q;
    q = skipName(q);
    e.size = static_cast<size_t>(q - e.name);
    classify(e);
    // Attributes are checked for form and otherwise ignored.
    bool afterBlank = false;
    // m_p stays at the '<' while q scans, and moves when the tag is complete or the scan stops on
    // an error.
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
        // Each attribute needs a blank before it. The flag is cleared after every value, so
        // a="1"b="2" is malformed.
        if (!afterBlank || !is(*q, NAME_START)) break;
        q = skipBlanks(skipName(q));
        if (q == m_end || *q != '=') break;
        q = skipBlanks(q + 1);
        if (q == m_end || (*q != '"' && *q != '\'')) break;
        // Looking for the same quote that opened the value lets it hold '>', '/' or the other
        // quote without ending the tag.
        auto* close = static_cast<const char*>(std::memchr(q + 1, *q, static_cast<size_t>(m_end - q - 1)));
        if (!close) break;
        q = close + 1;
        afterBlank = false;
    }
    m_p = q;
    return fail("a malformed tag <" + nameOf(e) + ">");
}

bool XmlReader::endTag(const Element& e) {
    const char* q = m_p + 2;
    // The usual end tag is matched with one masked load: for "dict" the mask covers the five bytes
    // "dict>". The longest known name, "integer", fills all eight with its '>'. Eight bytes must
    // remain because load64 reads them all, whatever the mask.
    if (e.known && m_end - q >= 8 && (load64(q) & maskOf(e.size + 1)) == e.known->open) {
        m_p = q + e.size + 1;
        return true;
    }
    // Reached for unknown names, for blanks before the '>' and near the end of the input. The NAME
    // test stops "keys" from closing "key".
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
bool XmlReader::entityLayout(const Element& container) {
    while (m_p < m_end && *m_p != '<') {
        if (is(*m_p, BLANK)) {
            ++m_p;
            continue;
        }
        const char* at = m_p;
        m_text.clear();
        if (*m_p == '&' && !reference(m_text)) return false;
        // m_text is still empty when the byte was not '&', which means plain text. An '&' kept as
        // written is not blank and fails as well.
        if (m_text.empty() || !allBlank(m_text.data(), m_text.data() + m_text.size())) {
            // reference() has moved on by now; going back places the error at the offending text.
            m_p = at;
            return fail("text inside <" + nameOf(container) + ">");
        }
    }
    return true;
}

// <!-- -->, <![CDATA[ ]]> and, outside the root, <!DOCTYPE >.
bool XmlReader::bang(Content content, const Element* parent) {
    const size_t left = static_cast<size_t>(m_end - m_p);
    if (left >= 4 && std::memcmp(m_p, "<!--", 4) == 0) {
        // The search starts behind the four opening bytes, so their hyphens cannot serve as the
        // end too.
        const char* close = find(m_p + 4, "-->", 3);
        if (!close) return fail("a comment without its end");
        m_p = close + 3;
        return true;
    }
    if (left >= 9 && std::memcmp(m_p, "<![CDATA[", 9) == 0) {
        const char* start = m_p + 9;
        const char* close = find(start, "]]>", 3);
        if (!close) return fail("a CDATA section without its end");
        // A leaf takes the section as it stands, with only line ends changed and references left
        // undecoded. A flag refuses even a blank section, while between elements and at the
        // document's level a blank one is passed over.
        if (content == Content::Text) {
            appendLines(m_text, start, close);
        } else if (content == Content::Flag) {
            return fail("content inside <" + nameOf(*parent) + "/>");
        } else if (!allBlank(start, close)) {
            // `parent` is null only at the document's level, where there is no element to name.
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

bool XmlReader::instruction() {
    const char* q = m_p + 2;
    if (q >= m_end || !is(*q, NAME_START)) return fail("a malformed processing instruction");
    // Searching from the end of the name lets an instruction consist of its name alone.
    const char* close = find(skipName(q), "?>", 2);
    if (!close) return fail("a processing instruction without its end");
    m_p = close + 2;
    return true;
}

// The document type is skipped: quoted strings, comments and processing instructions inside it
// are stepped over whole, <! declarations may nest, <![ ]]> sections are ignored.
bool XmlReader::doctype() {
    const char* q = m_p + 2;
    // Counts the declarations open inside the DOCTYPE itself. With one ELEMENT declaration in the
    // brackets, its "<!" raises depth to 1, its '>' lowers it to 0, and the next '>' finds 0 and
    // ends the DOCTYPE.
    int depth = 0;
    while (q < m_end) {
        if (q[0] == '<' && q + 1 < m_end && q[1] == '!' && (q + 2 == m_end || q[2] != '-')) {
            if (q + 2 < m_end && q[2] == '[') {
                // The opening "<![" is not counted, so the "]]>" that finds 0 closes the outermost
                // section. Quotes and '>' have no meaning in here and cannot upset depth.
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
            // Stepping over these whole keeps a '>' inside a quoted string or comment from being
            // counted.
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

// Gives the place behind the string, instruction or comment at `at`. Null means that it has no end
// or that the '<' starts neither of the two markup forms; doctype() turns this into the error.
const char* XmlReader::skipDoctypePrimitive(const char* at) const {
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

}  // namespace engine
