/*
 * Turns a mail's fields into the text of an .eml file: headers, a body part, then one part per
 * attachment. toText() drives the work and cleans each field for the place it goes: addresses and
 * subjects are kept to one header, file names are reduced to plain characters, and body and
 * attachments are base64-encoded in short lines. The caller supplies the date and the boundary, so
 * the same input in the same time zone and locale gives the same text.
 */
#include "shell/desktop/actions/MailMessage.h"

#include <cstdlib>

#include "framework/utils/ZKUtils.h"

namespace shell {
namespace {

// The encoder allocates the buffer and the caller has to free it; free() accepts the null that
// remains if none was set.
std::string base64(const std::string& bytes) {
    char* text = nullptr;
    pvbase64Encode(reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()),
                   &text);
    std::string out = text ? text : "";
    std::free(text);
    return out;
}

// Control characters (line breaks included) become spaces: a header stays one header.
std::string oneLine(const std::string& text) {
    std::string out = text;
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return out;
}

bool isPrintableAscii(const std::string& text) {
    for (char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || static_cast<unsigned char>(c) > 0x7E) return false;
    return true;
}

// Works byte by byte, so "my photo.png" becomes "my_photo.png" and a two-byte UTF-8 letter becomes
// two underscores. Quotes are replaced too, which keeps a name from ending the quoted parameter in
// toText().
std::string safeFileName(const std::string& name) {
    std::string out;
    for (char c : name) {
        bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                     c == '_' || c == '-';
        out += plain ? c : '_';
    }
    return out.empty() ? "attachment" : out;
}

// Turns lone CR, lone LF and CRLF each into one CRLF; skipping the LF after a CR keeps a pair from
// becoming two line breaks.
std::string crlf(const std::string& text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (text[i] == '\n') {
            out += "\r\n";
        } else {
            out += text[i];
        }
    }
    return out;
}

}  // namespace

// Looks at the text after the last dot, ignoring ASCII case, so "A.JPG" is a JPEG. Other or
// missing extensions get the generic binary type.
std::string MailMessage::contentTypeFor(const std::string& fileName) {
    size_t dot = fileName.rfind('.');
    std::string ext = dot == std::string::npos ? "" : fileName.substr(dot + 1);
    for (char& c : ext) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c);
    if (ext == "jpg" || ext == "jpeg") return "image/jpeg";
    if (ext == "png") return "image/png";
    return "application/octet-stream";
}

std::string MailMessage::base64Lines(const std::string& bytes) {
    std::string text = base64(bytes);
    std::string out;
    // 76 characters carry 57 bytes. The last, shorter line also ends in CRLF, so the next boundary
    // starts on its own line; empty input gives no lines.
    for (size_t at = 0; at < text.size(); at += 76) out += text.substr(at, 76) + "\r\n";
    return out;
}

std::string MailMessage::headerText(const std::string& text) {
    std::string line = oneLine(text);
    if (isPrintableAscii(line) && line.size() <= 900) return line;
    // Encoded words of at most 45 bytes each, cut between UTF-8 sequences.
    std::string out;
    size_t at = 0;
    while (at < line.size()) {
        // 45 bytes become 60 base64 characters without padding, and the 12 characters around them
        // make 72, under the limit of 75 for an encoded word.
        size_t end = std::min(line.size(), at + 45);
        // Steps back while the next word would start with a UTF-8 continuation byte: if a two-byte
        // letter occupies bytes 44 and 45, end moves from 45 to 44. Stopping at at + 1 guarantees
        // progress even on malformed text.
        while (end < line.size() && end > at + 1 && (static_cast<unsigned char>(line[end]) & 0xC0) == 0x80)
            --end;
        // A line break followed by a space continues the same header, and readers join adjacent
        // encoded words without that space.
        if (!out.empty()) out += "\r\n ";
        out += "=?UTF-8?B?" + base64(line.substr(at, end - at)) + "?=";
        at = end;
    }
    return out;
}

std::string MailMessage::toText(std::time_t date, const std::string& boundary) const {
    char when[64] = "";
    std::tm local{};
    if (localtime_r(&date, &local)) std::strftime(when, sizeof when, "%a, %d %b %Y %H:%M:%S %z", &local);
    std::string out;
    // An empty recipient leaves the header out altogether.
    if (!oneLine(to).empty()) out += "To: " + oneLine(to) + "\r\n";
    out += "Subject: " + headerText(subject) + "\r\n";
    out += std::string("Date: ") + when + "\r\n";
    out += "X-Unsent: 1\r\n";
    out += "MIME-Version: 1.0\r\n";
    out += "Content-Type: multipart/mixed; boundary=\"" + boundary + "\"\r\n";
    // The blank line ends the message headers; each part below likewise has one between its own
    // headers and its data.
    out += "\r\n";
    out += "--" + boundary + "\r\n";
    out += "Content-Type: text/plain; charset=UTF-8\r\n";
    out += "Content-Transfer-Encoding: base64\r\n\r\n";
    out += base64Lines(crlf(body));
    for (const Attachment& file : attachments) {
        std::string name = safeFileName(file.fileName);
        out += "--" + boundary + "\r\n";
        out += "Content-Type: " + file.contentType + "; name=\"" + name + "\"\r\n";
        out += "Content-Disposition: attachment; filename=\"" + name + "\"\r\n";
        out += "Content-Transfer-Encoding: base64\r\n\r\n";
        out += base64Lines(file.bytes);
    }
    // The two trailing dashes mark the end of the last part.
    out += "--" + boundary + "--\r\n";
    return out;
}

}  // namespace shell
