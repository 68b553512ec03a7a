#pragma once

#include <charconv>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/TypeName.h"
#include "platform/serial/Reflect.h"

// Field access by position and name over Reflect records, and plain text-to-value conversion,
// for readers that fill records from text cells (CSV tables, by-name field lists).

namespace Platform {

// A field of a record as the Reflect table lists it.
struct FieldDescription {
    std::string Name;
    std::string TypeName;  // a readable type word: "Int32", "Single", "String", an enum's name...
    int Index = 0;         // position in the Reflect table
};

template <class F>
std::string FieldTypeWord() {
    if constexpr (std::is_same_v<F, bool>)
        return "Boolean";
    else if constexpr (std::is_same_v<F, std::string>)
        return "String";
    else if constexpr (std::is_same_v<F, float>)
        return "Single";
    else if constexpr (std::is_same_v<F, double>)
        return "Double";
    else if constexpr (std::is_same_v<F, int32_t>)
        return "Int32";
    else if constexpr (std::is_same_v<F, int64_t>)
        return "Int64";
    else if constexpr (std::is_same_v<F, uint32_t>)
        return "UInt32";
    else if constexpr (std::is_same_v<F, int16_t>)
        return "Int16";
    else if constexpr (std::is_same_v<F, uint8_t>)
        return "Byte";
    else if constexpr (std::is_same_v<F, char>)
        return "Char";
    else if constexpr (std::is_enum_v<F>)
        return ShortNameOf(DottedName(typeid(F)));
    else if constexpr (IsVector<F>::value)
        return "List";
    else
        return ShortNameOf(DottedName(typeid(F)));
}

namespace field_detail {

struct Describer {
    std::vector<FieldDescription>& out;
    template <class F>
    void operator()(const char* name, F&) {
        out.push_back({name, FieldTypeWord<F>(), static_cast<int>(out.size())});
    }
};

template <class Fn>
struct AtIndex {
    int wanted;
    Fn& fn;
    int index = 0;
    bool found = false;
    template <class F>
    void operator()(const char* name, F& f) {
        if (index++ == wanted && !found) {
            found = true;
            fn(name, f);
        }
    }
};

}  // namespace field_detail

// The fields of T in Reflect order (a derived record lists its own fields, then its base's).
template <class T>
std::vector<FieldDescription> FieldList() {
    std::vector<FieldDescription> out;
    if constexpr (HasReflect<T>) {
        T probe{};
        field_detail::Describer d{out};
        probe.Reflect(d);
    }
    return out;
}

// Calls fn(name, field&) for the field at `index` of the Reflect table; false when there is none.
template <class T, class Fn>
bool VisitFieldAt(T& record, int index, Fn&& fn) {
    if constexpr (HasReflect<T>) {
        field_detail::AtIndex<Fn> v{index, fn};
        record.Reflect(v);
        return v.found;
    } else {
        return false;
    }
}

// Plain conversion of a whole text to a scalar: integers and floating-point numbers in the
// invariant format, "true"/"false" in any case, an enum member's name or number.
// False (value unchanged) when the text is not wholly a value of that type.
template <class F>
bool ParseScalar(std::string_view text, F& value) {
    if constexpr (std::is_same_v<F, bool>) {
        auto lower = [](std::string_view s, std::string_view w) {
            if (s.size() != w.size()) return false;
            for (size_t i = 0; i < s.size(); ++i) {
                char c = s[i];
                if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
                if (c != w[i]) return false;
            }
            return true;
        };
        if (lower(text, "true")) return value = true, true;
        if (lower(text, "false")) return value = false, true;
        return false;
    } else if constexpr (std::is_same_v<F, std::string>) {
        value = std::string(text);
        return true;
    } else if constexpr (std::is_enum_v<F>) {
        if (EnumParse(text, value)) return true;
        long long n = 0;
        if (!ParseScalar(text, n)) return false;
        value = static_cast<F>(n);
        return true;
    } else if constexpr (std::is_arithmetic_v<F>) {
        std::string_view t = text;
        if (!t.empty() && t.front() == '+') t.remove_prefix(1);
        F parsed{};
        auto [end, ec] = std::from_chars(t.data(), t.data() + t.size(), parsed);
        if (t.empty() || ec != std::errc() || end != t.data() + t.size()) return false;
        value = parsed;
        return true;
    } else {
        return false;
    }
}

}  // namespace Platform
