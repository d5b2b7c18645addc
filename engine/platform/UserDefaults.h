#pragma once

#include <map>
#include <memory>
#include <string>

namespace engine {

/// Small persistent settings by key. Values live in memory; `flush` writes them to the store file
/// by replacing it whole (temporary file + rename), so an interrupted write never loses what was
/// stored before, and keeps the store it replaces beside it as the previous copy. A store found
/// damaged or missing is read from the previous copy, or failing that, from the entries of both
/// that are still intact; one warning says so. Used on the GL thread.
class UserDefaults {
public:
    /// The application's store, "UserDefaults.txt" in FileUtils' writable folder.
    static UserDefaults& getInstance();
    /// Drops the application's store without flushing; the next getInstance reads the file again.
    static void destroyInstance();

    explicit UserDefaults(std::string path);

    // A missing key, or a value that does not read as the asked type, gives the default.
    bool getBoolForKey(const std::string& key, bool defaultValue = false) const;
    int getIntegerForKey(const std::string& key, int defaultValue = 0) const;
    float getFloatForKey(const std::string& key, float defaultValue = 0.0f) const;
    std::string getStringForKey(const std::string& key, const std::string& defaultValue = "") const;

    void setBoolForKey(const std::string& key, bool value);
    void setIntegerForKey(const std::string& key, int value);
    void setFloatForKey(const std::string& key, float value);
    void setStringForKey(const std::string& key, const std::string& value);

    bool hasKey(const std::string& key) const { return m_values.count(key) != 0; }
    void removeKey(const std::string& key);

    /// Writes the store if anything changed since the last flush; false (and one error line) when
    /// it could not be written, in which case the file on disk is left as it was.
    bool flush();

    const std::string& getPath() const { return m_path; }
    std::string getPreviousPath() const { return m_path + ".bak"; }  // the previous copy

private:
    void set(const std::string& key, std::string text);
    void load();
    std::string serialize() const;

    std::string m_path;
    std::map<std::string, std::string> m_values;
    std::string m_stored;  // the last good store known to be on disk: the next previous copy
    bool m_dirty = false;

    static std::unique_ptr<UserDefaults> s_instance;
};

}  // namespace engine
