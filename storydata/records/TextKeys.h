#pragma once

#include <string>

namespace Tovasi {

// Language-table keys: "{0}/{1}/{2}" from a prefix, a category or key and a value, and
// "{0}/{1}/Title", "{0}/{1}/Desc" for item titles and descriptions.
struct TextKeys {
    static constexpr const char* PREFIX_HINT = "Hint";
    static constexpr const char* PREFIX_ITEM = "Item";
    static constexpr const char* PREFIX_NPC = "NPC";
    static constexpr const char* PREFIX_PUZZLE = "Puzzle";
    static constexpr const char* PREFIX_QUOTE = "Quote";

    static std::string GetKey(const std::string& prefix, const std::string& category, const std::string& value) {
        return prefix + "/" + category + "/" + value;
    }
    static std::string GetHintKey(const std::string& type, const std::string& value) {
        return GetKey(PREFIX_HINT, type, value);
    }
    static std::string GetItemTitleKey(const std::string& key) {
        return std::string(PREFIX_ITEM) + "/" + key + "/Title";
    }
    static std::string GetItemDescKey(const std::string& key) { return std::string(PREFIX_ITEM) + "/" + key + "/Desc"; }
};

}  // namespace Tovasi
