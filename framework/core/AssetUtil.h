#pragma once

#include <memory>
#include <string>

#include "platform/resources/Resources.h"

namespace Orvane {

struct AssetUtil {
    static constexpr const char* RESOURCES_PATH = "Assets/Resources";
    static inline std::string RESOURCES_SETTINGS_PATH = "Assets/Resources/Settings";

    // The asset at `path`, or a fresh default instance (class defaults, not stored) when the
    // resources hold none.
    template <class T>
    static std::shared_ptr<T> LoadOrCreateAsset(const std::string& path) {
        if (auto a = Platform::Resources::Load<T>(path)) return a;
        return std::make_shared<T>();
    }

    // Authoring-time tool: makes the project's resource folders under `projectDir`.
    static void CreateSettingsFolders(const std::string& projectDir = ".");
};

}  // namespace Orvane
