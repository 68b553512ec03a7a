#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace Platform {

// Gzip streams (deflate) through zlib; several members read as one, as gzip tools do. Every operation reports failure
// through its result and `error` instead of throwing: truncated or corrupt input and output larger than the caller's
// bound are errors, so a hostile file never exhausts memory.
struct Gzip {
    // Default bound on decompressed bytes (large enough for any shipped data file).
    static constexpr std::size_t DEFAULT_MAX_OUTPUT = std::size_t(256) << 20;
    // Chunk size of the streaming copy between files.
    static constexpr std::size_t CHUNK = 4096;

    static std::vector<std::uint8_t> Compress(std::span<const std::uint8_t> data, int level = 6);
    // Decompresses every member in order; false with `error` set on truncated, corrupt or
    // oversized data, or on bytes after the last member that are not gzip data.
    static bool Decompress(std::span<const std::uint8_t> gz, std::vector<std::uint8_t>& out, std::string& error,
                           std::size_t maxOutput = DEFAULT_MAX_OUTPUT);

    // Whole-file helpers. The target is written to a temporary name beside it and renamed
    // over the old file only once complete, so a failure leaves no partial target behind. A
    // link is written through to its file; a target that is not a regular file is refused.
    static bool CompressFile(const std::string& sourcePath, const std::string& gzPath, std::string& error);
    static bool DecompressFile(const std::string& gzPath, const std::string& targetPath, std::string& error,
                               std::size_t maxOutput = DEFAULT_MAX_OUTPUT);
    static bool DecompressToFile(std::span<const std::uint8_t> gz, const std::string& targetPath, std::string& error,
                                 std::size_t maxOutput = DEFAULT_MAX_OUTPUT);

    // The whole of a regular file of bounded size; anything else is refused with `error`.
    static bool ReadFile(const std::string& path, std::vector<std::uint8_t>& out, std::string& error);
    static bool WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> data, std::string& error);
};

}  // namespace Platform
