#pragma once

#include <string>

struct cJSON;

/// A JSON file read whole and parsed, its tree kept for as long as the document lives. cJSON
/// allocates every value and every name by itself; here they come instead from one growing arena of
/// the thread, let go of all at once when the document goes (the arena's first block is kept for
/// the next document). So a document, and every tree parsed while it lives on its thread, is used
/// and destroyed on that thread before the document goes. cJSON trees parsed elsewhere use the heap
/// as before.
class ZKLayerJsonDocument {
public:
    enum class Status { Ok, NoFile, Unreadable, NotJson };

    /// Reads and parses the file (a resource name or a path).
    explicit ZKLayerJsonDocument(const std::string& file);
    /// Parses text already read.
    ZKLayerJsonDocument(const char* text, size_t length);
    ~ZKLayerJsonDocument();
    ZKLayerJsonDocument(const ZKLayerJsonDocument&) = delete;
    ZKLayerJsonDocument& operator=(const ZKLayerJsonDocument&) = delete;

    Status getStatus() const { return m_status; }
    /// Null unless the status is Ok.
    const cJSON* getRoot() const { return m_root; }

private:
    void parse(const char* text, size_t length);

    Status m_status = Status::NoFile;
    cJSON* m_root = nullptr;
    bool m_ownsArena = false;
};
