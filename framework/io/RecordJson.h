#pragma once

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "platform/serial/Json.h"
#include "platform/serial/Reflect.h"

namespace Orvane {

// Compact JSON of a record with its fields in declaration order (the order stored records
// are written in), and the reverse. Values follow the field-by-name rules: enums as numbers,
// lists as arrays, nested records as objects, floats as their shortest decimal.
struct RecordJson {
    using OrderedJson = nlohmann::ordered_json;

    template <class T>
    static OrderedJson ToValue(const T& value) {
        OrderedJson out;
        Write(out, value);
        return out;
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

private:
    template <class M>
    struct IsStringMap : std::false_type {};
    template <class V, class C, class A>
    struct IsStringMap<std::map<std::string, V, C, A>> : std::true_type {};

    struct Visitor {
        OrderedJson& out;
        template <class F>
        void operator()(const char* name, F& f) {
            Write(out[name], f);
        }
    };

    template <class T>
    static void Write(OrderedJson& out, const T& value) {
        if constexpr (std::is_same_v<T, float>) {
            out = Platform::json_detail::ShortestFloat(value);
        } else if constexpr (std::is_same_v<T, bool> || std::is_arithmetic_v<T> || std::is_same_v<T, std::string>) {
            out = value;
        } else if constexpr (std::is_enum_v<T>) {
            out = static_cast<std::underlying_type_t<T>>(value);
        } else if constexpr (Platform::IsVector<T>::value) {
            out = OrderedJson::array();
            for (const auto& e : value) {
                OrderedJson item;
                Write(item, e);
                out.push_back(std::move(item));
            }
        } else if constexpr (IsStringMap<T>::value) {
            out = OrderedJson::object();
            for (const auto& [k, v] : value) Write(out[k], v);
        } else if constexpr (Platform::HasReflect<T>) {
            out = OrderedJson::object();
            Visitor v{out};
            const_cast<T&>(value).Reflect(v);
        } else {
            static_assert(sizeof(T) == 0, "type cannot be written as JSON");
        }
    }
};

}  // namespace Orvane
