#pragma once

#include <memory>
#include <string>

#include "platform/resources/Resources.h"
#include "storydata/records/BuildSetting.h"
#include "storydata/records/StoryTypes.h"

namespace Tovasi {

// Debug switches of the game ("Settings/DebuggerSetting"). Without IsUsingDebuggerSetting the
// driver puts the release values back at start-up.
class DebuggerSetting : public Platform::Asset {
public:
    bool IsShowLogo = true;
    bool IsShowMenu = true;
    GameFlow::FlowMode Mode = GameFlow::FlowMode::Ingame;
    bool IsRecordPlayerData = true;
    bool IsShowGameFlowList = false;
    std::string DebugGameFlowId;
    bool IsShowLogReport = false;
    bool IsUsingDebuggerSetting = false;
    // The build's flags: the resource path of a BuildSetting asset, loaded on first use.
    std::string BuildSettingPath = "Settings/BuildSetting";

    // The build setting this asset refers to; the class defaults (logged) when it is missing.
    BuildSetting* GetBuildSetting();

    template <class V>
    void Reflect(V& v) {
        v("IsShowLogo", IsShowLogo);
        v("IsShowMenu", IsShowMenu);
        v("Mode", Mode);
        v("IsRecordPlayerData", IsRecordPlayerData);
        v("IsShowGameFlowList", IsShowGameFlowList);
        v("DebugGameFlowId", DebugGameFlowId);
        v("IsShowLogReport", IsShowLogReport);
        v("IsUsingDebuggerSetting", IsUsingDebuggerSetting);
        v("BuildSetting", BuildSettingPath);
    }

private:
    std::shared_ptr<BuildSetting> m_buildSetting;
};

}  // namespace Tovasi
