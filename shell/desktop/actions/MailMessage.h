#pragma once

#include <ctime>
#include <string>
#include <vector>

namespace shell {

/// An e-mail as a standard MIME message (RFC 5322 with multipart/mixed), ready to be written as an
/// .eml file: the text as UTF-8 and each attachment base64-encoded. Header texts are sanitised so
/// that nothing in them can start a header of its own.
class MailMessage {
public:
    struct Attachment {
        std::string fileName;
        std::string contentType;
        std::string bytes;
    };

    std::string to;
    std::string subject;
    std::string body;
    std::vector<Attachment> attachments;

    /// The whole message, CRLF line ends; `boundary` must not occur in any part.
    std::string toText(std::time_t date, const std::string& boundary) const;

    /// "image/jpeg", "image/png" or "application/octet-stream", by the name's extension.
    static std::string contentTypeFor(const std::string& fileName);
    /// Base64 in lines of 76 characters, each ended by CRLF.
    static std::string base64Lines(const std::string& bytes);
    /// A header value: as it is when printable ASCII, otherwise UTF-8 encoded words.
    static std::string headerText(const std::string& text);
};

}  // namespace shell
