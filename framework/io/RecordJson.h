#pragma once

#include <cmath>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>

#include "platform/serial/Json.h"
#include "platform/serial/Reflect.h"

namespace Orvane {

namespace record_json_detail {

using Platform::Json;

template <class T>
struct IsStringMap : std::false_type {};
template <class V, class C, class A>
struct IsStringMap<std::map<std::string, V, C, A>> : std::true_type {};
template <class T>
struct IsSharedPtr : std::false_type {};
template <class T>
struct IsSharedPtr<std::shared_ptr<T>> : std::true_type {};

// Whether a JSON number can be held by the integer type I without changing its value's size
// (a fraction is dropped as the reader drops it; a value past either end is refused).
template <class I>
bool FitsInteger(const Json& in) {
    using L = std::numeric_limits<I>;
    if (in.is_number_unsigned()) return in.get<unsigned long long>() <= static_cast<unsigned long long>(L::max());
    if (in.is_number_integer()) {
        const long long n = in.get<long long>();
        if constexpr (std::is_signed_v<I>)
            return n >= static_cast<long long>(L::min()) && n <= static_cast<long long>(L::max());
        else
            return n >= 0 && static_cast<unsigned long long>(n) <= static_cast<unsigned long long>(L::max());
    }
    if (in.is_number_float()) {
        const double d = in.get<double>();
        // Both bounds are exact powers of two as doubles; the test is false for NaN.
        const double low = std::is_signed_v<I> ? static_cast<double>(L::min()) : 0.0;
        const double high =
            std::is_signed_v<I> ? -static_cast<double>(L::min()) : 2.0 * (static_cast<double>(L::max() / 2) + 1.0);
        return d > low - 1.0 && d < high;
    }
    return true;  // not a number: the reader logs it and keeps the field's value
}

template <class T>
bool Fits(const Json& in, T& probe, const char* field, std::string* error);

struct FitsVisitor {
    const Json& in;
    std::string* error;
    bool ok = true;
    template <class F>
    void operator()(const char* name, F& f) {
        if (!ok) return;
        auto it = in.find(name);
        if (it != in.end()) ok = Fits(*it, f, name, error);
    }
};

inline bool OutOfRange(const Json& in, const char* field, std::string* error) {
    if (error) *error = std::string("'") + field + "' holds a number out of range (" + in.dump() + ")";
    return false;
}

// Walks `in` along the fields of T (read from `probe`, which is left as it is) and refuses a
// number that the field it is read into cannot hold.
template <class T>
bool Fits(const Json& in, T& probe, const char* field, std::string* error) {
    if constexpr (std::is_same_v<T, bool>) {
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        return FitsInteger<T>(in) || OutOfRange(in, field, error);
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!in.is_number_float()) return true;
        return std::fabs(in.get<double>()) <= static_cast<double>(std::numeric_limits<T>::max()) ||
               OutOfRange(in, field, error);
    } else if constexpr (std::is_enum_v<T>) {
        return !in.is_number() || FitsInteger<std::underlying_type_t<T>>(in) || OutOfRange(in, field, error);
    } else if constexpr (Platform::IsVector<T>::value) {
        using E = typename T::value_type;
        if (!in.is_array()) return true;
        if constexpr (std::is_default_constructible_v<E>) {
            E element{};
            for (const auto& item : in)
                if (!Fits(item, element, field, error)) return false;
        }
        return true;
    } else if constexpr (IsStringMap<T>::value) {
        using E = typename T::mapped_type;
        if (!in.is_object()) return true;
        if constexpr (std::is_default_constructible_v<E>) {
            E element{};
            for (auto it = in.begin(); it != in.end(); ++it)
                if (!Fits(it.value(), element, field, error)) return false;
        }
        return true;
    } else if constexpr (IsSharedPtr<T>::value) {
        using E = typename T::element_type;
        if constexpr (Platform::HasReflect<E> && std::is_default_constructible_v<E> && !std::is_abstract_v<E>) {
            if (!in.is_object()) return true;
            E element{};
            return Fits(in, element, field, error);
        }
        return true;
    } else if constexpr (Platform::HasReflect<T>) {
        if (!in.is_object()) return true;
        FitsVisitor v{in, error};
        probe.Reflect(v);
        return v.ok;
    } else {
        return true;  // text, references and the like hold no number
    }
}

}  // namespace record_json_detail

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
    // Reads `text` into `value`; false with the reason, and `value` untouched, when the text is
    // not a JSON object, nests deeper than the JSON reader's limit, or holds a number that its
    // field cannot hold (such a record reads as absent, never as a wrapped or undefined value).
    template <class T>
    static bool FromJson(const std::string& text, T& value, std::string* error = nullptr) {
        Platform::Json j;
        std::string reason;
        if (!Platform::JsonUtility::TryParse(text, j, &reason)) {
            if (error) *error = reason;
            return false;
        }
        if (!j.is_object()) {
            if (error) *error = "not a JSON object";
            return false;
        }
        if (!record_json_detail::Fits(j, value, "(root)", error)) return false;
        Platform::JsonUtility::FromJsonValue(j, value);
        return true;
    }
};

}  // namespace Orvane
