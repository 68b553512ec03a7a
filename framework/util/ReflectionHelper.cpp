/*
 * Resolves a type name to its entry by searching the records registered here, then component
 * types, then settings asset types. GetType splits off an optional module after a comma and has
 * Lookup try the full name first, then the short name. The records sit in one shared list that Add
 * appends to, so when several of them share a short name, the one registered first is found.
 */
#include "framework/util/ReflectionHelper.h"

#include <cctype>

#include "platform/core/ComponentTypes.h"
#include "platform/resources/Resources.h"

namespace Orvane {

namespace {

// Built at the first call, so types can already be registered during the static initialisation of
// other files.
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

// The module of a registered engine type: its root namespace in lower case ("tovasi").
std::string ModuleOf(const std::string& fullName) {
    std::string root = fullName.substr(0, fullName.find('.'));
    for (char& c : root) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return root;
}

TypeEntry EntryOf(const std::type_info& type, const std::string& fullName, const std::string& shortName) {
    return TypeEntry{fullName, shortName, ModuleOf(fullName), std::type_index(type)};
}

// Every type known by name: records registered here, then component types, then the settings
// asset type of that name; each group in the order its types became known.
std::optional<TypeEntry> Lookup(const std::string& name, bool byFullName, const std::string& module) {
    // A record registered without a module holds an empty one, so it fails a lookup that names a
    // module.
    auto moduleOk = [&](const std::string& m) { return module.empty() || module == m; };
    for (const auto& t : Types())
        if ((byFullName ? t.FullName : t.ShortName) == name && moduleOk(t.Module)) return t;
    for (const Platform::ComponentTypeInfo* c : Platform::ComponentTypes::All())
        if (c->type && (byFullName ? c->fullName : c->shortName) == name && moduleOk(ModuleOf(c->fullName)))
            return EntryOf(*c->type, c->fullName, c->shortName);
    if (const Platform::AssetTypeInfo* a = Platform::AssetTypes::FindByName(name))
        if (a->type && (byFullName ? a->fullName : a->shortName) == name && moduleOk(ModuleOf(a->fullName)))
            return EntryOf(*a->type, a->fullName, a->shortName);
    return std::nullopt;
}

}  // namespace

void ReflectionHelper::Add(TypeEntry entry) {
    // The first registration of a type wins; a later one cannot change its module.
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
    if (auto t = Lookup(full, true, module)) return t;
    // This pass takes the whole input, comma included, and accepts any module.
    return Lookup(name, false, {});
}

}  // namespace Orvane
