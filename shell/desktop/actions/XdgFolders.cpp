/*
 * Works out the user's folders from environment variables, the password database and
 * user-dirs.dirs, each with a fallback. The other lookups build on the home folder, and an album
 * is a folder below the pictures folder. Temporary files get stricter treatment: their folder is
 * checked for owner and mode even when it already exists.
 */
#include "shell/desktop/actions/XdgFolders.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>

#include "engine/base/Log.h"
#include "engine/platform/FileUtils.h"

namespace shell {
namespace {

const char* const TAG = "DesktopShell";

// An unset, empty or relative value gives "", which callers treat as not set and go on to their
// next choice.
std::string absoluteEnv(const char* name) {
    const char* value = std::getenv(name);
    return value && value[0] == '/' ? std::string(value) : std::string();
}

// "/home/a//" becomes "/home/a", while "/" alone stays as it is.
std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    return path;
}

// A folder only this user can reach: not a link, owned by us, no access for others.
bool makePrivateFolder(const std::string& path) {
    // A folder left from an earlier run is fine here; the check below decides whether it may be
    // used.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) return false;
    struct stat info {};
    // lstat does not follow a link, so a link to a folder fails S_ISDIR. Mode 0750 fails too, as
    // 0750 & 077 is 050.
    if (::lstat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode) || info.st_uid != ::getuid() ||
        (info.st_mode & 077) != 0) {
        engine::log::warn(TAG, "%s is not a private folder of this user; not used", path.c_str());
        return false;
    }
    return true;
}

}  // namespace

std::string XdgFolders::home() {
    std::string home = absoluteEnv("HOME");
    if (!home.empty()) return withoutTrailingSlash(home);
    if (const passwd* entry = ::getpwuid(::getuid()))
        if (entry->pw_dir && entry->pw_dir[0] == '/') return withoutTrailingSlash(entry->pw_dir);
    return "/tmp";
}

std::string XdgFolders::pictures() {
    std::string fromEnv = absoluteEnv("XDG_PICTURES_DIR");
    if (!fromEnv.empty()) return withoutTrailingSlash(fromEnv);
    std::string config = absoluteEnv("XDG_CONFIG_HOME");
    if (config.empty()) config = home() + "/.config";
    std::ifstream dirs(config + "/user-dirs.dirs");
    std::string line;
    const std::string key = "XDG_PICTURES_DIR=";
    while (std::getline(dirs, line)) {
        size_t start = line.find_first_not_of(" \t");
        // The key must be the first text on the line, so an entry commented out with # does not
        // match.
        if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
        std::string value = line.substr(start + key.size());
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
            value = value.substr(1, value.size() - 2);
        // "$HOME/Photos" becomes home() followed by "/Photos"; the shell variable is not expanded
        // by anything else here.
        if (value.compare(0, 5, "$HOME") == 0) value = home() + value.substr(5);
        // An entry that names the home folder itself is the convention for a switched-off folder.
        // It is passed over, and without a later match ~/Pictures is used.
        if (!value.empty() && value[0] == '/' && withoutTrailingSlash(value) != home())
            return withoutTrailingSlash(value);
    }
    return home() + "/Pictures";
}

std::string XdgFolders::album(const std::string& name) {
    if (!isPlainName(name)) return "";
    std::string folder = pictures() + "/" + name;
    if (!engine::FileUtils::createDirectory(folder, 0755)) {
        engine::log::warn(TAG, "cannot create the album folder %s", folder.c_str());
        return "";
    }
    return folder;
}

std::string XdgFolders::temporary() {
    std::string runtime = absoluteEnv("XDG_RUNTIME_DIR");
    struct stat info {};
    // The runtime folder must already exist; only the subfolder is made here. If either cannot be
    // used, the temporary folder is tried next.
    if (!runtime.empty() && ::stat(runtime.c_str(), &info) == 0 && S_ISDIR(info.st_mode)) {
        std::string folder = withoutTrailingSlash(runtime) + "/frostbud";
        if (makePrivateFolder(folder)) return folder + "/";
    }
    std::string base = absoluteEnv("TMPDIR");
    if (base.empty()) base = "/tmp";
    // The base may be shared by several users, so the user id keeps their folders apart.
    std::string folder = withoutTrailingSlash(base) + "/frostbud-" + std::to_string(::getuid());
    return makePrivateFolder(folder) ? folder + "/" : "";
}

std::string XdgFolders::outbox() {
    std::string data = absoluteEnv("XDG_DATA_HOME");
    if (data.empty()) data = home() + "/.local/share";
    std::string folder = withoutTrailingSlash(data) + "/frostbud/outbox";
    return engine::FileUtils::createDirectory(folder, 0700) ? folder : "";
}

// Keeps the album directly inside its parent: no separators, no "." or "..". An embedded NUL would
// cut the path short in system calls.
bool XdgFolders::isPlainName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

}  // namespace shell
