#include "engine/platform/UserDefaults.h"

#include <unistd.h>

#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <system_error>
#include <thread>
#include <type_traits>

#include "engine/base/Log.h"
#include "engine/base/StringUtils.h"
#include "engine/platform/AtomicFile.h"
#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

const char* const TAG = "UserDefaults";
const char* const STORE_NAME = "UserDefaults.txt";
// The first line names the application and the format: a store is its application's own.
std::string header() { return FileUtils::getInstance().getApplicationName() + " user defaults 1"; }

// The store is line based: "key=value" with '%', '=' and control bytes written as %XX, then a
// trailer with the entry count and a hash of the entry lines, so a cut or damaged file is noticed.
void appendEscaped(std::string& out, const std::string& text) {
    static const char* hex = "0123456789ABCDEF";
    for (unsigned char c : text) {
        if (c == '%' || c == '=' || c < 0x20 || c == 0x7f) {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool unescape(const char* begin, const char* end, std::string& out) {
    out.clear();
    for (const char* p = begin; p < end; ++p) {
        if (*p == '=' || static_cast<unsigned char>(*p) < 0x20) return false;
        if (*p != '%') {
            out += *p;
            continue;
        }
        if (end - p < 3) return false;
        int high = hexDigit(p[1]), low = hexDigit(p[2]);
        if (high < 0 || low < 0) return false;
        out += static_cast<char>(high * 16 + low);
        p += 2;
    }
    return true;
}

uint64_t hashOf(const char* data, size_t size) {
    uint64_t h = 14695981039346656037ull;
    for (size_t i = 0; i < size; ++i) {
        h ^= static_cast<unsigned char>(data[i]);
        h *= 1099511628211ull;
    }
    return h;
}

std::string trailerFor(size_t count, uint64_t hash) {
    char line[64];
    std::snprintf(line, sizeof line, "end %zu %016" PRIx64, count, hash);
    return line;
}

/// The whole text as a number of the type; a float must also be finite and within the file range.
/// A stored value that does not read is named in the log, and the caller's default is used.
template <class T>
bool readNumber(const std::string& key, const std::string& text, T& value) {
    const char* end = text.data() + text.size();
    T parsed{};
    auto result = std::from_chars(text.data(), end, parsed);
    bool ok = !text.empty() && result.ec == std::errc() && result.ptr == end;
    if constexpr (std::is_floating_point_v<T>)
        ok = ok && std::isfinite(parsed) && std::fabs(parsed) <= MAX_FILE_NUMBER;
    if (!ok) {
        log::warn(TAG, "the setting %s is \"%s\", not a number in range; the default is used", key.c_str(),
                  text.c_str());
        return false;
    }
    value = parsed;
    return true;
}

// One "key=value" line, without its newline.
bool parseEntry(const char* line, const char* lineEnd, std::string& key, std::string& value) {
    const char* equals =
        static_cast<const char*>(std::memchr(line, '=', static_cast<size_t>(lineEnd - line)));
    return equals && unescape(line, equals, key) && unescape(equals + 1, lineEnd, value);
}

// Entries always hold a '=', the trailer never: a key may well begin with "end ".
bool isTrailer(const char* line, const char* lineEnd) {
    return lineEnd - line >= 4 && std::strncmp(line, "end ", 4) == 0 &&
           !std::memchr(line, '=', static_cast<size_t>(lineEnd - line));
}

// A whole store: the header, unique entries and a trailer that matches them, nothing after it.
bool parseStore(const std::string& text, std::map<std::string, std::string>& values) {
    values.clear();
    const std::string first = header() + '\n';
    if (text.compare(0, first.size(), first) != 0) return false;
    const char* entriesBegin = text.data() + first.size();
    const char* end = text.data() + text.size();
    std::string key, value;
    size_t count = 0;
    for (const char* line = entriesBegin; line < end;) {
        const char* lineEnd =
            static_cast<const char*>(std::memchr(line, '\n', static_cast<size_t>(end - line)));
        if (!lineEnd) return false;
        if (isTrailer(line, lineEnd)) {
            std::string trailer(line, lineEnd);
            uint64_t hash = hashOf(entriesBegin, static_cast<size_t>(line - entriesBegin));
            return lineEnd + 1 == end && trailer == trailerFor(count, hash);
        }
        if (!parseEntry(line, lineEnd, key, value) || !values.emplace(key, value).second) return false;
        ++count;
        line = lineEnd + 1;
    }
    return false;  // no trailer: the file was cut short
}

// What can still be read from a damaged store: every complete entry line (a cut one has no newline;
// the header and the trailer hold no '='), keeping values already in `values`. Returns how many
// were added.
size_t salvageEntries(const std::string& text, std::map<std::string, std::string>& values) {
    const char* end = text.data() + text.size();
    std::string key, value;
    size_t added = 0;
    for (const char* line = text.data(); line < end;) {
        const char* lineEnd =
            static_cast<const char*>(std::memchr(line, '\n', static_cast<size_t>(end - line)));
        if (!lineEnd) break;
        if (parseEntry(line, lineEnd, key, value) && values.emplace(key, value).second) ++added;
        line = lineEnd + 1;
    }
    return added;
}

// Replaces `path` whole (see AtomicFile). false (and one error line) when it could not be done,
// with the old file left as it was.
bool replaceFileSynced(const std::string& path, const std::string& data) {
    AtomicFile file(path, AtomicFile::Temporary::Fixed);
    if (!file.write(data.data(), data.size()) || !file.commit()) {
        log::error(TAG, "cannot write %s: %s", path.c_str(), file.error().c_str());
        return false;
    }
    return true;
}

// Writes a new store, after the last good one as its previous copy (empty: none). The last good
// store stays beside the new one, complete and synced before the new one takes its place, for when
// the store is found damaged; without it the new store is still written.
bool writeStore(const std::string& path, const std::string& previousPath, const std::string& data,
                const std::string& previous) {
    FileUtils::createDirectory(FileUtils::folderOf(path));
    if (!previous.empty() && previous != data) replaceFileSynced(previousPath, previous);
    return replaceFileSynced(path, data);
}

}  // namespace

struct UserDefaults::Write {
    std::string data;
    bool ok = false;  // set by the thread before it ends
    std::thread thread;
};

std::unique_ptr<UserDefaults> UserDefaults::s_instance;

UserDefaults& UserDefaults::getInstance() {
    if (!s_instance)
        s_instance = std::make_unique<UserDefaults>(FileUtils::getInstance().getWritablePath() + STORE_NAME);
    return *s_instance;
}

void UserDefaults::destroyInstance() { s_instance.reset(); }

UserDefaults::UserDefaults(std::string path) : m_path(std::move(path)) {
    // Made absolute so that reading it never goes through the resource roots.
    if (!FileUtils::isAbsolutePath(m_path)) {
        char* cwd = ::getcwd(nullptr, 0);
        if (cwd) m_path = std::string(cwd) + "/" + m_path;
        std::free(cwd);
    }
    load();
}

UserDefaults::~UserDefaults() { finishFlush(); }

bool UserDefaults::getBoolForKey(const std::string& key, bool defaultValue) const {
    auto it = m_values.find(key);
    if (it == m_values.end()) return defaultValue;
    if (it->second == "true" || it->second == "1") return true;
    if (it->second == "false" || it->second == "0") return false;
    return defaultValue;
}

int UserDefaults::getIntegerForKey(const std::string& key, int defaultValue) const {
    auto it = m_values.find(key);
    int value = 0;
    return it != m_values.end() && readNumber(key, it->second, value) ? value : defaultValue;
}

float UserDefaults::getFloatForKey(const std::string& key, float defaultValue) const {
    auto it = m_values.find(key);
    float value = 0;
    return it != m_values.end() && readNumber(key, it->second, value) ? value : defaultValue;
}

std::string UserDefaults::getStringForKey(const std::string& key, const std::string& defaultValue) const {
    auto it = m_values.find(key);
    return it == m_values.end() ? defaultValue : it->second;
}

void UserDefaults::setBoolForKey(const std::string& key, bool value) { set(key, value ? "true" : "false"); }

void UserDefaults::setIntegerForKey(const std::string& key, int value) { set(key, std::to_string(value)); }

void UserDefaults::setFloatForKey(const std::string& key, float value) {
    char text[32];
    auto result = std::to_chars(text, text + sizeof text, value);
    set(key, std::string(text, result.ptr));
}

void UserDefaults::setStringForKey(const std::string& key, const std::string& value) { set(key, value); }

void UserDefaults::removeKey(const std::string& key) {
    if (m_values.erase(key)) m_dirty = true;
}

void UserDefaults::set(const std::string& key, std::string text) {
    auto it = m_values.find(key);
    if (it != m_values.end() && it->second == text) return;
    m_values[key] = std::move(text);
    m_dirty = true;
}

void UserDefaults::load() {
    FileUtils& files = FileUtils::getInstance();
    std::string text, previous;
    bool hasStore = files.readFile(m_path, text);
    if (hasStore && parseStore(text, m_values)) {
        m_stored = text;
        return;
    }
    bool hasPrevious = files.readFile(getPreviousPath(), previous);
    if (!hasStore && !hasPrevious) return;  // no store yet
    // The next flush writes a whole store again, whatever was recovered here.
    m_dirty = true;
    const char* what = hasStore ? "is damaged" : "is missing";
    if (hasPrevious && parseStore(previous, m_values)) {
        m_stored = previous;
        log::warn(TAG, "store %s %s; using the previous copy", m_path.c_str(), what);
        return;
    }
    m_values.clear();
    size_t kept = salvageEntries(text, m_values);
    kept += salvageEntries(previous, m_values);
    log::warn(TAG, "store %s %s and has no good previous copy; kept %zu intact settings", m_path.c_str(),
              what, kept);
}

std::string UserDefaults::serialize() const {
    std::string entries;
    for (const auto& [key, value] : m_values) {
        appendEscaped(entries, key);
        entries += '=';
        appendEscaped(entries, value);
        entries += '\n';
    }
    return header() + '\n' + entries + trailerFor(m_values.size(), hashOf(entries.data(), entries.size())) +
           '\n';
}

bool UserDefaults::flush() {
    finishFlush();  // a failed write left its changes marked, for this one
    if (!m_dirty) return true;
    std::string data = serialize();
    if (!writeStore(m_path, getPreviousPath(), data, m_stored)) return false;
    m_stored = std::move(data);
    m_dirty = false;
    return true;
}

void UserDefaults::flushAsync() {
    finishFlush();
    if (!m_dirty) return;
    // The text is made here, so the thread reads nothing that this one may change meanwhile.
    m_write = std::make_unique<Write>();
    m_write->data = serialize();
    m_dirty = false;
    Write* write = m_write.get();
    auto run = [write, path = m_path, previousPath = getPreviousPath(), previous = m_stored] {
        write->ok = writeStore(path, previousPath, write->data, previous);
    };
    try {
        write->thread = std::thread(run);
    } catch (const std::system_error&) {
        run();  // no thread to write on: written here, as flush would
    }
}

bool UserDefaults::finishFlush() {
    if (!m_write) return true;
    if (m_write->thread.joinable()) m_write->thread.join();
    bool ok = m_write->ok;
    if (ok) {
        m_stored = std::move(m_write->data);
    } else {
        m_dirty = true;
    }
    m_write.reset();
    return ok;
}

}  // namespace engine
