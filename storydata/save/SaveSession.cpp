/*
 * Starts a run on the save in a given folder and writes it back at the end. Restore fixes the
 * folder first, then opens the store, then initialises the story branches from it, and returns
 * where both branches stand.
 */
#include "storydata/save/SaveSession.h"

#include <filesystem>

#include "platform/device/Application.h"
#include "platform/device/KeyValueStore.h"
#include "storydata/save/DeviceCacher.h"
#include "storydata/save/FileBaseDeviceCache.h"

namespace fs = std::filesystem;

namespace Tovasi::GameFlow {

namespace {
std::string Line(const char* name, const FlowData& f) {
    return std::string(name) + ": chapter " + std::to_string(static_cast<int>(f.Chapter)) + " step " +
           std::to_string(f.Step) + " (" + std::to_string(f.PassGroups.size()) + " passed)";
}
}  // namespace

std::string SaveSession::Position::Describe() const { return Line("Ingame", Ingame) + "; " + Line("DLC", DLC); }

SaveSession::Position SaveSession::Restore(const std::string& dataFolder, bool isRecord) {
    std::error_code ec;
    fs::create_directories(dataFolder, ec);
    Platform::Application::SetPersistentDataPath(dataFolder);
    // An open store keeps the path it was opened with, so without this the run would stay on the
    // previous folder's file.
    FileBaseDeviceCache::Close();
    Position p;
    p.SaveFile = (fs::path(dataFolder) / Platform::KeyValueStore::FILE_NAME).string();
    // Asked before the store opens, so the answer describes the folder as it was found.
    p.FileWasNew = !fs::exists(p.SaveFile, ec);
    FileBaseDeviceCache::Store().Data();  // opens (and when needed repairs) the file
    p.MovedAside = FileBaseDeviceCache::Store().MovedAside();
    DeviceCacher::Init(isRecord);
    // Copied, so the returned position does not follow the story as it moves on.
    p.Ingame = *DeviceCacher::GetBranchData(FlowMode::Ingame).FlowData();
    p.DLC = *DeviceCacher::GetBranchData(FlowMode::DLC).FlowData();
    return p;
}

bool SaveSession::WriteBack() { return DeviceCacher::SaveAll(); }

}  // namespace Tovasi::GameFlow
