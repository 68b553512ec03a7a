/*
 * Keeps the process-wide table of component types and finds the operations callable by name on an
 * object. Registration takes an entry from Slot, fills it, then passes it to Index, which needs
 * both names already set. FindBoundOperation reaches a component's operations through Find.
 */
#include "platform/core/ComponentTypes.h"

#include <map>
#include <unordered_map>

#include "platform/core/SceneObject.h"

namespace Platform {

namespace {
struct Registry {
    // Owns the entries. The other containers hold plain pointers, which survive a rehash because
    // each entry is allocated on its own.
    std::unordered_map<std::type_index, std::unique_ptr<ComponentTypeInfo>> byType;
    std::map<std::string, ComponentTypeInfo*> byFullName;
    std::multimap<std::string, ComponentTypeInfo*> byShortName;
    std::vector<const ComponentTypeInfo*> inOrder;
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
    // A repeated full name replaces the earlier pointer here, while the short-name index and the
    // ordered list keep both entries.
    Reg().byFullName[info.fullName] = &info;
    Reg().byShortName.emplace(info.shortName, &info);
    Reg().inOrder.push_back(&info);
}

std::vector<const ComponentTypeInfo*> ComponentTypes::All() { return Reg().inOrder; }

namespace {
std::shared_ptr<const BoundOperation> FindIn(const BoundOperationList& list, const std::string& name) {
    for (const auto& op : list)
        if (op->name == name) return op;
    return nullptr;
}
}  // namespace

// On success `owner` receives the object that holds the operation, which may be a component when
// the target is a scene object. It is cleared first, so a failed lookup leaves it null.
std::shared_ptr<const BoundOperation> FindBoundOperation(Object* target, const std::string& name, Object** owner) {
    if (owner) *owner = nullptr;
    if (!target) return nullptr;
    auto fromComponent = [&](Component* c) -> std::shared_ptr<const BoundOperation> {
        const ComponentTypeInfo* info = ComponentTypes::Find(typeid(*c));
        auto op = info ? FindIn(info->operations, name) : nullptr;
        if (op && owner) *owner = c;
        return op;
    };
    if (auto* c = dynamic_cast<Component*>(target)) return fromComponent(c);
    auto* so = dynamic_cast<SceneObject*>(target);
    if (!so) return nullptr;
    static const BoundOperationList sceneObjectOps = [] {
        BoundOperationList list;
        BindTable table(list);
        SceneObject::Bind(table);
        return list;
    }();
    if (auto op = FindIn(sceneObjectOps, name)) {
        if (owner) *owner = so;
        return op;
    }
    // The scene object's own operations win over its components'. Among live components the first
    // match in list order is used, so a later one with the same operation name is not reached.
    for (const auto& c : so->Components())
        if (c->IsAlive())
            if (auto op = fromComponent(c.get())) return op;
    return nullptr;
}

const ComponentTypeInfo* ComponentTypes::Find(const std::type_info& type) {
    auto& r = Reg();
    auto it = r.byType.find(std::type_index(type));
    return it == r.byType.end() ? nullptr : it->second.get();
}

const ComponentTypeInfo* ComponentTypes::FindByName(const std::string& name) {
    auto& r = Reg();
    if (auto it = r.byFullName.find(name); it != r.byFullName.end()) return it->second;
    // An ambiguous short name finds nothing: with A.Click and B.Click both indexed as Click, the
    // count is 2 and the result is null, though either full name still works.
    if (r.byShortName.count(name) == 1) return r.byShortName.find(name)->second;
    return nullptr;
}

}  // namespace Platform
