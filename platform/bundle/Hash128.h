#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace Platform {

// A 128-bit content hash, printed and parsed as 32 lower-case hexadecimal digits.
struct Hash128 {
    uint64_t High = 0;
    uint64_t Low = 0;

    // The hash of a byte sequence (two seeded 64-bit mixes; not for security).
    static Hash128 Compute(std::string_view bytes);
    // Reads up to 32 hexadecimal digits and stops at the first other character; what was not
    // read stays zero.
    static Hash128 Parse(std::string_view text);
    static Hash128 AllOnes() { return {~uint64_t{0}, ~uint64_t{0}}; }

    std::string ToString() const;
    bool IsValid() const { return High != 0 || Low != 0; }
    bool operator==(const Hash128&) const = default;
};

// The CRC-32 (zlib's) of a byte sequence.
uint32_t Crc32(std::string_view bytes);

}  // namespace Platform
