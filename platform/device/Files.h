#pragma once

#include <cstddef>
#include <optional>
#include <string>

namespace Platform {

// Reading files that come from outside (content, saves, scripts): only regular files of a
// bounded size are read, so a device node, a FIFO or a folder gives a clear failure instead of
// a hang or a read that never ends.
struct Files {
    static constexpr std::size_t DefaultMaxBytes = std::size_t{256} << 20;

    // The whole content of the regular file at `path`, or nothing with the reason in `error`.
    static std::optional<std::string> ReadRegular(const std::string& path, std::string* error = nullptr,
                                                  std::size_t maxBytes = DefaultMaxBytes);
};

}  // namespace Platform
