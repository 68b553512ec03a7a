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

    // The tag of the copy of the save file kept when one of its records does not decode.
    static constexpr const char* UNDECODABLE_TAG = "undecodable";

    // The record under `key`; nothing when absent or empty. A value that does not decode (not
    // Base64, not JSON, nested too deep, a number its field cannot hold, a position out of
    // range) is logged and reads as absent, and the save file as found is first kept aside, so
    // that the record is never overwritten before a copy of it exists.
    template <class T>
    static std::optional<T> Get(const std::string& key) {
        const std::string text = Store().GetString(key, "");
        if (text.empty()) return std::nullopt;
        return Checked<T>(key, text, true);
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
        return Checked<T>(name, text, false);
    }
    // The decoding every read goes through: the stored text (Base64 of the record's JSON when
    // `base64`, else the JSON itself) as a record, or nothing with the reason in `error`.
    template <class T>
    static std::optional<T> Decode(const std::string& text, bool base64 = true, std::string* error = nullptr) {
        std::string json;
        if (base64) {
            std::optional<std::string> bytes = Orvane::Base64::Decode(text);
            if (!bytes) {
                if (error) *error = "not Base64";
                return std::nullopt;
            }
            json = std::move(*bytes);
        }
        T value{};
        if (!Orvane::RecordJson::FromJson(base64 ? json : text, value, error)) return std::nullopt;
        if constexpr (requires { value.OnAfterDeserialize(); }) value.OnAfterDeserialize();
        if constexpr (requires { value.IsValid(); })
            if (!value.IsValid()) {
                if (error) *error = "values out of range";
                return std::nullopt;
            }
        return value;
    }
    template <class T>
    static void Set(const std::string& key, const T& record) {
        T copy = record;
        if constexpr (requires { copy.OnBeforeSerialize(); }) copy.OnBeforeSerialize();
        // The store writes the file at once, or (during a frame) once when the frame ends, so a
        // run that ends abruptly resumes from the last finished frame.
        Store().SetString(key, Orvane::Base64::Encode(Orvane::RecordJson::ToJson(copy)));
    }
    static void DeleteKey(const std::string& key) { Store().DeleteKey(key); }
    static void SetBool(const std::string& key, bool flag) {
        Store().SetInt(key, flag ? 1 : 0);
    }
    static bool GetBool(const std::string& key, bool defaultValue) {
        return Store().GetInt(key, defaultValue ? 1 : 0) > 0;
    }
    static void SetInt(const std::string& key, int number) {
        Store().SetInt(key, number);
    }
    static int GetInt(const std::string& key) { return Store().GetInt(key, 0); }

private:
    template <class T>
    static std::optional<T> Checked(const std::string& key, const std::string& text, bool base64) {
        std::string error;
        std::optional<T> value = Decode<T>(text, base64, &error);
        if (!value) RecordUnreadable(key, error);
        return value;
    }
    // Logs a record that does not decode and keeps the file as found before anything replaces it.
    static void RecordUnreadable(const std::string& key, const std::string& error);
};

}  // namespace Tovasi::GameFlow
