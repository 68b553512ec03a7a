#pragma once

#include <string>
#include <typeinfo>

namespace Platform {

// Readable type names: the full name in the dotted form ("Tovasi.Audio.ZEBAudioManager")
// and the short name (the last part). A class may fix its own names with
// `static constexpr const char* TYPE_FULL_NAME = "...";`.
std::string DemangledName(const std::type_info& info);
std::string DottedName(const std::type_info& info);
std::string ShortNameOf(const std::string& fullName);

template <class T>
const std::string& TypeFullName() {
    static const std::string name = [] {
        if constexpr (requires { T::TYPE_FULL_NAME; }) {
            return std::string(T::TYPE_FULL_NAME);
        } else {
            return DottedName(typeid(T));
        }
    }();
    return name;
}

template <class T>
const std::string& TypeShortName() {
    static const std::string name = ShortNameOf(TypeFullName<T>());
    return name;
}

}  // namespace Platform
