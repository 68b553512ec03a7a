/*
 * Stands in for an achievement service by keeping one granted flag per key in memory, where every
 * lookup takes the first record whose key matches.
 */
#include "online/achievements/DummyAchievementReciever.h"

#include "platform/log/Log.h"

namespace Tovasi::Achievement {

DummyAchievementReciever::DummyAchievementReciever(const AchievementSetting& setting) {
    m_achiementRecords.reserve(setting.Infos.size());
    for (const auto& info : setting.Infos) m_achiementRecords.push_back(DummyRecord{false, info.Key});
}

DummyRecord* DummyAchievementReciever::Find(const std::string& key) {
    for (auto& record : m_achiementRecords)
        if (record.Key == key) return &record;
    return nullptr;
}

// The whole state is logged even for an unknown key, which changes no record and returns false.
bool DummyAchievementReciever::Set(const std::string& key) {
    Platform::Log::Info("Set achievement : " + key);
    DummyRecord* record = Find(key);
    if (record) record->IsGet = true;
    Peek();
    return record != nullptr;
}

bool DummyAchievementReciever::Reset() {
    for (auto& record : m_achiementRecords) record.IsGet = false;
    return true;
}

// Writes isTrigger on every path, so a known key not yet granted gives true with isTrigger false,
// while an unknown key gives false for both.
bool DummyAchievementReciever::Get(const std::string& key, bool& isTrigger) {
    DummyRecord* record = Find(key);
    isTrigger = record && record->IsGet;
    return record != nullptr;
}

std::string DummyAchievementReciever::PeekText() const {
    std::string text = "Current Achievements : ";
    for (const auto& record : m_achiementRecords) text += record.Key + " : " + (record.IsGet ? "True" : "False") + "\n";
    return text;
}

void DummyAchievementReciever::Peek() const { Platform::Log::Info(PeekText()); }

}  // namespace Tovasi::Achievement
