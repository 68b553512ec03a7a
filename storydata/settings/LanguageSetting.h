#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/resources/Resources.h"
#include "platform/ui/Text.h"
#include "storydata/settings/VoiceType.h"

namespace Tovasi::Languages {

// A device language as the platform names it ("English", "ChineseTraditional", ...).
struct SystemLanguage {
    std::string Name;
};

// One selectable language.
struct LanguageInfo {
    std::string Key;                     // the name the game stores and compares ("English")
    std::vector<std::string> Languages;  // device languages that map to this entry
    Audio::VoiceType Voice = Audio::VoiceType::EN;
    std::string Path = "Languages/TypeSettings/";  // resource path of its LanguageTypeSetting
    std::string DisplayName;
    std::string RelateSheetName;

    // `Key` when the device language is listed, else the empty text.
    std::string GetKey(const SystemLanguage& language) const {
        for (const auto& l : Languages)
            if (l == language.Name) return Key;
        return {};
    }
    template <class V>
    void Reflect(V& v) {
        v("Key", Key);
        v("Languages", Languages);
        v("Voice", Voice);
        v("Path", Path);
        v("DisplayName", DisplayName);
        v("RelateSheetName", RelateSheetName);
    }
};

// "Languages/LanguageSetting": the selectable languages and the inner-voice table.
class LanguageSetting : public Platform::Asset {
public:
    std::string DefaultLanguage;
    std::string OSSetting;  // resource path of the inner-voice CSV text
    std::vector<LanguageInfo> Infos;
    std::string SpreadsheetID;
    std::string VoiceSheetName;

    // The inner-voice CSV text; empty when there is none.
    std::string OSSettingText() const;
    template <class V>
    void Reflect(V& v) {
        v("DefaultLanguage", DefaultLanguage);
        v("OSSetting", OSSetting);
        v("Infos", Infos);
        v("SpreadsheetID", SpreadsheetID);
        v("VoiceSheetName", VoiceSheetName);
    }
};

// One language's message table and font.
class LanguageTypeSetting : public Platform::Asset {
public:
    std::string Message;  // resource path of the message CSV text; empty: no table
    std::string Font;     // resource path of the font; empty: the default font

    // The message CSV text, or nothing when the table is missing.
    std::shared_ptr<Platform::TextAsset> MessageAsset() const;
    std::shared_ptr<Platform::Font> FontAsset() const;
    template <class V>
    void Reflect(V& v) {
        v("Message", Message);
        v("Font", Font);
    }
};

}  // namespace Tovasi::Languages
