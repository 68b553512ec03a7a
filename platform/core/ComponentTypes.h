#pragma once

#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/BoundOperation.h"
#include "platform/core/Component.h"
#include "platform/core/TypeName.h"
#include "platform/serial/FieldCopy.h"

namespace Platform {

// What the engine knows of a component type: its names, how to make one, how to copy
// its fields, and (for types registered for authored content) how to read it from JSON.
struct ComponentTypeInfo {
    const std::type_info* type = nullptr;
    std::string fullName;
    std::string shortName;
    std::function<std::unique_ptr<Component>()> create;
    std::function<void(const Component& src, Component& dst, const ObjectRemap& remap)> copyFields;
    // Reads fields from an authored JSON object (a `const nlohmann::json*`) with a reader context.
    std::function<void(Component& dst, const void* json, void* context)> readJson;
    // Writes fields into a JSON object (`nlohmann::json*`).
    std::function<void(const Component& src, void* json)> writeJson;
    // The operations authored events may call on it (its class's Bind table).
    BoundOperationList operations;
};

class ComponentTypes {
public:
    template <class T>
    static ComponentTypeInfo& Ensure() {
        static ComponentTypeInfo* info = [] {
            ComponentTypeInfo& i = Slot(typeid(T));
            i.type = &typeid(T);
            i.fullName = TypeFullName<T>();
            i.shortName = TypeShortName<T>();
            if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
                i.create = [] { return std::unique_ptr<Component>(new T()); };
            }
            i.copyFields = [](const Component& src, Component& dst, const ObjectRemap& remap) {
                CopyFields(static_cast<const T&>(src), static_cast<T&>(dst), remap);
            };
            if constexpr (HasBindTable<T>) {
                BindTable table(i.operations);
                T::Bind(table);
            }
            Index(i);
            return &i;
        }();
        return *info;
    }

    static const ComponentTypeInfo* Find(const std::type_info& type);
    // By full name ("Tovasi.Audio.SoundClick") or, when unique, short name.
    static const ComponentTypeInfo* FindByName(const std::string& name);
    // Every known type, in the order they became known.
    static std::vector<const ComponentTypeInfo*> All();

private:
    static ComponentTypeInfo& Slot(const std::type_info& type);
    static void Index(ComponentTypeInfo& info);
};

}  // namespace Platform
