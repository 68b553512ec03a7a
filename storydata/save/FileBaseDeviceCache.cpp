/*
 * Keeps one open save store for the run and opens it on demand. The first use builds the file path
 * from the data folder, picks the scrambling word and opens the store; later uses get the same one
 * until Close or a platform reset drops it. A changed folder or word therefore takes effect only
 * at the next opening.
 */
#include "storydata/save/FileBaseDeviceCache.h"

#include <filesystem>

#include "platform/core/Reset.h"
#include "platform/device/Application.h"
#include "storydata/save/RecordSetting.h"
#include "storydata/settings/SettingManager.h"

namespace Tovasi::GameFlow {

namespace {

// A static local is built on first call, so the holder is ready whichever source file's statics
// run first.
std::unique_ptr<Platform::KeyValueStore>& Held() {
    static std::unique_ptr<Platform::KeyValueStore> store;
    return store;
}

[[maybe_unused]] const bool s_resetRegistered = [] {
    Platform::RegisterReset([] { Held().reset(); });
    return true;
}();

}  // namespace

std::string FileBaseDeviceCache::Codeword() {
    auto* setting = SettingManager::I()->RecordSetting();
    if (setting && setting->SaveCodeword.size() == Platform::KeyValueStore::CODEWORD_LENGTH)
        return setting->SaveCodeword;
    if (setting)
        Platform::Log::Error("[FileBaseDeviceCache] the save codeword of the record setting is not " +
                             std::to_string(Platform::KeyValueStore::CODEWORD_LENGTH) +
                             " characters long; the built-in word is used");
    return RecordSetting::DEFAULT_SAVE_CODEWORD;
}

Platform::KeyValueStore& FileBaseDeviceCache::Store() {
    auto& held = Held();
    if (!held) {
        const std::string& folder = Platform::Application::PersistentDataPath();
        // With no data folder set, the file goes in the current directory.
        const std::string path =
            (std::filesystem::path(folder.empty() ? "." : folder) / Platform::KeyValueStore::FILE_NAME).string();
        held = std::make_unique<Platform::KeyValueStore>(path, Codeword());
    }
    return *held;
}

// References obtained from Store() dangle after this.
void FileBaseDeviceCache::Close() { Held().reset(); }

void FileBaseDeviceCache::RecordUnreadable(const std::string& key, const std::string& error) {
    Platform::Log::Error("[FileBaseDeviceCache] record '" + key + "' does not decode (" + error + "); read as absent");
    Store().KeepCopyAside(UNDECODABLE_TAG);
}

}  // namespace Tovasi::GameFlow
