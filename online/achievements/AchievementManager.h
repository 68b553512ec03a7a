#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/core/SceneSingleton.h"
#include "online/achievements/IAchievementReciever.h"
#include "storydata/settings/ContentSettings.h"

namespace Tovasi::Achievement {

// Grants achievements by key, forwards each new one to the back end and completes the
// automatic achievements whose dependencies are all granted. State lives in memory only.
class AchievementManager : public Orvane::SceneSingleton<AchievementManager> {
public:
    // Makes the back end for a setting; without one the in-memory back end is used.
    using RecieverFactory = std::function<std::unique_ptr<IAchievementReciever>(const AchievementSetting&)>;
    static void SetRecieverFactory(RecieverFactory factory);

    void Init();
    void Set(const std::string& key);
    // Marks one info completed without telling the back end.
    void SetInfoCompleted(AchievementInfo& info);

    bool IsInitd() const { return m_isInitd; }
    IAchievementReciever* Reciever() const { return m_reciever.get(); }
    // The first info with the key, or null.
    const AchievementInfo* Find(const std::string& key) const;

private:
    AchievementInfo* FindInfo(const std::string& key) const;
    // Sends an info not yet completed to the back end and marks it, then walks the rule again.
    void Grant(AchievementInfo& info);
    void CheckAutoCompleteAchievementsByDependencies();
    bool AreDependenciesCompleted(const AchievementInfo& info) const;

    AchievementSetting* m_setting = nullptr;
    std::vector<AchievementInfo*> m_completeInfos;
    std::unique_ptr<IAchievementReciever> m_reciever;
    bool m_isInitd = false;
};

}  // namespace Tovasi::Achievement
