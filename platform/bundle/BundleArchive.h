#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace Platform {

// The bundle file: a plain container of files by relative path.
//
//   bytes 0-7   "TVBUNDL1"
//   u32         number of files
//   per file    u32 path length, the path (UTF-8, "/"-separated, relative, no ".." part),
//               u64 data length, the data
//
// Numbers are little-endian. Paths keep their endings (".png", ".prefab.json", ...), so a
// bundle's files are laid out as the content folder's "Resources/" tree is. A file whose
// lengths run past its end, or that names an unsafe path, does not open.
struct BundleArchive {
    static constexpr const char* MAGIC = "TVBUNDL1";
    using Files = std::map<std::string, std::string>;

    static std::string Pack(const Files& files);
    // The files, or nothing with the reason in `error`.
    static std::optional<Files> Unpack(const std::string& bytes, std::string* error = nullptr);
    static bool Write(const std::string& path, const Files& files, std::string* error = nullptr);
    static std::optional<Files> Read(const std::string& path, std::string* error = nullptr);
};

}  // namespace Platform
