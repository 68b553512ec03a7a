#include "platform/core/ComponentTypes.h"

#include <map>
#include <unordered_map>

namespace Platform {

namespace {
struct Registry {
    std::unordered_map<std::type_index, std::unique_ptr<ComponentTypeInfo>> byType;
    std::map<std::string, ComponentTypeInfo*> byFullName;
    std::multimap<std::string, ComponentTypeInfo*> byShortName;
};
Registry& Reg() {
    static Registry r;
    return r;
}
}  // namespace

ComponentTypeInfo& ComponentTypes::Slot(const std::type_info& type) {
    auto& p = Reg().byType[std::type_index(type)];
    if (!p) p = std::make_unique<ComponentTypeInfo>();
    return *p;
}

void ComponentTypes::Index(ComponentTypeInfo& info) {
    Reg().byFullName[info.fullName] = &info;
    Reg().byShortName.emplace(info.shortName, &info);
}

const ComponentTypeInfo* ComponentTypes::Find(const std::type_info& type) {
    auto& r = Reg();
    auto it = r.byType.find(std::type_index(type));
    return it == r.byType.end() ? nullptr : it->second.get();
}

const ComponentTypeInfo* ComponentTypes::FindByName(const std::string& name) {
    auto& r = Reg();
    if (auto it = r.byFullName.find(name); it != r.byFullName.end()) return it->second;
    if (r.byShortName.count(name) == 1) return r.byShortName.find(name)->second;
    return nullptr;
}

}  // namespace Platform
