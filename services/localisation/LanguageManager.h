#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "framework/core/Singleton.h"
#include "services/localisation/LanguageEvent.h"
#include "storydata/settings/LanguageSetting.h"

namespace Tovasi::Languages {

// Every text of the game in the player's language, the fonts that go with it, and the voice
// and display time of the inner-voice lines.
class LanguageManager : public Orvane::Singleton<LanguageManager> {
public:
    static constexpr const char* PREFIX_NPC = "NPC";
    static constexpr const char* PREFIX_PUZZLE = "Puzzle";
    static constexpr const char* PREFIX_HINT = "Hint";
    static constexpr const char* PREFIX_QUOTE = "Quote";
    static constexpr const char* PREFIX_ITEM = "Item";

    const std::string& Language() const { return m_language; }
    Audio::VoiceType Voice() const { return m_voice; }
    const std::string& DisplayName() const { return m_displayName; }
    const std::shared_ptr<Platform::Font>& Font() const { return m_font; }

    void ChangeLanguage(const std::string& key);
    void ChangeLanguage(const SystemLanguage& language);
    // The start-up choice: the saved language, or the device's when none is saved.
    void ChooseStartLanguage();
    // Empties the message map and loads the table of the current language again.
    void Reset();

    std::string GetMessage(const std::string& key);
    std::optional<std::string> GetVoiceKey(const std::string& key);
    float GetOSTime(const std::string& key);
    static std::string GetHintKey(const std::string& type, const std::string& value);
    static std::string GetItemDescKey(const std::string& key);
    std::string GetItemDescMessage(const std::string& key);
    std::string GetItemTitleMessage(const std::string& key);

    // Refreshes the settings page's texts after a change (set by the out-of-game UI while it exists).
    std::function<void()> SettingPageRefresh;

private:
    friend class Orvane::Singleton<LanguageManager>;
    LanguageManager() = default;

    void LoadMessages(const std::string& key);
    void LoadOSSetting();

    std::unordered_map<std::string, std::string> m_messages;
    std::unordered_map<std::string, std::string> m_voices;
    std::unordered_map<std::string, float> m_times;
    std::string m_default = "English";
    std::string m_language = "English";
    Audio::VoiceType m_voice = Audio::VoiceType::EN;
    std::string m_displayName;
    std::shared_ptr<Platform::Font> m_font;
    bool m_tableLoaded = false;  // the current language's table was read (it may be empty)
    bool m_loading = false;      // a load and its announcement are running
};

}  // namespace Tovasi::Languages
