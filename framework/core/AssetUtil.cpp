/*
 * Creates a project's resource folders on disk, leaving existing ones alone; file system errors go
 * into an error_code that is neither thrown nor reported.
 */
#include "framework/core/AssetUtil.h"

#include <filesystem>

namespace Orvane {

void AssetUtil::CreateSettingsFolders(const std::string& projectDir) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path root(projectDir);
    if (!fs::exists(root / RESOURCES_PATH, ec)) fs::create_directories(root / RESOURCES_PATH, ec);
    if (!fs::exists(root / RESOURCES_SETTINGS_PATH, ec)) fs::create_directories(root / RESOURCES_SETTINGS_PATH, ec);
}

}  // namespace Orvane
