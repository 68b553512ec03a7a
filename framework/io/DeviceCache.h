#pragma once

#include <optional>
#include <stdexcept>
#include <string>

#include "framework/io/Base64.h"
#include "framework/io/RecordJson.h"
#include "platform/device/Preferences.h"
#include "platform/serial/Reflect.h"

namespace Orvane {

// A stored preference value that does not decode (not Base64, or not JSON).
class DeviceCacheFormatError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Typed records in the device preferences: a record is stored as one text value, Base64 of
// the UTF-8 bytes of its JSON; flags and integers are stored directly.
class DeviceCache {
public:
    DeviceCache() = default;

    // The record under `key`; nothing when the preference is missing or empty. A value that
    // does not decode throws DeviceCacheFormatError.
    template <class T>
    static std::optional<T> Get(const std::string& key) {
        const std::string text = Platform::Preferences::GetString(key, "");
        if (text.empty()) return std::nullopt;
        std::optional<std::string> json = Base64::Decode(text);
        if (!json) throw DeviceCacheFormatError("[DeviceCache] - value of '" + key + "' is not Base64");
        return Parse<T>(key, *json);
    }
    // `defaultValue` when the preferences lack `key`; otherwise the record under it (a type
    // default when the stored text is empty).
    template <class T>
    static T Get(const std::string& key, const T& defaultValue) {
        if (!Platform::Preferences::HasKey(key)) return defaultValue;
        return Get<T>(key).value_or(T{});
    }
    // Reads a value written as plain JSON text under the text form of `key` (no Base64).
    template <class T, class H>
    requires(!std::is_convertible_v<H, std::string>) static std::optional<T> Get(const H& key) {
        const std::string name = KeyText(key);
        const std::string text = Platform::Preferences::GetString(name, "");
        if (text.empty()) return std::nullopt;
        return Parse<T>(name, text);
    }
    template <class T>
    static void Set(const std::string& key, const T& obj) {
        Platform::Preferences::SetString(key, Base64::Encode(RecordJson::ToJson(obj)));
    }
    static void DeleteKey(const std::string& key) { Platform::Preferences::DeleteKey(key); }
    static void SetBool(const std::string& key, bool flag) { Platform::Preferences::SetInt(key, flag ? 1 : 0); }
    static bool GetBool(const std::string& key, bool defaultVal) {
        return Platform::Preferences::GetInt(key, defaultVal ? 1 : 0) > 0;
    }
    static void SetInt(const std::string& key, int number) { Platform::Preferences::SetInt(key, number); }
    static int GetInt(const std::string& key) { return Platform::Preferences::GetInt(key, 0); }

private:
    template <class T>
    static std::optional<T> Parse(const std::string& key, const std::string& json) {
        T value{};
        std::string error;
        if (!RecordJson::FromJson(json, value, &error))
            throw DeviceCacheFormatError("[DeviceCache] - value of '" + key + "' is " + error);
        return value;
    }
    template <class H>
    static std::string KeyText(const H& key) {
        if constexpr (std::is_enum_v<H>)
            return Platform::EnumToString(key);
        else if constexpr (std::is_arithmetic_v<H>)
            return std::to_string(key);
        else
            return key.ToString();
    }
};

}  // namespace Orvane
