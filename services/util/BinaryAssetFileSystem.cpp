/*
 * Moves gzip-packed object graphs between disk and memory for the typed templates in the header,
 * turning a failed step into an error line and a false result.
 */
#include "services/util/BinaryAssetFileSystem.h"

#include "platform/serial/Gzip.h"

namespace Tovasi {

bool BinaryAssetFileSystem::ReadGraph(const std::string& path, const Platform::Nrbf::ReadOptions& options,
                                      Platform::Nrbf::Graph& graph) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    // The short circuit keeps the parser away from bytes of a failed read, and the shared error
    // string carries the message of whichever step failed.
    if (!Platform::Gzip::ReadFile(path, bytes, error) || !Platform::Nrbf::Read(bytes, options, graph, error)) {
        Platform::Log::Error("[BinaryAssetFileSystem] " + path + ": " + error);
        return false;
    }
    return true;
}

bool BinaryAssetFileSystem::WriteFile(const std::string& path, const std::vector<std::uint8_t>& bytes) {
    std::string error;
    if (Platform::Gzip::WriteFileAtomic(path, bytes, error)) return true;
    Platform::Log::Error("[BinaryAssetFileSystem] " + error);
    return false;
}

}  // namespace Tovasi
