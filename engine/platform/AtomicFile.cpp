/*
 * Replaces a file by filling a temporary one beside it and renaming that over the target. The
 * constructor opens the temporary, write() appends through stdio, and commit() flushes, syncs,
 * closes and renames in that order. m_file carries the state: it is null when opening failed and
 * after commit(), and further writes and commits then return false.
 */
#include "engine/platform/AtomicFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/platform/FileUtils.h"

namespace engine {
namespace {

// Makes a rename in the folder durable; a failure leaves a complete file either way.
void syncFolder(const std::string& folder) {
    // An empty folder comes from a bare file name, which lives in the current folder.
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

}  // namespace

AtomicFile::AtomicFile(std::string path, Temporary temporary, Sync sync)
    : m_path(std::move(path)), m_sync(sync) {
    int fd = -1;
    if (temporary == Temporary::Fixed) {
        m_temporary = m_path + ".tmp";
        fd = ::open(m_temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    } else {
        m_temporary = m_path + ".XXXXXX";
        fd = ::mkostemp(m_temporary.data(), O_CLOEXEC);
    }
    // mkostemp creates the file with mode 0600 and open applies the umask, so the mode is set
    // explicitly.
    if (fd >= 0) ::fchmod(fd, 0644);
    if (fd < 0) {
        m_error = std::strerror(errno);
        return;
    }
    m_file = ::fdopen(fd, "wb");
    if (!m_file) {
        m_error = std::strerror(errno);
        ::close(fd);
        ::unlink(m_temporary.c_str());
    }
}

AtomicFile::~AtomicFile() {
    if (!m_file) return;
    std::fclose(m_file);
    ::unlink(m_temporary.c_str());
}

void AtomicFile::fail(int error) {
    // The first error is kept, as later ones are often just its consequences.
    if (m_error.empty()) m_error = std::strerror(error);
}

bool AtomicFile::write(const void* data, size_t size) {
    if (!m_file) return false;
    if (size == 0 || std::fwrite(data, 1, size, m_file) == size) return true;
    fail(errno);
    return false;
}

bool AtomicFile::commit() {
    if (!m_file) return false;
    FILE* file = m_file;
    // Cleared first, so the destructor neither closes the stream again nor unlinks the temporary
    // name after the rename.
    m_file = nullptr;
    // fflush must come before fsync, which cannot see bytes still in stdio's buffer. ferror
    // recalls an earlier failed write, so a caller that ignored it still cannot commit.
    bool ok = std::fflush(file) == 0 && !std::ferror(file) && ::fsync(::fileno(file)) == 0;
    if (!ok) fail(errno ? errno : EIO);
    if (std::fclose(file) != 0 && ok) {
        ok = false;
        fail(errno);
    }
    if (ok && std::rename(m_temporary.c_str(), m_path.c_str()) != 0) {
        ok = false;
        fail(errno);
    }
    if (!ok) {
        ::unlink(m_temporary.c_str());
        return false;
    }
    if (m_sync == Sync::FileAndFolder) syncFolder(FileUtils::folderOf(m_path));
    return true;
}

}  // namespace engine
