/*
 * Turns a type_info into readable text: the mangled name is demangled, then :: separators become
 * dots, and the short name is what follows the last separator. Both scans count angle brackets, so
 * separators inside template arguments are left alone.
 */
#include "platform/core/TypeName.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Platform {

std::string DemangledName(const std::type_info& info) {
    int status = 0;
    std::unique_ptr<char, void (*)(void*)> out(abi::__cxa_demangle(info.name(), nullptr, nullptr, &status), std::free);
    // A failed demangling falls back to the raw name.
    return status == 0 && out ? std::string(out.get()) : std::string(info.name());
}

std::string DottedName(const std::type_info& info) {
    std::string s = DemangledName(info);
    std::string out;
    out.reserve(s.size());
    int depth = 0;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        if (c == '<') ++depth;
        if (c == '>') --depth;
        // For example, A::B<C::D> becomes A.B<C::D>.
        if (depth == 0 && c == ':' && i + 1 < s.size() && s[i + 1] == ':') {
            out += '.';
            ++i;
        } else {
            out += c;
        }
    }
    return out;
}

std::string ShortNameOf(const std::string& fullName) {
    int depth = 0;
    size_t cut = std::string::npos;
    for (size_t i = 0; i < fullName.size(); ++i) {
        char c = fullName[i];
        if (c == '<') ++depth;
        if (c == '>') --depth;
        // Later hits overwrite earlier ones: A.B<C.D> cuts at index 1 and gives B<C.D>.
        if (depth == 0 && (c == '.' || c == '+')) cut = i;
    }
    return cut == std::string::npos ? fullName : fullName.substr(cut + 1);
}

}  // namespace Platform
