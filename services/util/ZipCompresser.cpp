/*
 * Packs a file to gzip and unpacks it again, reporting failures through the log. The direct and
 * the next-frame unpacking share one helper, which also clears away a target that a failed run
 * leaves behind.
 */
#include "services/util/ZipCompresser.h"

#include <cstdio>
#include <filesystem>
#include <vector>

#include "platform/log/Log.h"
#include "platform/serial/Gzip.h"

namespace Tovasi {

namespace {

bool Unpack(const std::string& compressFileName, const std::string& decompressFileName) {
    std::string error;
    std::vector<std::uint8_t> gz;
    std::string path = ZipCompresser::LocalPath(compressFileName);
    bool ok =
        Platform::Gzip::ReadFile(path, gz, error) && Platform::Gzip::DecompressToFile(gz, decompressFileName, error);
    if (!ok) {
        // A stale target from an earlier run must not pass for the new content.
        // Only a plain file is removed: a device or a folder named as the target stays.
        std::error_code ec;
        // symlink_status looks at the link itself, so a symbolic link named as the target does not
        // count as a plain file and is kept.
        if (std::filesystem::is_regular_file(std::filesystem::symlink_status(decompressFileName, ec)))
            std::filesystem::remove(decompressFileName, ec);
        Platform::Log::Error("[ZipCompresser] Decompress failed: " + compressFileName + " (" + error + ")");
    }
    return ok;
}

}  // namespace

std::string ZipCompresser::LocalPath(const std::string& pathOrUri) {
    const std::string scheme = "file://";
    if (pathOrUri.rfind(scheme, 0) == 0) return pathOrUri.substr(scheme.size());
    return pathOrUri;
}

bool ZipCompresser::CompressToFile(const std::string& compressFileName, const std::string& sourceFilePath) {
    std::string error;
    if (Platform::Gzip::CompressFile(sourceFilePath, compressFileName, error)) return true;
    Platform::Log::Error("[ZipCompresser] Compress failed: " + sourceFilePath + " (" + error + ")");
    return false;
}

bool ZipCompresser::DecompressToFile(const std::string& compressFileName, const std::string& decompressFileName) {
    return Unpack(compressFileName, decompressFileName);
}

// The names are taken by value because the routine outlives the call: references could dangle by
// the time it resumes. It hands back no success flag, so a failure shows in the log.
Platform::Routine ZipCompresser::DecompressToFileAsync(std::string compressFileName, std::string decompressFileName) {
    co_await Platform::NextFrame{};
    Unpack(compressFileName, decompressFileName);
}

}  // namespace Tovasi
