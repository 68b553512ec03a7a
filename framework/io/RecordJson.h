#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/serial/Json.h"
#include "platform/serial/Reflect.h"

namespace Orvane {

// Compact JSON of a record with its fields in declaration order (the order stored records
// are written in), and the reverse. Values follow the field-by-name rules: enums as numbers,
// lists as arrays, nested records as objects, floats as their shortest decimal.
struct RecordJson {
    using OrderedJson = Platform::Json;

    template <class T>
    static OrderedJson ToValue(const T& value) {
        return Platform::JsonUtility::ToJsonValue(value);
    }
    template <class T>
    static std::string ToJson(const T& value) {
        return ToValue(value).dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
    }
    // Reads `text` into `value`; false with the reason when the text is not a JSON object.
    template <class T>
    static bool FromJson(const std::string& text, T& value, std::string* error = nullptr) {
        Platform::Json j = Platform::Json::parse(text, nullptr, false);
        if (j.is_discarded() || !j.is_object()) {
            if (error) *error = j.is_discarded() ? "not JSON" : "not a JSON object";
            return false;
        }
        Platform::JsonUtility::FromJsonValue(j, value);
        return true;
    }
};

}  // namespace Orvane
