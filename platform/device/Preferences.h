#pragma once

#include <cstddef>
#include <string>

namespace Platform {

// Persistent int, float and text values by key, kept in one file ("preferences.json") in the
// data folder and rewritten atomically after every change. A key holds one value of one kind;
// reading it as another kind gives the default. A file that cannot be read is moved aside
// ("preferences.json.corrupt-<time>") and the preferences start empty; when it cannot be moved
// it is left untouched and the run keeps its preferences in memory. Only a regular file of at
// most MAX_FILE_BYTES is read.
struct Preferences {
    static constexpr const char* FILE_NAME = "preferences.json";
    static constexpr std::size_t MAX_FILE_BYTES = std::size_t{64} << 20;

    static void SetInt(const std::string& key, int value);
    static int GetInt(const std::string& key, int defaultValue = 0);
    static void SetFloat(const std::string& key, float value);
    static float GetFloat(const std::string& key, float defaultValue = 0.0f);
    static void SetString(const std::string& key, const std::string& value);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes the file now (every change already does; kept for callers that ask).
    static void Save();
    // The file of the current data folder.
    static std::string FilePath();
};

}  // namespace Platform
