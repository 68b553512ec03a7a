#pragma once

#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/TypeName.h"
#include "platform/serial/FieldAccess.h"

namespace Orvane {

// A type that code can look up by name.
struct TypeEntry {
    std::string FullName;   // "Ns.Class"
    std::string ShortName;  // "Class"
    std::string Module;     // the library that defines it ("orvane", "tovasi", ...)
    std::type_index Type;
};

// Finds types by name (records registered here, component types and settings asset types)
// and lists the fields of a record (its own, then its bases', as its
// Reflect table lists them).
class ReflectionHelper {
public:
    // Makes T findable by GetType; types are searched in the order they were registered.
    template <class T>
    static bool Register(const std::string& module = {}) {
        Add(TypeEntry{Platform::TypeFullName<T>(), Platform::TypeShortName<T>(), module, std::type_index(typeid(T))});
        return true;
    }
    // By full name ("Ns.Class" or "Ns.Class, module"), else the first type whose short name
    // equals `name` exactly; none when nothing matches.
    static std::optional<TypeEntry> GetType(const std::string& name);

    template <class T>
    static std::vector<Platform::FieldDescription> GetAllFields() {
        return Platform::FieldList<T>();
    }

private:
    static void Add(TypeEntry entry);
};

}  // namespace Orvane
