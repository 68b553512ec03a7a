/*
 * Probes Android storage locations for a folder that accepts writes, and saves files into a
 * configured list of folders. The candidate list, the storage root and the cached internal path
 * are static state shared by the methods, and replacing the list or the root drops the cache. The
 * list has to be set through SetPersistentDataPaths before saving or finding a file can succeed,
 * since the path finders only return a folder and don't add it. Saving tries the copy already
 * present first, then goes down the list from its start.
 */
#include "framework/io/DirectoryHelper.h"

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/core/Reset.h"
#include "platform/device/Application.h"
#include "platform/device/AtomicFile.h"
#include "platform/log/Log.h"

namespace fs = std::filesystem;

namespace Orvane {

std::vector<std::string> DirectoryHelper::m_persistentDataPaths;
std::string DirectoryHelper::m_internalDataPath;
std::string DirectoryHelper::m_storageRoot = "/";

namespace {
// Initialised for its side effect. The registered callback goes through the setters, so the cached
// internal path is cleared along with the list and the root.
[[maybe_unused]] const bool s_resetRegistered = [] {
    Platform::RegisterReset([] {
        DirectoryHelper::SetPersistentDataPaths({});
        DirectoryHelper::SetStorageRoot("/");
    });
    return true;
}();
}  // namespace

void DirectoryHelper::SetPersistentDataPaths(std::vector<std::string> paths) {
    m_persistentDataPaths = std::move(paths);
    m_internalDataPath.clear();
}
const std::vector<std::string>& DirectoryHelper::PersistentDataPaths() { return m_persistentDataPaths; }
void DirectoryHelper::SetStorageRoot(std::string root) {
    m_storageRoot = std::move(root);
    m_internalDataPath.clear();
}

// Tests write access by creating, filling and deleting a small file, because a folder that exists
// may still refuse writes.
bool DirectoryHelper::IsDirectoryWritable(const std::string& path) {
    std::error_code ec;
    if (!fs::is_directory(path, ec)) return false;
    try {
        std::random_device rd;
        // Opening truncates an existing file, so two random numbers in the name make a clash with
        // real data very unlikely.
        const fs::path probe = fs::path(path) / ("probe-" + std::to_string(rd()) + std::to_string(rd()));
        {
            std::ofstream out(probe, std::ios::binary);
            if (!out) return false;
            out.put('\0');
            // The byte may sit in the stream's buffer until flushed, so without this a failed
            // write could go unseen by the check below.
            out.flush();
            if (!out) {
                out.close();
                fs::remove(probe, ec);
                return false;
            }
        }
        return fs::remove(probe);
    } catch (const std::exception&) {
        return false;
    }
}

// Appends the components to the storage root: root "/" with "data", "data", "a.b" and "files"
// gives /data/data/a.b/files.
std::optional<std::string> DirectoryHelper::GetPersistentDataPath(const std::vector<std::string>& components) {
    try {
        fs::path path(m_storageRoot);
        for (const auto& c : components) path /= c;
        const std::string text = path.string();
        // Just the last folder may be created here. A missing parent rules the location out, and
        // the caller can try its next one.
        if (!fs::is_directory(path.parent_path())) return std::nullopt;
        if (!fs::exists(path)) {
            Platform::Log::Info("creating directory: " + text);
            fs::create_directory(path);
        }
        if (IsDirectoryWritable(text)) return text;
        Platform::Log::Warning("persistent data path not writable: " + text);
        return std::nullopt;
    } catch (const std::exception& e) {
        Platform::Log::Exception(e);
        return std::nullopt;
    }
}

std::optional<std::string> DirectoryHelper::PersistentDataPathInternal() {
    // In the editor, or when not playing, the platform's path is returned without a write probe.
    if (Platform::Application::IsEditor() || !Platform::Application::IsPlaying())
        return Platform::Application::PersistentDataPath();
    const std::string& id = Platform::Application::Identifier();
    if (auto p = GetPersistentDataPath({"storage", "emulated", "0", "Android", "data", id, "files"})) return p;
    return GetPersistentDataPath({"data", "data", id, "files"});
}

std::optional<std::string> DirectoryHelper::PersistentDataPathExternal() {
    if (Platform::Application::IsEditor() || !Platform::Application::IsPlaying()) return std::nullopt;
    const std::string& id = Platform::Application::Identifier();
    if (auto p = GetPersistentDataPath({"storage", "sdcard0", "Android", "data", id, "files"})) return p;
    if (auto p = GetPersistentDataPath({"storage", "sdcard1", "Android", "data", id, "files"})) return p;
    return GetPersistentDataPath({"mnt", "sdcard", "Android", "data", id, "files"});
}

std::optional<std::string> DirectoryHelper::PersistentDataPath() {
    if (m_persistentDataPaths.empty()) return std::nullopt;
    return m_persistentDataPaths.front();
}

std::string DirectoryHelper::InternalDataPath() {
    // An empty string marks the cache as unfilled, which is why both setters clear it to force a
    // new look-up.
    if (!m_internalDataPath.empty()) return m_internalDataPath;
    // The application's own files folder; a missing folder throws to the caller, uncached.
    m_internalDataPath = fs::canonical(Platform::Application::PersistentDataPath()).string();
    return m_internalDataPath;
}

bool DirectoryHelper::FileExists(const std::string& path, const std::string& relativePath) {
    std::error_code ec;
    return fs::is_directory(path, ec) && fs::is_regular_file(fs::path(path) / relativePath, ec);
}

std::optional<std::string> DirectoryHelper::GetPersistentFile(const std::string& relativePath) {
    if (relativePath.empty()) return std::nullopt;
    // Earlier folders win, so a copy there hides one further down the list.
    for (const auto& folder : m_persistentDataPaths)
        if (FileExists(folder, relativePath)) return (fs::path(folder) / relativePath).string();
    return std::nullopt;
}

namespace {
// Writes the whole file through a temporary file, so a failed write never leaves half a file.
void WriteAll(const std::string& file, std::string_view bytes) {
    std::string error;
    if (!Platform::AtomicFile::Write(file, bytes, &error)) throw std::runtime_error(error);
}
// Failures go into the error code instead of being thrown, so the catch blocks below can call this
// and carry on with the next folder.
void DropFile(const std::string& file) {
    std::error_code ec;
    if (fs::exists(file, ec)) fs::remove(file, ec);
}
}  // namespace

// Overwrites the copy that GetPersistentFile finds, wherever it lies in the list. If that fails,
// the copy is dropped before the search restarts at the first folder, because a stale file in an
// early folder would be found ahead of one saved further down.
bool DirectoryHelper::SaveData(const std::string& relativePath, std::string_view bytes) {
    if (auto existing = GetPersistentFile(relativePath)) {
        try {
            WriteAll(*existing, bytes);
            return true;
        } catch (const std::exception& e) {
            Platform::Log::Warning("couldn't save data to: " + *existing);
            Platform::Log::Exception(e);
            DropFile(*existing);
        }
    }
    return SaveData(relativePath, bytes, 0);
}

bool DirectoryHelper::SaveData(const std::string& relativePath, std::string_view bytes, size_t pathIndex) {
    for (size_t i = pathIndex; i < m_persistentDataPaths.size(); ++i) {
        const std::string file = (fs::path(m_persistentDataPaths[i]) / relativePath).string();
        try {
            // The relative path may hold subfolders, so the folder comes from the full file path:
            // /a with x/y.txt needs /a/x.
            const fs::path folder = fs::path(file).parent_path();
            if (!fs::exists(folder)) {
                Platform::Log::Info("creating directory: " + folder.string());
                fs::create_directories(folder);
            }
            WriteAll(file, bytes);
            return true;
        } catch (const std::exception& e) {
            Platform::Log::Warning("couldn't save data to: " + file);
            Platform::Log::Exception(e);
            DropFile(file);
        }
    }
    // Also reached when the candidate list is empty, as the loop then has nothing to try.
    Platform::Log::Warning("couldn't save data to any persistent data path");
    return false;
}

}  // namespace Orvane
