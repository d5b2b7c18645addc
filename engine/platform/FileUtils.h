#pragma once

#include <mutex>
#include <string>
#include <vector>

namespace engine {

/// Finds resources and reaches the file system. Resource names are relative to the search roots;
/// absolute paths pass through. Paths are used as given: nothing here goes through a shell.
/// Safe to call from the texture loader's thread.
class FileUtils {
public:
    static FileUtils& getInstance();
    FileUtils();

    // Search roots, tried in order. A relative root is taken relative to the current folder.
    void setSearchPaths(const std::vector<std::string>& roots);
    void addSearchPath(const std::string& root);
    void clearSearchPaths();
    std::vector<std::string> getSearchPaths() const;  // each ends with "/"

    /// The first root holding `name`; a name found nowhere comes back joined to the first root
    /// (or unchanged without roots), so that opening it fails cleanly.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const;  // a regular file, resource or absolute
    bool isDirectoryExist(const std::string& name) const;
    static bool isAbsolutePath(const std::string& path) { return !path.empty() && path[0] == '/'; }
    /// The folder part of a path, ending in "/" so that a name can be appended: "a/b/" for
    /// "a/b/c.png", "/" for "/c.png", "" for a bare name.
    static std::string folderOf(const std::string& path);

    /// The folder the program may write; always ends with "/" and is created on first use. Unless
    /// one is set, it is the application's data folder: $XDG_DATA_HOME/NAME/, else
    /// ~/.local/share/NAME/, NAME being the application name.
    std::string getWritablePath();
    void setWritablePath(const std::string& folder);  // "" goes back to the default
    /// The application names its own folders; until it does, the program's name is used. False
    /// (and a warning) for anything but one plain folder name.
    bool setApplicationName(const std::string& name);
    std::string getApplicationName() const;

    // Whole-file reads through fullPathForFilename. Failure gives empty and one warning.
    std::vector<unsigned char> getDataFromFile(const std::string& name) const;
    std::string getStringFromFile(const std::string& name) const;
    /// Quiet read for callers that report failures themselves; false when the file cannot be read.
    bool readFile(const std::string& name, std::string& out) const;

    // Plain file-system helpers; paths are taken as given.
    /// Like mkdir -p: the folder and its missing parents, each made with `mode`; true when a folder
    /// is there afterwards.
    static bool createDirectory(const std::string& path, unsigned mode = 0755);
    bool removeFile(const std::string& path) const;
    /// Names of the regular files directly inside `folder`, in the order the folder lists them.
    std::vector<std::string> listFiles(const std::string& folder) const;
    long long getFileSize(const std::string& name) const;  // -1 when it is not a readable file

private:
    static std::string defaultWritablePath(const std::string& name);

    mutable std::mutex m_mutex;
    std::vector<std::string> m_roots;
    std::string m_applicationName;
    std::string m_writablePath;
    bool m_writableDefault = false;  // m_writablePath follows the application name
    bool m_writableReady = false;
};

}  // namespace engine
