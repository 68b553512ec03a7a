#pragma once

#include <algorithm>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "framework/util/RandomHelper.h"
#include "platform/random/Random.h"
#include "platform/serial/FieldAccess.h"
#include "platform/serial/Reflect.h"

namespace Orvane {

// Treats an enum declared with PLATFORM_ENUM as an ordered list of named values. The value
// order sorts by the value read as unsigned 32 bits, so negative values come last; names
// sharing a value stay next to each other in declaration order.
class EnumHelper {
public:
    template <class T>
    struct Entry {
        std::string Name;
        T Value;
    };

    template <class T>
    static std::vector<Entry<T>> Entries() {
        std::vector<Entry<T>> out;
        for (const auto& e : Platform::EnumTable<T>()) out.push_back({e.name, e.value});
        std::stable_sort(out.begin(), out.end(),
                         [](const Entry<T>& a, const Entry<T>& b) { return Key(a.Value) < Key(b.Value); });
        return out;
    }

    template <class T>
    static std::vector<T> GetValues() {
        std::vector<T> out;
        for (const auto& e : Entries<T>()) out.push_back(e.Value);
        return out;
    }
    template <class T>
    static std::vector<std::string> GetStrings() {
        std::vector<std::string> out;
        for (const auto& e : Entries<T>()) out.push_back(e.Name);
        return out;
    }
    template <class T>
    static int Count() {
        return static_cast<int>(Platform::EnumTable<T>().size());
    }
    template <class T>
    static T First() {
        auto v = GetValues<T>();
        return v.empty() ? T{} : v.front();
    }
    template <class T>
    static T Last() {
        auto v = GetValues<T>();
        return v.empty() ? T{} : v.back();
    }
    template <class T>
    static T Next(T now) {
        auto v = GetValues<T>();
        int i = Find(v, now);
        if (i < 0 || i + 1 >= static_cast<int>(v.size())) return now;
        return v[i + 1];
    }
    template <class T>
    static T CircularNext(T now) {
        auto v = GetValues<T>();
        int i = Find(v, now);
        if (i < 0) return now;
        return i + 1 < static_cast<int>(v.size()) ? v[i + 1] : v[0];
    }
    template <class T>
    static T CircularPrev(T now) {
        auto v = GetValues<T>();
        int i = Find(v, now);
        if (i < 0) return now;
        return i > 0 ? v[i - 1] : v.back();
    }
    // Position of the first equal entry; Count() when none is equal.
    template <class T>
    static int IndexOf(T type) {
        auto v = GetValues<T>();
        int i = Find(v, type);
        return i < 0 ? static_cast<int>(v.size()) : i;
    }
    template <class T>
    static T GetEnumByIndex(int index) {
        auto v = GetValues<T>();
        if (index < 0 || index >= static_cast<int>(v.size())) return T{};
        return v[index];
    }
    template <class T>
    static T CreateRandom() {
        auto v = GetValues<T>();
        if (v.empty()) return T{};
        return v[Platform::Random::Range(0, static_cast<int>(v.size()))];
    }

    // Exactly a member's name (case-sensitive, whole text): stores it and answers true;
    // anything else answers false and leaves `enumValue` as it was.
    template <class T>
    static bool Parse(std::string_view value, T& enumValue) {
        for (const auto& e : Platform::EnumTable<T>())
            if (value == e.name) {
                enumValue = e.value;
                return true;
            }
        return false;
    }

    // A member's name or a decimal integer, blanks around it ignored; names separated by
    // commas are combined bit by bit. Anything else throws std::invalid_argument.
    template <class T>
    static T Parse(std::string_view value) {
        std::string_view text = Trim(value);
        if (text.empty()) throw std::invalid_argument("Must specify valid information for parsing in the string.");
        int64_t number = 0;
        if (IsNumberStart(text[0])) {
            if (!Platform::ParseScalar(text, number))
                throw std::invalid_argument("Requested value '" + std::string(value) + "' was not found.");
            return static_cast<T>(number);
        }
        uint64_t combined = 0;
        size_t start = 0;
        while (true) {
            size_t comma = text.find(',', start);
            std::string_view part = Trim(text.substr(start, comma == std::string_view::npos ? comma : comma - start));
            T member{};
            if (!Parse(part, member))
                throw std::invalid_argument("Requested value '" + std::string(part) + "' was not found.");
            combined |= static_cast<uint64_t>(static_cast<int64_t>(member));
            if (comma == std::string_view::npos) break;
            start = comma + 1;
        }
        return static_cast<T>(static_cast<int64_t>(combined));
    }

private:
    template <class T>
    static uint32_t Key(T v) {
        return static_cast<uint32_t>(static_cast<int32_t>(v));
    }
    template <class T>
    static int Find(const std::vector<T>& v, T now) {
        for (size_t i = 0; i < v.size(); ++i)
            if (static_cast<int32_t>(v[i]) == static_cast<int32_t>(now)) return static_cast<int>(i);
        return -1;
    }
    static std::string_view Trim(std::string_view s) {
        while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
        while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
        return s;
    }
    static bool IsNumberStart(char c) { return (c >= '0' && c <= '9') || c == '-' || c == '+'; }
};

// Maps a 32-bit number back to the first name (in value order) that has it.
template <class T>
class EnumExtensions {
public:
    static std::string GetEnumString(int enumValue) {
        const auto& table = Table();
        auto it = table.find(enumValue);
        return it == table.end() ? std::string() : it->second;
    }

private:
    static const std::map<int, std::string>& Table() {
        static const std::map<int, std::string> m_enumStrings = [] {
            std::map<int, std::string> m;
            for (const auto& e : EnumHelper::Entries<T>()) m.emplace(static_cast<int>(e.Value), e.Name);
            return m;
        }();
        return m_enumStrings;
    }
};

}  // namespace Orvane

namespace Orvane::Utils {

// An enum value kept by name in authored data; an empty, misspelt or unreadable name reads
// as T's zero value.
template <class T>
struct StringifyEnum {
    std::string m_enumString;

    T GetEnum() const { return StringToEnum(m_enumString); }
    static T StringToEnum(const std::string& stringValue) {
        if (stringValue.empty()) return T{};
        try {
            return EnumHelper::Parse<T>(stringValue);
        } catch (const std::exception&) {
            return T{};
        }
    }
    template <class V>
    void Reflect(V& v) {
        v("m_enumString", m_enumString);
    }
};

}  // namespace Orvane::Utils
