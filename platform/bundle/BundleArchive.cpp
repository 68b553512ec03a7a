/*
 * Packs a map of files into one byte string and unpacks it again, with Write and Read adding the
 * disk access. Unpack moves a single position through the bytes and checks each length against
 * what is left before it copies. A failed check drops everything gathered so far, so the caller
 * gets the whole set or nothing.
 */
#include "platform/bundle/BundleArchive.h"

#include <cstring>
#include <filesystem>

#include "platform/device/AtomicFile.h"
#include "platform/device/Files.h"
#include "platform/resources/Resources.h"

namespace Platform {

namespace {
void PutU32(std::string& out, uint32_t v) {
    // Lowest byte first on any machine: 258 is written as 02 01 00 00.
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
void PutU64(std::string& out, uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}
bool GetU(const std::string& in, size_t& pos, int bytes, uint64_t& v) {
    // Callers keep pos at or below in.size(), so the subtraction cannot wrap.
    if (in.size() - pos < static_cast<size_t>(bytes)) return false;
    v = 0;
    // Without the unsigned char cast, a byte of 0x80 or more could sign-extend and fill the higher
    // bytes with ones.
    for (int i = 0; i < bytes; ++i) v |= static_cast<uint64_t>(static_cast<unsigned char>(in[pos + i])) << (8 * i);
    pos += bytes;
    return true;
}
}  // namespace

std::string BundleArchive::Pack(const Files& files) {
    std::string out(MAGIC);
    PutU32(out, static_cast<uint32_t>(files.size()));
    // The map iterates in path order, so equal contents pack to equal bytes.
    for (const auto& [path, data] : files) {
        PutU32(out, static_cast<uint32_t>(path.size()));
        out += path;
        PutU64(out, data.size());
        out += data;
    }
    return out;
}

std::optional<BundleArchive::Files> BundleArchive::Unpack(const std::string& bytes, std::string* error) {
    auto fail = [&](const std::string& why) -> std::optional<Files> {
        if (error) *error = why;
        return std::nullopt;
    };
    const size_t magicLength = std::strlen(MAGIC);
    if (bytes.size() < magicLength || bytes.compare(0, magicLength, MAGIC) != 0) return fail("not a bundle file");
    size_t pos = magicLength;
    uint64_t count = 0;
    if (!GetU(bytes, pos, 4, count)) return fail("truncated bundle file");
    Files files;
    // Nothing is reserved from count; one that is too large fails as truncated at the first
    // missing entry.
    for (uint64_t i = 0; i < count; ++i) {
        uint64_t pathLength = 0, dataLength = 0;
        if (!GetU(bytes, pos, 4, pathLength) || bytes.size() - pos < pathLength) return fail("truncated bundle file");
        std::string path = bytes.substr(pos, pathLength);
        pos += pathLength;
        // Compared with the bytes left, because pos + dataLength could overflow for a huge 64-bit
        // length.
        if (!GetU(bytes, pos, 8, dataLength) || bytes.size() - pos < dataLength) return fail("truncated bundle file");
        if (!Resources::IsSafePath(path)) return fail("unsafe path in bundle file: " + path);
        // When a path occurs twice, the later data replaces the earlier.
        files[path] = bytes.substr(pos, dataLength);
        pos += dataLength;
    }
    return files;
}

bool BundleArchive::Write(const std::string& path, const Files& files, std::string* error) {
    std::error_code ec;
    std::filesystem::path p(path);
    if (p.has_parent_path()) std::filesystem::create_directories(p.parent_path(), ec);
    return AtomicFile::Write(path, Pack(files), error);
}

std::optional<BundleArchive::Files> BundleArchive::Read(const std::string& path, std::string* error) {
    auto bytes = Platform::Files::ReadRegular(path, error);
    if (!bytes) return std::nullopt;
    return Unpack(*bytes, error);
}

}  // namespace Platform
