#pragma once

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <type_traits>

#include "framework/util/EnumHelper.h"
#include "platform/core/Delegate.h"
#include "platform/resources/Resources.h"
#include "platform/routines/Routine.h"

namespace Orvane {

// The text a legacy table key stands for: an enumeration value's name, or the text itself.
template <class T>
std::string ResourceKeyText(const T& key) {
    if constexpr (std::is_enum_v<T>) {
        for (const auto& e : EnumHelper::Entries<T>())
            if (e.Value == key) return e.Name;
        return std::to_string(static_cast<long long>(key));
    } else {
        return std::string(key);
    }
}

// One template of a unit: its path below the unit's root and, once loaded, the template.
struct ResourceObject {
    std::string Path;
    std::shared_ptr<Platform::Prefab> Obj;
};

// A named table of object templates loaded by path from the built-in resources, keyed by a type
// string, in the order added.
class ResourceUnit : public Platform::Object {
public:
    static constexpr const char* All = "RESOURCE_UNIT_ALL";
    using Callback = std::function<void()>;

    ResourceUnit();
    ~ResourceUnit() override = default;

    Platform::Event<> OnLoadStart;
    Platform::Event<> OnLoadComplete;
    Platform::Event<float> OnLoadProgress;

    const std::string& UnitName() const { return m_name; }
    bool IsLoaded() const { return m_isLoaded; }
    const std::string& Root() const { return m_root; }

    // Root and one entry per value of T (its name as type string and path).
    template <class T>
    void Initialize(const std::string& root) {
        m_root = root;
        m_order.clear();
        m_resources.clear();
        for (const auto& name : EnumHelper::GetStrings<T>()) Add(name, name);
        m_name = Platform::TypeShortName<T>();
    }

    virtual void Add(const std::string& type, const std::string& path);
    void Remove(const std::string& type);
    void Replace(const std::string& type, const std::string& path);

    // Every entry, synchronously; nothing when loaded already. No event is raised.
    void Load();
    template <class T>
    void Load(const T& type) {
        LoadEntry(ResourceKeyText(type));
    }
    virtual void LoadEntry(const std::string& type);

    // With `callback` kept for every later full load until replaced.
    Platform::Routine LoadAsync(Callback callback);
    virtual Platform::Routine LoadAsync();
    template <class T>
    Platform::Routine LoadAsync(const T& type, Callback callback) {
        return LoadEntryAsync(ResourceKeyText(type), std::move(callback));
    }
    virtual Platform::Routine LoadEntryAsync(std::string type, Callback callback);

    std::shared_ptr<Platform::Prefab> Get(const std::string& type) const;
    template <class T>
    std::shared_ptr<Platform::Prefab> GetByKey(const T& type) const {
        return Get(ResourceKeyText(type));
    }
    bool Contains(const std::string& type) const { return m_resources.count(type) > 0; }
    std::string PathOf(const std::string& type) const;
    size_t Count() const { return m_order.size(); }

    void Clear();

protected:
    void LoadStart() { OnLoadStart.Invoke(); }
    void LoadComplete() { OnLoadComplete.Invoke(); }

    std::string m_name;
    std::string m_root;
    std::list<std::string> m_order;
    std::map<std::string, ResourceObject> m_resources;
    bool m_isLoaded = false;
    Callback m_callback;
};

struct ResourceDefine {
    ResourceUnit* Unit = nullptr;
    std::string Type;
};

// Which units, or single entries of them, belong together.
class ResourcePackage {
public:
    virtual ~ResourcePackage() = default;
    std::vector<ResourceDefine>& Resource() { return m_resource; }
    std::vector<ResourceDefine>& PreResources() { return m_preResources; }
    bool IsLoaded() const { return m_isLoaded; }

    virtual void Load();
    Platform::Routine LoadAsync(std::function<void()> callback);
    virtual void Clear();

private:
    std::vector<ResourceDefine> m_resource;
    std::vector<ResourceDefine> m_preResources;
    bool m_isLoaded = false;
};

}  // namespace Orvane
