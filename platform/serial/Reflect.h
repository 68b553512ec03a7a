#pragma once

#include <map>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "platform/core/Object.h"

// One mechanism for record fields, enum members and type names.
//
// A record lists its fields once:
//     template <class V> void Reflect(V& v) { v("Chapter", Chapter); v("Step", Step); }
// An enum lists its members once, beside its definition:
//     PLATFORM_ENUM(FlowMode, Unknown, Ingame, DLC)
// The same tables serve JSON by field name, CSV record reading, field copy and the
// enumeration helpers.

namespace Platform {

// A visitor that accepts any field; used only to detect Reflect members.
struct AnyFieldVisitor {
    template <class F>
    void operator()(const char*, F&) {}
};

template <class T>
concept HasReflect = requires(T& t, AnyFieldVisitor& v) {
    t.Reflect(v);
};

template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};

// ---- enum member tables ----

template <class E>
struct EnumEntry {
    const char* name;
    E value;
};

template <class E>
concept HasEnumTable = std::is_enum_v<E> && requires(E e) {
    EnumMembers(e);
};

// The member table of an enum declared with PLATFORM_ENUM, in declaration order.
template <class E>
std::span<const EnumEntry<E>> EnumTable() {
    if constexpr (HasEnumTable<E>) {
        return EnumMembers(E{});
    } else {
        return {};
    }
}

template <class E>
const char* EnumName(E value) {
    for (const auto& e : EnumTable<E>())
        if (e.value == value) return e.name;
    return nullptr;
}

// Name of a value, or its number when the value is not a member.
template <class E>
std::string EnumToString(E value) {
    if (const char* n = EnumName(value)) return n;
    return std::to_string(static_cast<long long>(value));
}

template <class E>
bool EnumParse(std::string_view text, E& out, bool ignoreCase = false) {
    auto eq = [&](std::string_view a, std::string_view b) {
        if (a.size() != b.size()) return false;
        for (size_t i = 0; i < a.size(); ++i) {
            char x = a[i], y = b[i];
            if (ignoreCase) {
                if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
                if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
            }
            if (x != y) return false;
        }
        return true;
    };
    for (const auto& e : EnumTable<E>())
        if (eq(e.name, text)) {
            out = e.value;
            return true;
        }
    return false;
}

}  // namespace Platform

// ---- macro plumbing for PLATFORM_ENUM ----
#define PLATFORM_PARENS ()
#define PLATFORM_EXPAND(...) PLATFORM_EXPAND4(PLATFORM_EXPAND4(PLATFORM_EXPAND4(PLATFORM_EXPAND4(__VA_ARGS__))))
#define PLATFORM_EXPAND4(...) PLATFORM_EXPAND3(PLATFORM_EXPAND3(PLATFORM_EXPAND3(PLATFORM_EXPAND3(__VA_ARGS__))))
#define PLATFORM_EXPAND3(...) PLATFORM_EXPAND2(PLATFORM_EXPAND2(PLATFORM_EXPAND2(PLATFORM_EXPAND2(__VA_ARGS__))))
#define PLATFORM_EXPAND2(...) PLATFORM_EXPAND1(PLATFORM_EXPAND1(PLATFORM_EXPAND1(PLATFORM_EXPAND1(__VA_ARGS__))))
#define PLATFORM_EXPAND1(...) __VA_ARGS__
#define PLATFORM_FOR_EACH(macro, type, ...) \
    __VA_OPT__(PLATFORM_EXPAND(PLATFORM_FOR_EACH_HELPER(macro, type, __VA_ARGS__)))
#define PLATFORM_FOR_EACH_HELPER(macro, type, a1, ...) \
    macro(type, a1) __VA_OPT__(PLATFORM_FOR_EACH_AGAIN PLATFORM_PARENS(macro, type, __VA_ARGS__))
#define PLATFORM_FOR_EACH_AGAIN() PLATFORM_FOR_EACH_HELPER
#define PLATFORM_ENUM_ENTRY(type, member) ::Platform::EnumEntry<type>{#member, type::member},

// Declares the member table of an enum; place it in the enum's namespace, after the enum.
#define PLATFORM_ENUM(type, ...)                                            \
    inline std::span<const ::Platform::EnumEntry<type>> EnumMembers(type) { \
        static const ::Platform::EnumEntry<type> table[] = {                \
            PLATFORM_FOR_EACH(PLATFORM_ENUM_ENTRY, type, __VA_ARGS__)};     \
        return table;                                                       \
    }
