/*
 * Resolves resource names against an ordered list of root folders, picks and creates the program's
 * writable folder, and wraps POSIX calls for reading, listing and removing files. Lookups by name
 * go through fullPathForFilename(), which tries the roots and leaves absolute paths alone;
 * createDirectory(), removeFile() and listFiles() take their path as it is. One mutex guards the
 * roots, the application name and the writable path with its two flags. Folders are stored with a
 * trailing slash, so a name can be appended directly.
 */
#include "engine/platform/FileUtils.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/base/Log.h"

namespace engine {
namespace {

const char* const TAG = "FileUtils";

// An empty folder becomes "/"; the emptiness test must come first because back() needs a
// character.
std::string withSlash(std::string folder) {
    if (folder.empty() || folder.back() != '/') folder += '/';
    return folder;
}

std::string currentFolder() {
    std::string buffer(256, '\0');
    // getcwd reports ERANGE while the buffer is too small, so it is doubled and tried again.
    // Another error falls back to the root folder.
    while (!::getcwd(buffer.data(), buffer.size())) {
        if (errno != ERANGE) return "/";
        buffer.resize(buffer.size() * 2);
    }
    buffer.resize(std::strlen(buffer.c_str()));
    return withSlash(buffer);
}

// With /home/app as the current folder, "./res" and "res" both give "/home/app/res/", and an empty
// folder gives "/home/app/". One leading "./" is dropped; ".." parts stay as written.
std::string absoluteFolder(const std::string& folder) {
    if (FileUtils::isAbsolutePath(folder)) return withSlash(folder);
    if (folder == ".") return currentFolder();
    return withSlash(currentFolder() + (folder.compare(0, 2, "./") == 0 ? folder.substr(2) : folder));
}

// The name becomes one component of the writable path, so a slash or ".." would lead to another
// folder. The length is counted in bytes, not characters.
bool isFolderName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.size() > 255) return false;
    for (unsigned char c : name)
        if (c == '/' || c < 0x20 || c == 0x7f) return false;
    return true;
}

std::string programName() {
#ifdef __GLIBC__
    if (isFolderName(program_invocation_short_name)) return program_invocation_short_name;
#endif
    return "app";
}

// Accepts folders as well as files, since isDirectoryExist() resolves its names through the same
// search. stat follows links, so a dangling one counts as absent.
bool pathExists(const std::string& path) {
    struct stat st;
    return ::stat(path.c_str(), &st) == 0;
}

// Reads a regular file whole. Opening non-blocking keeps a FIFO in the way from hanging the caller.
template <class Bytes>
bool readWhole(const std::string& path, Bytes& out) {
    out.clear();
    if (path.empty()) return false;
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) return false;
    struct stat st;
    // Checked on the open descriptor, so the answer is about the very file that is read next, even
    // if the path changes meanwhile.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return false;
    }
    // One byte more than the size so that the read reaching end of file needs no regrowth.
    out.resize(static_cast<size_t>(st.st_size) + 1);
    size_t length = 0;
    for (;;) {
        // A 100-byte file gets 101 bytes: the first read can fill 100 and the next returns 0. The
        // buffer doubles only when the file holds more than fstat reported, as when it is growing.
        if (length == out.size()) out.resize(out.size() * 2);
        ssize_t n = ::read(fd, &out[length], out.size() - length);
        if (n < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            out.clear();
            return false;
        }
        if (n == 0) break;
        length += static_cast<size_t>(n);
    }
    ::close(fd);
    out.resize(length);
    return true;
}

}  // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils instance;
    return instance;
}

FileUtils::FileUtils() = default;

void FileUtils::setSearchPaths(const std::vector<std::string>& roots) {
    std::vector<std::string> normalized;
    normalized.reserve(roots.size());
    // Done before locking, so the lock is held just for the swap and readers see either the old
    // list or the new one whole.
    for (const auto& root : roots) normalized.push_back(absoluteFolder(root));
    std::lock_guard<std::mutex> lock(m_mutex);
    m_roots.swap(normalized);
}

void FileUtils::addSearchPath(const std::string& root) {
    std::string folder = absoluteFolder(root);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_roots.push_back(std::move(folder));
}

void FileUtils::clearSearchPaths() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_roots.clear();
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_roots;
}

std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty() || isAbsolutePath(name)) return name;
    // Works on a copy, so the mutex is not held during the stat calls and another thread may
    // change the roots meanwhile.
    std::vector<std::string> roots = getSearchPaths();
    for (const auto& root : roots) {
        std::string candidate = root + name;
        if (pathExists(candidate)) return candidate;
    }
    return roots.empty() ? name : roots.front() + name;
}

bool FileUtils::isFileExist(const std::string& name) const {
    struct stat st;
    std::string path = fullPathForFilename(name);
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FileUtils::isDirectoryExist(const std::string& name) const {
    struct stat st;
    std::string path = fullPathForFilename(name);
    return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A variable that is unset or not absolute is passed over. For the name "demo",
// XDG_DATA_HOME=/data gives "/data/demo/"; with just HOME=/home/user it is
// "/home/user/.local/share/demo/"; with neither, "demo-data/" in the current folder.
std::string FileUtils::defaultWritablePath(const std::string& name) {
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && isAbsolutePath(dataHome)) return withSlash(dataHome) + name + "/";
    const char* home = std::getenv("HOME");
    if (home && isAbsolutePath(home)) return withSlash(home) + ".local/share/" + name + "/";
    return currentFolder() + name + "-data/";
}

bool FileUtils::setApplicationName(const std::string& name) {
    if (!isFolderName(name)) {
        log::warn(TAG, "\"%s\" is not a folder name; the application name stays", name.c_str());
        return false;
    }
    std::lock_guard<std::mutex> lock(m_mutex);
    m_applicationName = name;
    // Only a path derived from the name is dropped, and the next getWritablePath() derives it
    // again. A folder given to setWritablePath() stays.
    if (m_writableDefault) {
        m_writablePath.clear();
        m_writableReady = false;
    }
    return true;
}

std::string FileUtils::getApplicationName() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_applicationName.empty() ? programName() : m_applicationName;
}

std::string FileUtils::getWritablePath() {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_writablePath.empty()) {
        // Reads the member directly: getApplicationName() would lock m_mutex a second time, and
        // std::mutex is not recursive.
        m_writablePath = defaultWritablePath(m_applicationName.empty() ? programName() : m_applicationName);
        m_writableDefault = true;
    }
    // Kept apart from the path so that a failed creation is tried again on the next call. The path
    // is returned even when the folder could not be made.
    if (!m_writableReady) {
        m_writableReady = createDirectory(m_writablePath);
        if (!m_writableReady)
            log::warn(TAG, "cannot create writable folder %s: %s", m_writablePath.c_str(),
                      std::strerror(errno));
    }
    return m_writablePath;
}

void FileUtils::setWritablePath(const std::string& folder) {
    // An empty path is stored as empty, which makes getWritablePath() work out the default.
    // Nothing is created until then.
    std::string path = folder.empty() ? std::string() : absoluteFolder(folder);
    std::lock_guard<std::mutex> lock(m_mutex);
    m_writablePath = std::move(path);
    m_writableDefault = false;
    m_writableReady = false;
}

std::vector<unsigned char> FileUtils::getDataFromFile(const std::string& name) const {
    std::vector<unsigned char> bytes;
    if (!readWhole(fullPathForFilename(name), bytes)) log::warn(TAG, "cannot read %s", name.c_str());
    return bytes;
}

std::string FileUtils::getStringFromFile(const std::string& name) const {
    std::string text;
    if (!readFile(name, text)) log::warn(TAG, "cannot read %s", name.c_str());
    return text;
}

// The result tells an empty file (true) from a failed read (false); out is empty in both cases.
bool FileUtils::readFile(const std::string& name, std::string& out) const {
    return readWhole(fullPathForFilename(name), out);
}

std::string FileUtils::folderOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool FileUtils::createDirectory(const std::string& path, unsigned mode) {
    if (path.empty()) return false;
    const auto folderMode = static_cast<mode_t>(mode);
    // Starts at 1 so that a leading slash does not yield an empty prefix: "/a/b/c" makes "/a",
    // then "/a/b", and the last mkdir makes the whole path. EEXIST is passed over, which also
    // covers another process making the folder first.
    for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        std::string prefix = path.substr(0, slash);
        if (::mkdir(prefix.c_str(), folderMode) != 0 && errno != EEXIST) return false;
    }
    if (::mkdir(path.c_str(), folderMode) != 0 && errno != EEXIST) return false;
    struct stat st;
    // mkdir reports EEXIST for a plain file too, so what really stands there decides.
    return ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool FileUtils::removeFile(const std::string& path) const {
    return !path.empty() && ::unlink(path.c_str()) == 0;
}

std::vector<std::string> FileUtils::listFiles(const std::string& folder) const {
    std::vector<std::string> names;
    DIR* dir = folder.empty() ? nullptr : ::opendir(folder.c_str());
    if (!dir) return names;
    std::string prefix = withSlash(folder);
    while (const dirent* entry = ::readdir(dir)) {
        const char* name = entry->d_name;
        if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0) continue;
        bool regular = entry->d_type == DT_REG;
        // Some file systems do not fill in d_type, and a link's own type says nothing of its
        // target. stat settles both, so a link to a regular file is listed. It needs the prefix
        // because entry names are relative to the folder.
        if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
            struct stat st;
            regular = ::stat((prefix + name).c_str(), &st) == 0 && S_ISREG(st.st_mode);
        }
        if (regular) names.emplace_back(name);
    }
    ::closedir(dir);
    return names;
}

long long FileUtils::getFileSize(const std::string& name) const {
    struct stat st;
    std::string path = fullPathForFilename(name);
    if (path.empty() || ::stat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
    return static_cast<long long>(st.st_size);
}

}  // namespace engine
