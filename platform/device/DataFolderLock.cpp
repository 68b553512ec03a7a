/*
 * Claims a data folder through an exclusive flock on a lock file inside it, and separately tests
 * whether a given file could be written. Acquire creates the folder, opens the lock file and keeps
 * its descriptor in m_fd, which holds the lock until Release. CanWrite takes no lock and touches
 * no member.
 */
#include "platform/device/DataFolderLock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "platform/device/AtomicFile.h"

namespace fs = std::filesystem;

namespace Platform {

bool DataFolderLock::Acquire(const std::string& folder, std::string& error) {
    // An earlier lock is given up first, so a failed Acquire leaves the object holding nothing.
    Release();
    std::error_code ec;
    fs::create_directories(folder, ec);
    if (!fs::is_directory(folder, ec)) {
        error = "the data folder " + folder + " is not a folder" + (ec ? " (" + ec.message() + ")" : std::string());
        return false;
    }
    const std::string file = (fs::path(folder) / FILE_NAME).string();
    int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        error = "cannot write in the data folder " + folder + ": " + std::strerror(errno);
        return false;
    }
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting. The lock belongs
    // to this opening of the file, so a second DataFolderLock in the same process is refused too.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int why = errno;
        ::close(fd);
        error = why == EWOULDBLOCK ? "the data folder " + folder + " is in use by another player"
                                   : "cannot lock the data folder " + folder + ": " + std::strerror(why);
        return false;
    }
    m_fd = fd;
    return true;
}

void DataFolderLock::Release() {
    if (m_fd < 0) return;
    ::flock(m_fd, LOCK_UN);
    ::close(m_fd);
    m_fd = -1;
}

bool DataFolderLock::CanWrite(const std::string& file, std::string& error) {
    const auto real = AtomicFile::Resolve(file);
    if (!real) {
        error = "cannot follow the links at " + file;
        return false;
    }
    std::error_code ec;
    const fs::file_status status = fs::status(*real, ec);
    // A missing file passes, since a write would create it.
    if (fs::exists(status) && !fs::is_regular_file(status)) {
        error = file + " is not a regular file";
        return false;
    }
    fs::path folder = fs::path(*real).parent_path();
    if (folder.empty()) folder = ".";
    if (!fs::is_directory(folder, ec)) {
        error = "the folder of " + file + " (" + folder.string() + ") does not exist";
        return false;
    }
    // The same kind of temporary file a whole-file write makes there.
    const std::string probe = *real + AtomicFile::TEMP_MARK + "probe-" + std::to_string(::getpid());
    // For a target named save and process 42 the probe is save.tmp-probe-42, distinct from the
    // writer's own save.tmp-42.
    int fd = ::open(probe.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) {
        error = "cannot write in " + folder.string() + ": " + std::strerror(errno);
        return false;
    }
    ::close(fd);
    ::unlink(probe.c_str());
    return true;
}

}  // namespace Platform
