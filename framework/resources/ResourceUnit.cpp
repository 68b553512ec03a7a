/*
 * Loads prefabs by path into a keyed table, either in one blocking call or as routines that raise
 * start, progress and complete events. A unit keeps the entries in a map and their load order in a
 * separate list; Add and Remove change both together. A package goes through lists of units and
 * calls either a unit's full load or its single-entry load, depending on the type text. Entries
 * have to be added before a full load, which does nothing in its blocking form once the unit
 * counts as loaded.
 */
#include "framework/resources/ResourceUnit.h"

#include <algorithm>

#include "framework/core/RoutineManager.h"

namespace Orvane {

namespace {
std::shared_ptr<Platform::Prefab> LoadTemplate(const std::string& path) {
    return Platform::Resources::Load<Platform::Prefab>(path);
}
}  // namespace

ResourceUnit::ResourceUnit() {
    // Each event list starts with one empty handler, so raising needs no test.
    OnLoadStart.Add(Platform::Event<>::Listener::Lambda([] {}));
    OnLoadComplete.Add(Platform::Event<>::Listener::Lambda([] {}));
    OnLoadProgress.Add(Platform::Event<float>::Listener::Lambda([](float) {}));
}

void ResourceUnit::Add(const std::string& type, const std::string& path) {
    // The first path given for a key stays; a repeated key must not enter m_order twice, or it
    // would be loaded twice.
    if (m_resources.count(type)) return;
    m_resources[type] = ResourceObject{path, nullptr};
    m_order.push_back(type);
}

void ResourceUnit::Remove(const std::string& type) {
    auto it = m_resources.find(type);
    if (it == m_resources.end()) return;
    m_resources.erase(it);
    m_order.remove(type);
}

// The entry moves to the end of the load order and loses its loaded template until the next load.
void ResourceUnit::Replace(const std::string& type, const std::string& path) {
    Remove(type);
    Add(type, path);
}

void ResourceUnit::Load() {
    if (m_isLoaded) return;
    for (const auto& type : m_order) {
        auto& r = m_resources[type];
        r.Obj = LoadTemplate(m_root + r.Path);
    }
    m_isLoaded = true;
}

void ResourceUnit::LoadEntry(const std::string& type) {
    auto it = m_resources.find(type);
    if (it == m_resources.end()) return;
    it->second.Obj = LoadTemplate(m_root + it->second.Path);
}

Platform::Routine ResourceUnit::LoadAsync(Callback callback) {
    // When already loaded, the callback runs before this call returns and is not stored; the empty
    // routine gives the caller something to await.
    if (m_isLoaded) {
        if (callback) callback();
        return []() -> Platform::Routine { co_return; }();
    }
    m_callback = std::move(callback);
    return LoadAsync();
}

Platform::Routine ResourceUnit::LoadAsync() {
    LoadStart();
    // Entries may be added or removed while the routine is suspended, so it walks a copy.
    const std::vector<std::string> order(m_order.begin(), m_order.end());
    const float n = static_cast<float>(order.size());
    for (size_t i = 0; i < order.size(); ++i) {
        // Reports the share done before this entry: four entries give 0, 0.25, 0.5 and 0.75, and
        // the complete event marks the end.
        OnLoadProgress.Invoke(static_cast<float>(i) / n);
        auto it = m_resources.find(order[i]);
        if (it == m_resources.end()) continue;
        auto request = Platform::Resources::LoadAsync<Platform::Prefab>(m_root + it->second.Path);
        co_await request;
        // Looked up again because the entry may have been removed during the wait, which would
        // leave the old iterator invalid.
        if (auto again = m_resources.find(order[i]); again != m_resources.end())
            again->second.Obj = request->As<Platform::Prefab>();
    }
    // The callback and the complete event both run while IsLoaded() still answers false.
    if (m_callback) m_callback();
    LoadComplete();
    m_isLoaded = true;
}

Platform::Routine ResourceUnit::LoadEntryAsync(std::string type, Callback callback) {
    auto it = m_resources.find(type);
    if (it != m_resources.end()) {
        auto request = Platform::Resources::LoadAsync<Platform::Prefab>(m_root + it->second.Path);
        co_await request;
        if (auto again = m_resources.find(type); again != m_resources.end())
            again->second.Obj = request->As<Platform::Prefab>();
    }
    // Runs for an unknown key too, so a waiting caller is always released.
    if (callback) callback();
}

std::shared_ptr<Platform::Prefab> ResourceUnit::Get(const std::string& type) const {
    auto it = m_resources.find(type);
    return it == m_resources.end() ? nullptr : it->second.Obj;
}

std::string ResourceUnit::PathOf(const std::string& type) const {
    auto it = m_resources.find(type);
    return it == m_resources.end() ? std::string() : it->second.Path;
}

// Paths and order stay, so the unit can be loaded again.
void ResourceUnit::Clear() {
    for (auto& [_, r] : m_resources) r.Obj.reset();
    m_isLoaded = false;
}

void ResourcePackage::Load() {
    for (const auto& d : m_resource) {
        if (!d.Unit) continue;
        if (d.Type == ResourceUnit::All)
            d.Unit->Load();
        else
            d.Unit->LoadEntry(d.Type);
    }
    m_isLoaded = true;
}

Platform::Routine ResourcePackage::LoadAsync(std::function<void()> callback) {
    m_isLoaded = false;
    // Copied because PreResources() lets callers change the list during the waits.
    const std::vector<ResourceDefine> defines = m_preResources;
    for (const auto& d : defines) {
        if (!d.Unit) continue;
        Platform::RoutineHandle h = RoutineManager::I()->Run(
            d.Type == ResourceUnit::All ? d.Unit->LoadAsync() : d.Unit->LoadEntryAsync(d.Type, nullptr));
        // Each unit finishes before the next one starts.
        co_await h;
    }
    m_isLoaded = true;
    if (callback) callback();
}

void ResourcePackage::Clear() {
    for (const auto& d : m_resource)
        if (d.Unit) d.Unit->Clear();
    m_isLoaded = false;
}

}  // namespace Orvane
