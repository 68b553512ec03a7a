/*
 * Reads a whole regular file into a string, with the size limit applied twice: to the measured
 * size and to the bytes really read. The checks use the already opened descriptor, so they concern
 * the same file that is read. An empty file gives an empty string, not a missing value.
 */
#include "platform/device/Files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace Platform {

namespace {
std::optional<std::string> Refuse(std::string* error, const std::string& what) {
    if (error) *error = what;
    return std::nullopt;
}
}  // namespace

std::optional<std::string> Files::ReadRegular(const std::string& path, std::string* error, std::size_t maxBytes) {
    // Non-blocking, so that opening a FIFO returns at once; it is then refused as not regular.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return Refuse(error, "cannot open " + path + ": " + std::strerror(errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return Refuse(error, path + " is not a regular file");
    }
    if (static_cast<unsigned long long>(st.st_size) > maxBytes) {
        ::close(fd);
        return Refuse(error, path + " is larger than " + std::to_string(maxBytes) + " bytes");
    }
    std::string out;
    out.resize(static_cast<std::size_t>(st.st_size));
    std::size_t got = 0;
    for (;;) {
        // A 10-byte file fills its buffer, which then grows to 65546; the next read returns 0 and
        // the final resize cuts it back to 10.
        if (got == out.size()) {
            // The file may have grown since it was measured; read on, within the bound.
            if (out.size() >= maxBytes + 1) break;
            // With maxBytes 100 the buffer stops at 101, and the one extra byte is what shows that
            // the file is too large.
            out.resize(std::min(maxBytes + 1, out.size() + 65536));
        }
        ssize_t n = ::read(fd, out.data() + got, out.size() - got);
        if (n < 0) {
            if (errno == EINTR) continue;
            // Saved before close can change errno.
            std::string reason = std::strerror(errno);
            ::close(fd);
            return Refuse(error, "cannot read " + path + ": " + reason);
        }
        if (n == 0) break;
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    if (got > maxBytes) return Refuse(error, path + " is larger than " + std::to_string(maxBytes) + " bytes");
    out.resize(got);
    return out;
}

}  // namespace Platform
