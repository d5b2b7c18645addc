#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace engine {

/// Writes a file whole or not at all. The bytes go to a temporary file beside the target; commit()
/// syncs it, renames it over the target and (unless told otherwise) syncs the folder, so the path
/// names a complete file at every moment, the old one or the new one, also after a crash. The new
/// file has mode 0644.
class AtomicFile {
public:
    enum class Temporary {
        Unique,  // a fresh PATH.XXXXXX each time, for writers that may meet on one path
        Fixed,   // PATH.tmp, replaced by the next write: a crash leaves one stray file at most
    };
    enum class Sync {
        FileAndFolder,  // the rename is durable too: after a power cut the path names the new file
        FileOnly,       // a folder sync saved (it can cost more than the write): after a power cut
                        // the path may still name the old file, never a part of the new one
    };

    explicit AtomicFile(std::string path, Temporary temporary = Temporary::Unique,
                        Sync sync = Sync::FileAndFolder);
    ~AtomicFile();  // without a commit the temporary file goes and the target stays as it was
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    /// The temporary file to write to; null when it could not be made (see error()).
    FILE* get() const { return m_file; }
    bool write(const void* data, size_t size);
    /// Puts the written file in the target's place; false when that failed, the target untouched.
    bool commit();
    /// Why opening, writing or committing failed, as the system says it.
    const std::string& error() const { return m_error; }

private:
    void fail(int error);

    std::string m_path;
    std::string m_temporary;
    std::string m_error;
    FILE* m_file = nullptr;
    Sync m_sync;
};

}  // namespace engine
