#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Orvane {

// Finds a writable data folder on an Android device and writes files into the first of a list
// of candidate folders that accepts them. Failures are logged and answered with none or false.
class DirectoryHelper {
public:
    DirectoryHelper() = default;

    static bool IsDirectoryWritable(const std::string& path);
    static std::optional<std::string> PersistentDataPathInternal();
    static std::optional<std::string> PersistentDataPathExternal();
    // The first candidate folder, or none when there is none.
    static std::optional<std::string> PersistentDataPath();
    // The application's own files folder (cached after the first success).
    static std::string InternalDataPath();
    static std::optional<std::string> GetPersistentFile(const std::string& relativePath);
    static bool FileExists(const std::string& path, const std::string& relativePath);
    static bool SaveData(const std::string& relativePath, std::string_view bytes);

    // The candidate folders in order of preference; empty unless start-up code fills them.
    static void SetPersistentDataPaths(std::vector<std::string> paths);
    static const std::vector<std::string>& PersistentDataPaths();
    // The folder the device paths start from ("/" on a device; a scratch folder in tests).
    static void SetStorageRoot(std::string root);

private:
    static std::optional<std::string> GetPersistentDataPath(const std::vector<std::string>& components);
    static bool SaveData(const std::string& relativePath, std::string_view bytes, size_t pathIndex);

    static std::vector<std::string> m_persistentDataPaths;
    static std::string m_internalDataPath;
    static std::string m_storageRoot;
};

}  // namespace Orvane
