/*
 * Computes, parses and prints 128-bit content hashes, and wraps zlib's CRC-32. Compute runs the
 * same mix over the bytes twice with different seeds, one for each half. Parse and ToString share
 * one digit order, so a printed hash parses back to the same value.
 */
#include "platform/bundle/Hash128.h"

#include <zlib.h>

namespace Platform {

namespace {
uint64_t Mix(std::string_view bytes, uint64_t seed) {
    uint64_t h = seed ^ (bytes.size() * 0x9E3779B97F4A7C15ull);
    for (unsigned char c : bytes) {
        h ^= c;
        h *= 0x100000001B3ull;
        // Multiplication carries changes only upward; the shift brings high bits back down.
        h ^= h >> 29;
    }
    h ^= h >> 33;
    h *= 0xFF51AFD7ED558CCDull;
    h ^= h >> 33;
    h *= 0xC4CEB9FE1A85EC53ull;
    h ^= h >> 33;
    return h;
}
}  // namespace

Hash128 Hash128::Compute(std::string_view bytes) {
    return {Mix(bytes, 0xCBF29CE484222325ull), Mix(bytes, 0x84222325CBF29CE4ull)};
}

Hash128 Hash128::Parse(std::string_view text) {
    Hash128 h;
    for (size_t i = 0; i < text.size() && i < 32; ++i) {
        char c = text[i];
        int v;
        if (c >= '0' && c <= '9')
            v = c - '0';
        else if (c >= 'a' && c <= 'f')
            v = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            v = c - 'A' + 10;
        else
            break;
        uint64_t& part = i < 16 ? h.High : h.Low;
        // The first digit lands in the top four bits, so "1" gives High = 0x1000000000000000;
        // digit 16 starts at the top of Low.
        part |= static_cast<uint64_t>(v) << (4 * (15 - (i % 16)));
    }
    return h;
}

std::string Hash128::ToString() const {
    static const char* digits = "0123456789abcdef";
    std::string out(32, '0');
    for (int i = 0; i < 16; ++i) {
        out[i] = digits[(High >> (4 * (15 - i))) & 0xF];
        out[16 + i] = digits[(Low >> (4 * (15 - i))) & 0xF];
    }
    return out;
}

uint32_t Crc32(std::string_view bytes) {
    uLong crc = crc32(0L, Z_NULL, 0);
    const auto* p = reinterpret_cast<const Bytef*>(bytes.data());
    size_t left = bytes.size();
    while (left > 0) {
        // zlib takes the length as uInt, so long input goes in pieces of at most 1 GiB: 2.5 GiB
        // takes three calls. Empty input skips the loop and gives 0.
        uInt chunk = left > (1u << 30) ? (1u << 30) : static_cast<uInt>(left);
        crc = crc32(crc, p, chunk);
        p += chunk;
        left -= chunk;
    }
    return static_cast<uint32_t>(crc);
}

}  // namespace Platform
