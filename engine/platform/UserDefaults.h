#pragma once

#include <map>
#include <memory>
#include <string>

namespace engine {

/// Small persistent settings by key. Values live in memory; `flush` writes them to the store file
/// by replacing it whole (temporary file + rename), so an interrupted write never loses what was
/// stored before, and keeps the store it replaces beside it as the previous copy. A store found
/// damaged or missing is read from the previous copy, or failing that, from the entries of both
/// that are still intact; one warning says so. Used on the GL thread; only the writing of the file
/// may be handed to a thread of its own (flushAsync).
class UserDefaults {
public:
    /// The application's store, "UserDefaults.txt" in FileUtils' writable folder.
    static UserDefaults& getInstance();
    /// Drops the application's store without flushing (a write in flight is finished); the next
    /// getInstance reads the file again.
    static void destroyInstance();

    explicit UserDefaults(std::string path);
    ~UserDefaults();  // waits for a write in flight
    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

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
    /// As flush, but the file is written on a thread of its own, so that the caller does not wait
    /// for the disk. One write runs at a time: flush, flushAsync, finishFlush and the store's end
    /// first wait for the one in flight. A failed write is logged as flush logs it, and what it
    /// held counts as changed again, for the next flush.
    void flushAsync();
    /// Waits for the write flushAsync started, if one is still to be taken in; false when it failed.
    bool finishFlush();

    const std::string& getPath() const { return m_path; }
    std::string getPreviousPath() const { return m_path + ".bak"; }  // the previous copy

private:
    struct Write;

    void set(const std::string& key, std::string text);
    void load();
    std::string serialize() const;

    std::string m_path;
    std::map<std::string, std::string> m_values;
    std::string m_stored;  // the last good store known to be on disk: the next previous copy
    bool m_dirty = false;
    std::unique_ptr<Write> m_write;  // started by flushAsync, not yet taken in

    static std::unique_ptr<UserDefaults> s_instance;
};

}  // namespace engine
