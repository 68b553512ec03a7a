/*
 * Indexes the transfer settings by key for lookup during a game.
 */
#include "story/driver/FlowTransferManager.h"

#include "platform/log/Log.h"
#include "storydata/settings/SettingManager.h"

namespace Tovasi::GameFlow {

void FlowTransferManager::Init() {
    // Cleared before the settings are checked, so missing settings leave no entries from an
    // earlier game.
    m_steps.clear();
    auto* setting = SettingManager::I()->GetFlowTransferSetting();
    if (!setting) return;
    for (const auto& info : setting->Infos)
        if (!m_steps.emplace(info.Key, info).second)
            Platform::Log::Warning("Transfer key used twice, the first entry is kept: " + info.Key);
}

// The pointer refers into the map and is valid only until the next Init.
const FlowTransferInfo* FlowTransferManager::GetInfo(const std::string& key) const {
    auto found = m_steps.find(key);
    return found == m_steps.end() ? nullptr : &found->second;
}

}  // namespace Tovasi::GameFlow
