/*
 * Resolves the debugger asset's build setting on demand, trying the cached pointer, then the
 * resource path, then class defaults, so callers get a non-null pointer. It also registers the
 * asset types listed at the end.
 */
#include "storydata/settings/DebuggerSetting.h"

#include "platform/log/Log.h"
#include "storydata/records/ChapterSetting.h"
#include "storydata/records/GameFlowSetting.h"
#include "storydata/settings/ContentSettings.h"
#include "storydata/settings/DeviceDependentSettings.h"

namespace Tovasi {

BuildSetting* DebuggerSetting::GetBuildSetting() {
    if (!m_buildSetting) {
        // An empty path skips the load and falls through to the defaults.
        if (!BuildSettingPath.empty()) m_buildSetting = Platform::Resources::Load<BuildSetting>(BuildSettingPath);
        if (!m_buildSetting) {
            Platform::Log::Warning("[DebuggerSetting] Build setting missing: " + BuildSettingPath +
                                   " (BuildSetting defaults used)");
            // Caching the defaults too means one warning, and a later change of BuildSettingPath
            // has no effect.
            m_buildSetting = std::make_shared<BuildSetting>();
        }
    }
    // This asset keeps ownership, so the raw pointer must not outlive it.
    return m_buildSetting.get();
}

}  // namespace Tovasi

PLATFORM_REGISTER_ASSET(Tovasi::DebuggerSetting)
PLATFORM_REGISTER_ASSET(Tovasi::BuildSetting)
PLATFORM_REGISTER_ASSET(Tovasi::DeviceDependentSettings)
PLATFORM_REGISTER_ASSET(Tovasi::GameFlow::GameFlowSetting)
PLATFORM_REGISTER_ASSET(Tovasi::GameFlow::ChapterSetting)
PLATFORM_REGISTER_ASSET(Tovasi::NPCSetting)
PLATFORM_REGISTER_ASSET(Tovasi::PuzzleSetting)
PLATFORM_REGISTER_ASSET(Tovasi::ItemSetting)
PLATFORM_REGISTER_ASSET(Tovasi::CinemaSetting)
PLATFORM_REGISTER_ASSET(Tovasi::PanoramicSetting)
PLATFORM_REGISTER_ASSET(Tovasi::TransitionSetting)
PLATFORM_REGISTER_ASSET(Tovasi::FlowTransferSetting)
PLATFORM_REGISTER_ASSET(Tovasi::PigmentSetting)
PLATFORM_REGISTER_ASSET(Tovasi::AchievementSetting)
