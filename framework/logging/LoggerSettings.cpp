/*
 * Keeps a table of log channels, answers the logger's questions from it and stores it in the
 * device preferences. The table exists twice: a list that is saved and loaded, and a look-up by
 * channel number that serves the queries, so a change has to reach both. Setup loads the stored
 * table and then installs the settings in the logger.
 */
#include "framework/logging/LoggerSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "framework/io/DeviceCache.h"
#include "framework/logging/Logger.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"

namespace Orvane {

PLATFORM_REGISTER_ASSET(LoggerSettings)

void LoggerSettings::LogGroupModel::AddFields(const std::vector<std::pair<std::string, int>>& fields) {
    // The pairs arrive name first but are stored number first, the order in which SetEnabled reads
    // them.
    for (const auto& [name, value] : fields) Fields.emplace(value, name);
}

LoggerSettings::~LoggerSettings() {
    // The logger must never keep answering from settings that are gone.
    if (Logger::Setting() == this) Logger::Init(nullptr);
}

void LoggerSettings::Setup() {
    // IsEnabled answers false for every channel while this flag is off.
    OverrideEnabled = true;
    LoadFilter();
    Logger::Init(LoggerSettings::I());
}

void LoggerSettings::LoadFilter() {
    std::optional<FilterSet> stored;
    try {
        stored = DeviceCache::Get<FilterSet>(GameCacheKey);
    } catch (const std::exception& e) {
        // A damaged stored table must not stop start-up: the authored table stays in force.
        Platform::Log::Error(std::string("[LoggerSettings] - stored channel table unreadable, authored table used: ") +
                             e.what());
        return;
    }
    // With nothing stored, the list and the look-up both stay as they were.
    if (!stored) return;
    // The stored list replaces the current one without merging, so a channel it lacks gets the
    // defaults of GetInfo.
    m_infos = stored->Infos;
    // The look-up answers IsEnabled, so it must follow the loaded table.
    RebuildInfoDict();
}

void LoggerSettings::SaveFilter() {
    FilterSet set;
    set.Infos = m_infos;
    DeviceCache::Set(GameCacheKey, set);
}

void LoggerSettings::RebuildInfoDict() {
    m_infoDict.clear();
    for (const auto& info : m_infos) m_infoDict.emplace(info.m_filter, info);  // the first entry of a channel wins
}

// Returns a copy. An unknown channel gets a fresh Info that is not added to the table.
LoggerSettings::Info LoggerSettings::GetInfo(int filter) const {
    auto it = m_infoDict.find(filter);
    return it != m_infoDict.end() ? it->second : Info(filter);
}

void LoggerSettings::SetInfo(const Info& info, bool saveToCache) {
    auto it = std::find_if(m_infos.begin(), m_infos.end(), [&](const Info& i) { return i.m_filter == info.m_filter; });
    if (it == m_infos.end()) {
        m_infos.push_back(info);
        m_infoDict.emplace(info.m_filter, info);
    } else {
        *it = info;
        auto d = m_infoDict.find(info.m_filter);
        if (d != m_infoDict.end()) d->second = info;
    }
    if (saveToCache) SaveFilter();
}

// Starts from the channel's current entry so that its other values, such as the colour, survive
// the change.
void LoggerSettings::SetEnabled(int filter, bool enabled, bool saveToCache) {
    Info info = GetInfo(filter);
    info.Enabled = enabled;
    SetInfo(info, saveToCache);
}

void LoggerSettings::SetEnabled(bool enabled, bool saveToCache) {
    for (const auto& group : GroupModels)
        for (const auto& [filter, name] : group.Fields) SetEnabled(filter, enabled, false);
    // The loop passes false so that the table is written once here, not once per channel.
    if (saveToCache) SaveFilter();
}

bool LoggerSettings::IsEnabled(int filter) { return OverrideEnabled && GetInfo(filter).Enabled; }

// Gives # and two hex digits each for red, green, blue and alpha. A component of 0.5 becomes
// 127.5, which rounds to 128 and prints as 80, so (1, 0.5, 0, 1) gives #FF8000FF.
std::string LoggerSettings::GetColorHex(int filter) {
    const Platform::Color c = GetInfo(filter).Color;
    auto byte = [](float f) {
        // Clamping keeps the result within 0 to 255, so a component fits in two digits.
        float v = std::clamp(f, 0.0f, 1.0f) * 255.0f;
        return static_cast<unsigned>(std::nearbyint(v));
    };
    char buf[16];
    std::snprintf(buf, sizeof(buf), "#%02X%02X%02X%02X", byte(c.r), byte(c.g), byte(c.b), byte(c.a));
    return buf;
}

}  // namespace Orvane
