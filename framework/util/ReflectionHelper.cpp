#include "framework/util/ReflectionHelper.h"

namespace Orvane {

namespace {

std::vector<TypeEntry>& Types() {
    static std::vector<TypeEntry> types;
    return types;
}

std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(' ');
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(' ');
    return s.substr(b, e - b + 1);
}

}  // namespace

void ReflectionHelper::Add(TypeEntry entry) {
    for (const auto& t : Types())
        if (t.Type == entry.Type) return;
    Types().push_back(std::move(entry));
}

std::optional<TypeEntry> ReflectionHelper::GetType(const std::string& name) {
    std::string full = name, module;
    if (size_t comma = name.find(','); comma != std::string::npos) {
        full = Trim(name.substr(0, comma));
        module = Trim(name.substr(comma + 1));
    }
    for (const auto& t : Types())
        if (t.FullName == full && (module.empty() || module == t.Module)) return t;
    for (const auto& t : Types())
        if (t.ShortName == name) return t;
    return std::nullopt;
}

}  // namespace Orvane
