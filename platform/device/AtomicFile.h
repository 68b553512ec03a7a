#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Platform {

// Whole-file writes that never leave a half-written file behind: the bytes go to a temporary
// file beside the target, are flushed to the disk, and the temporary file is renamed over the
// target. A crash at any moment leaves either the old file or the new one, whole.
struct AtomicFile {
    // The temporary file of a writer is the target's name followed by this and the writer's
    // process id.
    static constexpr const char* TEMP_MARK = ".tmp-";

    // Writes `bytes` as the whole content of `path` (its folder must exist). A symbolic link at
    // `path` is written through: the file it leads to is replaced atomically and the link stays.
    // False on failure; the old content then stays as it was.
    static bool Write(const std::string& path, std::string_view bytes, std::string* error = nullptr);
    // The whole content of the regular file at `path`, or nothing when it cannot be read.
    static std::optional<std::string> Read(const std::string& path);
    // The file a chain of symbolic links at `path` leads to (`path` itself when it is no link);
    // nothing when the chain loops or runs too long.
    static std::optional<std::string> Resolve(const std::string& path);
    // Moves a file that cannot be used aside under "<path>.<tag>-<timestamp>" (a number is
    // added when that name is taken; nothing is ever replaced); returns the new path, or empty
    // on failure.
    static std::string MoveAside(const std::string& path, const std::string& tag);
    // Writes `bytes` to a new file named as MoveAside names it, never replacing anything;
    // returns its path, or empty on failure (nothing is left behind then).
    static std::string KeepCopy(const std::string& path, std::string_view bytes, const std::string& tag);
};

}  // namespace Platform
