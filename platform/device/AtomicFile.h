#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Platform {

// Whole-file writes that never leave a half-written file behind: the bytes go to a temporary
// file beside the target, are flushed to the disk, and the temporary file is renamed over the
// target. A crash at any moment leaves either the old file or the new one, whole.
struct AtomicFile {
    // Writes `bytes` as the whole content of `path` (its folder must exist). False on failure;
    // the old content then stays as it was.
    static bool Write(const std::string& path, std::string_view bytes, std::string* error = nullptr);
    // The whole content of `path`, or nothing when it cannot be read.
    static std::optional<std::string> Read(const std::string& path);
    // Moves a file that cannot be used aside under "<path>.<tag>-<timestamp>" (a number is
    // added when that name is taken); returns the new path, or empty on failure.
    static std::string MoveAside(const std::string& path, const std::string& tag);
};

}  // namespace Platform
