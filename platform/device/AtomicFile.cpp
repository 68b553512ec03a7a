/*
 * Replaces whole files by way of a temporary neighbour, and sets unusable files or spare copies
 * aside under fresh names. Write resolves links, fills the temporary file, flushes and closes it,
 * renames it over the target and then flushes the folder. MoveAside and KeepCopy share one naming
 * scheme and try a further name only when the failure is EEXIST. System failures travel through
 * errno, so it must be read before another call changes it.
 */
#include "platform/device/AtomicFile.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>

#include "platform/device/Files.h"

namespace fs = std::filesystem;

namespace Platform {

namespace {

// The longest chain of links followed, as the system itself allows.
constexpr int MAX_LINK_HOPS = 40;
// Names tried for a file kept aside before giving up.
constexpr int MAX_ASIDE_NAMES = 100;

bool Fail(std::string* error, const std::string& what) {
    if (error) *error = what + ": " + std::strerror(errno);
    return false;
}

// Makes a finished rename survive a power loss: the folder entry is flushed too.
void SyncFolder(const fs::path& folder) {
    int fd = ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

// A single write may take fewer bytes than asked, so the loop advances by what was accepted and
// repeats an interrupted call.
bool WriteAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        p += n;
        left -= static_cast<size_t>(n);
    }
    return true;
}

// "<path>.<tag>-<timestamp>", then "...-1", "...-2" and so on.
std::string AsideName(const std::string& path, const std::string& tag, int attempt) {
    const std::string base = path + "." + tag + "-" + std::to_string(static_cast<long long>(std::time(nullptr)));
    return attempt == 0 ? base : base + "-" + std::to_string(attempt);
}

// Renames without ever replacing what is at `to`: false with errno EEXIST when it is taken.
bool RenameNoReplace(const std::string& from, const std::string& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
    // Only these two codes lead to the fallback below; others, EEXIST among them, go back to the
    // caller.
    if (errno != EINVAL && errno != ENOSYS) return false;
#endif
    // A file system without the flag: check first (a race here costs only a kept-aside name).
    std::error_code ec;
    // symlink_status looks at the link itself, so even a dangling link counts as a taken name.
    if (fs::exists(fs::symlink_status(to, ec))) {
        errno = EEXIST;
        return false;
    }
    return ::rename(from.c_str(), to.c_str()) == 0;
}

}  // namespace

std::optional<std::string> AtomicFile::Resolve(const std::string& path) {
    fs::path p(path);
    // A chain of 40 links resolves, since the last pass still checks the 40th target; a 41st link
    // gives nothing.
    for (int hops = 0; hops <= MAX_LINK_HOPS; ++hops) {
        std::error_code ec;
        // A missing path is not a link and is returned as it stands, which lets Write create new
        // files.
        if (!fs::is_symlink(fs::symlink_status(p, ec))) return p.string();
        const fs::path target = fs::read_symlink(p, ec);
        if (ec) return std::nullopt;
        // A relative target counts from the link's own folder: /a/link leading to b becomes /a/b.
        p = target.is_absolute() ? target : p.parent_path() / target;
    }
    return std::nullopt;
}

bool AtomicFile::Write(const std::string& path, std::string_view bytes, std::string* error) {
    const std::optional<std::string> resolved = Resolve(path);
    if (!resolved) {
        errno = ELOOP;
        return Fail(error, "cannot follow the links at " + path);
    }
    const std::string& real = *resolved;
    // One temporary name per process, so two writers never share a half-written file.
    const std::string temp = real + TEMP_MARK + std::to_string(::getpid());
    // O_TRUNC clears a leftover of the same name, and O_NOFOLLOW makes the open fail if that name
    // is a link.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0644);
    if (fd < 0) return Fail(error, "cannot create " + temp);
    if (!WriteAll(fd, bytes)) {
        Fail(error, "cannot write " + temp);
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    // The data must be on disk before the rename; otherwise a power loss could leave the target's
    // name on incomplete content.
    if (::fsync(fd) != 0) {
        Fail(error, "cannot flush " + temp);
        ::close(fd);
        ::unlink(temp.c_str());
        return false;
    }
    if (::close(fd) != 0) {
        Fail(error, "cannot close " + temp);
        ::unlink(temp.c_str());
        return false;
    }
    if (::rename(temp.c_str(), real.c_str()) != 0) {
        Fail(error, "cannot rename " + temp + " to " + real);
        ::unlink(temp.c_str());
        return false;
    }
    SyncFolder(fs::path(real).parent_path());
    return true;
}

std::optional<std::string> AtomicFile::Read(const std::string& path) { return Files::ReadRegular(path); }

std::string AtomicFile::MoveAside(const std::string& path, const std::string& tag) {
    for (int i = 0; i < MAX_ASIDE_NAMES; ++i) {
        const std::string aside = AsideName(path, tag, i);
        // The path is not resolved first, so a link is moved itself and its target stays put.
        if (RenameNoReplace(path, aside)) {
            SyncFolder(fs::path(path).parent_path());
            return aside;
        }
        if (errno != EEXIST) return {};
    }
    return {};
}

std::string AtomicFile::KeepCopy(const std::string& path, std::string_view bytes, const std::string& tag) {
    for (int i = 0; i < MAX_ASIDE_NAMES; ++i) {
        const std::string aside = AsideName(path, tag, i);
        int fd = ::open(aside.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd < 0) {
            if (errno == EEXIST) continue;
            return {};
        }
        const bool ok = WriteAll(fd, bytes) && ::fsync(fd) == 0;
        // close comes first in the test, so the descriptor is released even when writing failed.
        if (::close(fd) != 0 || !ok) {
            ::unlink(aside.c_str());
            return {};
        }
        SyncFolder(fs::path(aside).parent_path());
        return aside;
    }
    return {};
}

}  // namespace Platform
