/*
 * Keeps the message table, font and voice data of the current language and answers look-ups by
 * key. A language change stores and saves the key, empties the table and loads the new one: the
 * key is found in the language list, its asset gives a CSV table and a font, and LanguageEvent
 * announces them. Look-ups load on demand when nothing has been loaded yet. Voice keys and times
 * come from a separate CSV that is shared by the languages.
 */
#include "services/localisation/LanguageManager.h"

#include <charconv>

#include "framework/io/CsvReader.h"
#include "platform/device/Application.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "storydata/save/DeviceCacher.h"
#include "storydata/settings/SettingManager.h"

namespace Tovasi::Languages {

PLATFORM_REGISTER_ASSET(Tovasi::Languages::LanguageSetting)
PLATFORM_REGISTER_ASSET(Tovasi::Languages::LanguageTypeSetting)

namespace {

LanguageSetting* Setting() { return SettingManager::I()->LanguageSetting(); }

const LanguageInfo* FindInfo(LanguageSetting* setting, const std::string& key) {
    if (!setting) return nullptr;
    for (const auto& info : setting->Infos)
        if (info.Key == key) return &info;
    return nullptr;
}

// A decimal number in the invariant form; 0 for a text that is not one.
float ParseSeconds(const std::string& text) {
    // Surrounding blanks are dropped, then the whole rest has to be a number: " 1.5 " gives 1.5,
    // while "1.5s" and "1,5" give 0 because from_chars stops before the end.
    size_t b = text.find_first_not_of(" \t\r\n");
    size_t e = text.find_last_not_of(" \t\r\n");
    if (b == std::string::npos) return 0;
    const char* first = text.data() + b;
    const char* last = text.data() + e + 1;
    float value = 0;
    auto res = std::from_chars(first, last, value);
    if (res.ec != std::errc() || res.ptr != last) return 0;
    return value;
}

}  // namespace

std::string LanguageSetting::OSSettingText() const {
    if (OSSetting.empty()) return {};
    auto asset = Platform::Resources::Load<Platform::TextAsset>(OSSetting);
    return asset ? asset->Text() : std::string();
}

std::shared_ptr<Platform::TextAsset> LanguageTypeSetting::MessageAsset() const {
    if (Message.empty()) return nullptr;
    return Platform::Resources::Load<Platform::TextAsset>(Message);
}

// No font name means the platform's default font, but a name that cannot be loaded gives null.
// LanguageText ignores a null font and keeps the one it has.
std::shared_ptr<Platform::Font> LanguageTypeSetting::FontAsset() const {
    if (Font.empty()) return Platform::Font::Default();
    auto font = Platform::Resources::Load<Platform::Font>(Font);
    if (!font) Platform::Log::Warning("[LanguageManager] font missing: " + Font);
    return font;
}

void LanguageManager::ChangeLanguage(const std::string& key) {
    if (key == m_language) return;
    m_language = key.empty() ? m_default : key;
    // The key is saved as it was passed, even when empty, and not the default that took its place
    // in m_language.
    GameFlow::DeviceCacher::SaveLanguage(key);
    // Reset loads the new table and raises LanguageEvent, so the listeners have been updated by
    // the time the settings page refreshes.
    Reset();
    if (SettingPageRefresh) SettingPageRefresh();
}

void LanguageManager::ChangeLanguage(const SystemLanguage& language) {
    std::string key;
    if (LanguageSetting* setting = Setting())
        for (const auto& info : setting->Infos) {
            // The first entry in the list that returns a key for the system language decides, so
            // the order of Infos matters.
            std::string k = info.GetKey(language);
            if (!k.empty()) {
                key = k;
                break;
            }
        }
    ChangeLanguage(key.empty() ? m_default : key);
}

void LanguageManager::ChooseStartLanguage() {
    const std::string saved = GameFlow::DeviceCacher::Language();
    if (saved.empty())
        ChangeLanguage(SystemLanguage{Platform::Application::SystemLanguage()});
    else
        ChangeLanguage(saved);
}

void LanguageManager::Reset() {
    m_messages.clear();
    // Cleared along with the table, so that GetMessage can try again if the load below finds no
    // table.
    m_tableLoaded = false;
    LoadMessages(m_language);
}

void LanguageManager::LoadMessages(const std::string& requested) {
    // A listener of the announcement may ask for a text again: that must not start another load.
    if (m_loading) return;
    m_loading = true;
    // The destructor clears the flag on each early return and also when a listener throws; a flag
    // left set would block later loads.
    struct Done {
        bool& flag;
        ~Done() { flag = false; }
    } done{m_loading};

    m_messages.clear();
    LanguageSetting* setting = Setting();
    if (!setting) {
        Platform::Log::Warning("[LanguageManager] no language list in \"Languages/LanguageSetting\"");
        return;
    }
    // A copy, because `requested` can refer to m_language itself, which the fallback below
    // assigns.
    std::string key = requested;
    const LanguageInfo* info = FindInfo(setting, key);
    if (!info && !setting->DefaultLanguage.empty() && key != setting->DefaultLanguage) {
        // A language no longer listed (saved by another version, or mistyped) reads as the default.
        Platform::Log::Warning("[LanguageManager] language '" + key + "' is not in the language list; using '" +
                               setting->DefaultLanguage + "'");
        key = setting->DefaultLanguage;
        info = FindInfo(setting, key);
        // The language in use follows the fallback, but the saved key is not rewritten here.
        if (info) m_language = key;
    }
    m_default = setting->DefaultLanguage;
    if (!info) {
        Platform::Log::Warning("[LanguageManager] language '" + key + "' is not in the language list");
        m_tableLoaded = true;  // content does not change during a run: do not ask again per text
        return;
    }
    m_voice = info->Voice;
    m_displayName = info->DisplayName;
    auto type = Platform::Resources::Load<LanguageTypeSetting>(info->Path);
    if (!type) {
        Platform::Log::Warning("[LanguageManager] no language asset at '" + info->Path + "'");
        m_tableLoaded = true;
        return;
    }
    auto table = type->MessageAsset();
    if (!table) return;  // no table: nothing loaded, nothing announced; the next look-up tries again

    for (const auto& row : Orvane::CsvReader::Read(table->Text())) {
        if (row.size() < 2) {
            Platform::Log::Info("[LanguageManager] 資料有誤: " + (row.empty() ? std::string() : row[0]));
            continue;
        }
        // emplace keeps the first row of a repeated key; later ones are logged and ignored.
        if (!m_messages.emplace(row[0], row[1]).second) Platform::Log::Info("[LanguageManager] Key重複: " + row[0]);
    }
    // Needed besides the table itself: a CSV without usable rows leaves m_messages empty, and each
    // look-up would load it again.
    m_tableLoaded = true;
    m_font = type->FontAsset();
    LanguageEvent e;
    e.Font = m_font;
    // Raised last, with table, flag and font in place, because listeners call GetMessage from
    // inside the event.
    DomainEvents::Raise(e);
}

void LanguageManager::LoadOSSetting() {
    // Only the voices are emptied; times found earlier stay and are not overwritten.
    m_voices.clear();
    LanguageSetting* setting = Setting();
    if (!setting) return;
    for (const auto& row : Orvane::CsvReader::Read(setting->OSSettingText())) {
        if (row.size() < 2) continue;
        const std::string& key = row[0];
        // Voice and time are taken independently, each from the first row that has a usable one.
        // Rows "k,,2.5" and "k,v1" together give k the voice v1 and the time 2.5.
        if (!m_voices.count(key) && !row[1].empty()) m_voices.emplace(key, row[1]);
        if (!m_times.count(key) && row.size() > 2) {
            float seconds = ParseSeconds(row[2]);
            // Zero, negative and unreadable times are left out, so GetOSTime answers 0 for them
            // unless a later row has a usable value.
            if (seconds > 0) m_times.emplace(key, seconds);
        }
    }
}

std::string LanguageManager::GetMessage(const std::string& key) {
    // An empty table alone is no reason to load: after a load that ended without messages the flag
    // stops further attempts.
    if (m_messages.empty() && !m_tableLoaded) LoadMessages(m_language);
    auto it = m_messages.find(key);
    return it != m_messages.end() ? it->second : std::string();
}

std::optional<std::string> LanguageManager::GetVoiceKey(const std::string& key) {
    if (m_voices.empty()) LoadOSSetting();
    auto it = m_voices.find(key);
    if (it == m_voices.end()) return std::nullopt;
    return it->second;
}

float LanguageManager::GetOSTime(const std::string& key) {
    // Both maps are filled by the same call, so a voice look-up made earlier has usually read the
    // times as well.
    if (m_times.empty()) LoadOSSetting();
    auto it = m_times.find(key);
    return it != m_times.end() ? it->second : 0.0f;
}

std::string LanguageManager::GetHintKey(const std::string& type, const std::string& value) {
    // Type "Door" and value "3" give the hint prefix followed by "/Door/3".
    return std::string(PREFIX_HINT) + "/" + type + "/" + value;
}
std::string LanguageManager::GetItemDescKey(const std::string& key) {
    return std::string(PREFIX_ITEM) + "/" + key + "/Desc";
}
std::string LanguageManager::GetItemDescMessage(const std::string& key) { return GetMessage(GetItemDescKey(key)); }
std::string LanguageManager::GetItemTitleMessage(const std::string& key) {
    return GetMessage(std::string(PREFIX_ITEM) + "/" + key + "/Title");
}

}  // namespace Tovasi::Languages
