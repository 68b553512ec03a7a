#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "framework/core/AssetSingleton.h"
#include "framework/logging/ILoggerSettings.h"
#include "platform/render/Color.h"

namespace Orvane {

// The authored channel table of the logger ("Settings/LoggerSettings"). The player's channel
// choices are kept in the preferences under "Logger.Filter".
class LoggerSettings : public OrvaneAssetSingleton<LoggerSettings>, public ILoggerSettings {
public:
    static constexpr const char* GameCacheKey = "Logger.Filter";

    // One channel: whether it prints and its colour.
    struct Info {
        int m_filter = 0;
        Platform::Color Color = Platform::Color(1, 1, 1, 1);
        bool Enabled = false;

        Info() = default;
        explicit Info(int filter) : m_filter(filter) {}
        int Filter() const { return m_filter; }
        template <class V>
        void Reflect(V& v) {
            v("m_filter", m_filter);
            v("Color", Color);
            v("Enabled", Enabled);
        }
    };

    // The stored form of the channel table.
    struct FilterSet {
        std::vector<Info> Infos;
        template <class V>
        void Reflect(V& v) {
            v("Infos", Infos);
        }
    };

    // Channels switched together; filled by the authoring tool from a class of constants.
    struct LogGroupModel {
        std::string LogGroup;
        std::string LogTypeName;
        std::map<int, std::string> Fields;
        // Adds value -> name for each constant whose value is not listed yet (the first name wins).
        void AddFields(const std::vector<std::pair<std::string, int>>& fields);
        template <class V>
        void Reflect(V& v) {
            v("LogGroup", LogGroup);
            v("LogTypeName", LogTypeName);
            v("Fields", Fields);  // JSON keys are the channel numbers as text
        }
    };

    int FontSize = 14;
    std::vector<LogGroupModel> GroupModels;
    bool OverrideEnabled = true;

    LoggerSettings() = default;
    ~LoggerSettings() override;

    // Loads the stored channel choices and installs these settings in the logger.
    void Setup();
    Info GetInfo(int filter) const;
    void SetInfo(const Info& info, bool saveToCache);
    void SetEnabled(int filter, bool enabled, bool saveToCache);
    void SetEnabled(bool enabled, bool saveToCache);

    bool IsEnabled(int filter) override;
    std::string GetColorHex(int filter) override;
    int GetFontSize() override { return FontSize; }

    const std::vector<Info>& Infos() const { return m_infos; }
    void OnLoaded() override { RebuildInfoDict(); }

    template <class V>
    void Reflect(V& v) {
        v("FontSize", FontSize);
        v("GroupModels", GroupModels);
        v("m_infos", m_infos);
        v("OverrideEnabled", OverrideEnabled);
    }

private:
    void LoadFilter();
    void SaveFilter();
    void RebuildInfoDict();

    std::vector<Info> m_infos;
    std::map<int, Info> m_infoDict;
};

}  // namespace Orvane
