#pragma once

#include <string>
#include <vector>

#include "online/achievements/IAchievementReciever.h"
#include "storydata/settings/ContentSettings.h"

namespace Tovasi::Achievement {

struct DummyRecord {
    bool IsGet = false;
    std::string Key;
    template <class V>
    void Reflect(V& v) {
        v("IsGet", IsGet);
        v("Key", Key);
    }
};

// Keeps achievements in memory for the run and logs each grant with the whole state.
class DummyAchievementReciever : public IAchievementReciever {
public:
    // One record per info of the setting, in its order.
    explicit DummyAchievementReciever(const AchievementSetting& setting);

    bool Set(const std::string& key) override;
    bool Reset() override;
    bool Get(const std::string& key, bool& isTrigger) override;

    // "Current Achievements : " and a "key : True/False" line per record.
    std::string PeekText() const;
    void Peek() const;
    const std::vector<DummyRecord>& Records() const { return m_achiementRecords; }

private:
    DummyRecord* Find(const std::string& key);

    std::vector<DummyRecord> m_achiementRecords;
};

}  // namespace Tovasi::Achievement
