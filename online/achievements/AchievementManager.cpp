#include "online/achievements/AchievementManager.h"

#include "online/achievements/DummyAchievementReciever.h"
#include "platform/core/Reset.h"
#include "platform/log/Log.h"
#include "storydata/settings/SettingManager.h"

namespace Tovasi::Achievement {

namespace {

constexpr const char* KEY_NOT_FOUND = "Achievement key not found, it should be a bug";

AchievementManager::RecieverFactory& Factory() {
    static AchievementManager::RecieverFactory factory;
    static bool registered = [] {
        Platform::RegisterReset([] { factory = nullptr; });
        return true;
    }();
    (void)registered;
    return factory;
}

}  // namespace

void AchievementManager::SetRecieverFactory(RecieverFactory factory) { Factory() = std::move(factory); }

void AchievementManager::Init() {
    m_isInitd = true;
    m_setting = SettingManager::I()->AchievementSetting();
    m_completeInfos.clear();
    for (auto& info : m_setting->Infos) m_completeInfos.push_back(&info);
    m_reciever = Factory() ? Factory()(*m_setting) : nullptr;
    if (!m_reciever) m_reciever = std::make_unique<DummyAchievementReciever>(*m_setting);
    for (AchievementInfo* info : m_completeInfos) {
        bool isTrigger = false;
        info->IsCompleted = m_reciever->Get(info->Key, isTrigger) && isTrigger;
    }
    CheckAutoCompleteAchievementsByDependencies();
}

void AchievementManager::Set(const std::string& key) {
    if (!m_isInitd) {
        Platform::Log::Warning("Not enabled achievement");
        return;
    }
    if (key.empty()) {
        Platform::Log::Warning("Set an achievement with nil key");
        return;
    }
    AchievementInfo* info = FindInfo(key);
    if (!info) {
        Platform::Log::Error(KEY_NOT_FOUND);
        return;
    }
    Grant(*info);
}

void AchievementManager::Grant(AchievementInfo& info) {
    if (!info.IsCompleted) {
        m_reciever->Set(info.Key);
        info.IsCompleted = true;
    }
    CheckAutoCompleteAchievementsByDependencies();
}

void AchievementManager::SetInfoCompleted(AchievementInfo& info) { info.IsCompleted = true; }

AchievementInfo* AchievementManager::FindInfo(const std::string& key) const {
    for (AchievementInfo* info : m_completeInfos)
        if (info->Key == key) return info;
    return nullptr;
}

const AchievementInfo* AchievementManager::Find(const std::string& key) const { return FindInfo(key); }

// A key that names no achievement is an authoring error: it is logged and counts as not
// granted, so the walk goes on and nothing escapes into the grant that started it.
bool AchievementManager::AreDependenciesCompleted(const AchievementInfo& info) const {
    bool completed = true;
    for (const std::string& key : info.Dependencies) {
        const AchievementInfo* dependency = FindInfo(key);
        if (!dependency) {
            Platform::Log::Error(KEY_NOT_FOUND);
            completed = false;
        } else if (!dependency->IsCompleted) {
            completed = false;
        }
    }
    return completed;
}

// Each grant walks the rule again, so a chain resolves within the call that starts it. The
// info itself is granted (not the first info with its key), so a key authored twice cannot
// send the walk round for ever.
void AchievementManager::CheckAutoCompleteAchievementsByDependencies() {
    for (AchievementInfo* info : m_completeInfos) {
        if (!info->IsAutoCompleted || info->IsCompleted) continue;
        if (AreDependenciesCompleted(*info)) Grant(*info);
    }
}

}  // namespace Tovasi::Achievement
