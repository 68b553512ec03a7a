#pragma once

#include <memory>
#include <optional>
#include <string>

#include "framework/io/Base64.h"
#include "framework/io/RecordJson.h"
#include "platform/device/KeyValueStore.h"
#include "platform/log/Log.h"

namespace Tovasi::GameFlow {

// Save records in the key/value save file: each record is one text value, Base64 of the UTF-8
// bytes of its compact JSON. The store is opened on first use in the data folder
// ("saveData.txt") and kept for the run.
class FileBaseDeviceCache {
public:
    // The store of this run (opened on first call).
    static Platform::KeyValueStore& Store();
    // The word the save file is scrambled with: the record setting's, or the built-in default.
    static std::string Codeword();
    // Closes the store; the next use opens the file again (as a new launch does).
    static void Close();

    // The record under `key`; nothing when absent or empty. A value that does not decode is
    // logged and reads as absent.
    template <class T>
    static std::optional<T> Get(const std::string& key) {
        const std::string text = Store().GetString(key, "");
        if (text.empty()) return std::nullopt;
        std::optional<std::string> json = Orvane::Base64::Decode(text);
        if (!json) {
            Platform::Log::Error("[FileBaseDeviceCache] record '" + key + "' is not Base64; read as absent");
            return std::nullopt;
        }
        return Parse<T>(key, *json);
    }
    // The record under `key` when the store holds the key (in any list; a key held only as an
    // integer reads as nothing); otherwise `defaultValue`.
    template <class T>
    static std::optional<T> Get(const std::string& key, const T& defaultValue) {
        if (Store().HasKey(key)) return Get<T>(key);
        return defaultValue;
    }
    // The record stored as plain JSON under the text form of `key`.
    template <class T, class H>
    requires(!std::is_convertible_v<H, std::string>) static std::optional<T> Get(const H& key) {
        const std::string name = key.ToString();
        const std::string text = Store().GetString(name, "");
        if (text.empty()) return std::nullopt;
        return Parse<T>(name, text);
    }
    template <class T>
    static void Set(const std::string& key, const T& record) {
        T copy = record;
        if constexpr (requires { copy.OnBeforeSerialize(); }) copy.OnBeforeSerialize();
        Store().SetString(key, Orvane::Base64::Encode(Orvane::RecordJson::ToJson(copy)));
    }
    static void DeleteKey(const std::string& key) { Store().DeleteKey(key); }
    static void SetBool(const std::string& key, bool flag) { Store().SetInt(key, flag ? 1 : 0); }
    static bool GetBool(const std::string& key, bool defaultValue) {
        return Store().GetInt(key, defaultValue ? 1 : 0) > 0;
    }
    static void SetInt(const std::string& key, int number) { Store().SetInt(key, number); }
    static int GetInt(const std::string& key) { return Store().GetInt(key, 0); }

private:
    template <class T>
    static std::optional<T> Parse(const std::string& key, const std::string& json) {
        T value{};
        std::string error;
        if (!Orvane::RecordJson::FromJson(json, value, &error)) {
            Platform::Log::Error("[FileBaseDeviceCache] record '" + key + "' is " + error + "; read as absent");
            return std::nullopt;
        }
        if constexpr (requires { value.OnAfterDeserialize(); }) value.OnAfterDeserialize();
        return value;
    }
};

}  // namespace Tovasi::GameFlow
