/*
 * Loads assets from bundles or the built-in resources and caches them, so a repeated request is
 * answered from memory. Every load runs in two steps: a preload method marks the key and stores
 * the asset on a miss, then the public call or its routine finds the entry by key and casts it to
 * the requested type. The cache is the only link between the steps, so a failed preload shows as a
 * missing entry. The asynchronous forms run both steps in a routine and end in a callback.
 */
#pragma once

#include <functional>
#include <iostream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <type_traits>
#include <vector>

#include "framework/assetbundle/AssetBundleSystem.h"
#include "framework/core/SceneSingleton.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/resources/Resources.h"
#include "platform/routines/Routine.h"

namespace Orvane::Resource {

using ObjectPtr = std::shared_ptr<Platform::Object>;

// A type loaded through an object template: the template itself or a component type on it.
template <class T>
inline constexpr bool IsTemplateType = std::is_same_v<T, Platform::Prefab> ||
                                       (std::is_base_of_v<Platform::Component, T> &&
                                        !std::is_same_v<T, Platform::Component>);

// What a load hands back: a component of a template is owned by the template's tree, so it is
// a plain pointer; assets are shared.
template <class T>
using Loaded = std::conditional_t<std::is_base_of_v<Platform::Component, T>, T*, std::shared_ptr<T>>;

// A cache of loaded assets over the bundle system and the built-in resources, keyed by bundle,
// asset name and requested type. Loads mark their keys; a partial clear keeps the marked ones.
class ResourceSystem : public SceneSingleton<ResourceSystem> {
public:
    struct LoadedResource {
        std::string AssetBundleName;
        // Must stay declared before Resources: members are initialized in the order of
        // declaration, and both constructors read their parameter for this member before moving it
        // into Resources.
        ObjectPtr Resource;
        std::vector<ObjectPtr> Resources;
        LoadedResource(std::string bundle, ObjectPtr one)
            : AssetBundleName(std::move(bundle)), Resource(one), Resources{std::move(one)} {}
        // Resource is set only when the list holds exactly one asset; otherwise it is null, which
        // SafeCast turns into an empty result.
        LoadedResource(std::string bundle, std::vector<ObjectPtr> all)
            : AssetBundleName(std::move(bundle)),
              Resource(all.size() == 1 ? all[0] : nullptr),
              Resources(std::move(all)) {}
    };

    // The word that stands for every template type in a cache key.
    static constexpr const char* TEMPLATE_TYPE_WORD = "prefab";

    // Template types all give the same word, so a request for a template and one for a component
    // on it share a cached entry.
    template <class T>
    static std::string GetAssetType() {
        if constexpr (IsTemplateType<T>)
            return TEMPLATE_TYPE_WORD;
        else
            return Platform::TypeShortName<T>();
    }
    template <class T>
    static std::string GetCacheKey(const std::string& assetBundleName, const std::string& assetName) {
        // Bundle "ui" and asset "Shop" give "ui/Shop.prefab" for a template or a component type
        // derived from Platform::Component.
        return assetBundleName + "/" + assetName + "." + GetAssetType<T>();
    }

    template <class T>
    Loaded<T> Load(const std::string& assetName) {
        return Load<T>("", assetName);
    }
    // The result is empty when nothing was loaded, but also when the cached asset is not a T or
    // the template's root has no such component.
    template <class T>
    Loaded<T> Load(const std::string& assetBundleName, const std::string& assetName) {
        using L = LoadAs<T>;
        // Preloads as L but looks up as T: the keys are equal, since a template type and
        // Platform::Prefab have the same type word.
        Preload<L>(assetBundleName, assetName);
        const LoadedResource* e = Find(GetCacheKey<T>(assetBundleName, assetName));
        return e ? SafeCast<T>(e->Resource) : Loaded<T>{};
    }

    template <class T>
    std::optional<std::vector<Loaded<T>>> LoadAll(const std::string& assetName) {
        return LoadAll<T>("", assetName);
    }
    // No value means nothing is cached under the key; an empty list means assets were found but
    // none could be cast to T.
    template <class T>
    std::optional<std::vector<Loaded<T>>> LoadAll(const std::string& assetBundleName, const std::string& assetName) {
        using L = LoadAs<T>;
        PreloadAll<L>(assetBundleName, assetName);
        const LoadedResource* e = Find(GetCacheKey<T>(assetBundleName, assetName));
        if (!e) return std::nullopt;
        return SafeCastAll<T>(e->Resources);
    }

    template <class T>
    Platform::RoutineHandle LoadAsync(const std::string& assetName, std::function<void(Loaded<T>)> callback) {
        return LoadAsync<T>("", assetName, std::move(callback));
    }
    // The handle belongs to the started routine. If that runs to its end, a callback that is set
    // is called once, with an empty result on failure.
    template <class T>
    Platform::RoutineHandle LoadAsync(const std::string& assetBundleName, const std::string& assetName,
                                      std::function<void(Loaded<T>)> callback) {
        return StartRoutine(StartLoadAsync<T>(assetBundleName, assetName, std::move(callback)));
    }
    template <class T>
    Platform::RoutineHandle LoadAllAsync(const std::string& assetName,
                                         std::function<void(std::optional<std::vector<Loaded<T>>>)> callback) {
        return LoadAllAsync<T>("", assetName, std::move(callback));
    }
    template <class T>
    Platform::RoutineHandle LoadAllAsync(const std::string& assetBundleName, const std::string& assetName,
                                         std::function<void(std::optional<std::vector<Loaded<T>>>)> callback) {
        return StartRoutine(StartLoadAllAsync<T>(assetBundleName, assetName, std::move(callback)));
    }

    std::vector<std::string> LoadedAssetBundles() const;
    void MarkAssetBundle(const std::string& assetBundleName);
    void Clear(bool clearAll);
    void ResetAssetCacheReferences();

    bool IsCached(const std::string& key) const { return Find(key) != nullptr; }
    bool IsMarked(const std::string& key) const { return m_markedCacheKeys.count(key) > 0; }
    size_t CacheSize() const { return m_order.size(); }

private:
    // The type that is really fetched: a component type is loaded as its template, and SafeCast
    // looks up the component later.
    template <class T>
    using LoadAs = std::conditional_t<IsTemplateType<T>, Platform::Prefab, T>;

    // The pointer stays valid until Clear erases the entry, as adding to a std::map does not move
    // its elements.
    const LoadedResource* Find(const std::string& key) const {
        auto it = m_loadedResources.find(key);
        return it == m_loadedResources.end() ? nullptr : &it->second;
    }
    void Store(const std::string& key, LoadedResource entry);
    static void LogInfo(const std::string& text);
    static void LogError(const std::string& text);
    static std::string AsyncError(const std::string& assetName, const std::string& assetBundleName) {
        return "[ResourceSystem] - Failed to load asset '" + assetName + "' from bundle '" + assetBundleName +
               "' async, the asset didn't exist in the project.";
    }

    template <class T>
    static Loaded<T> SafeCast(const ObjectPtr& asset) {
        if (!asset) return Loaded<T>{};
        if constexpr (std::is_base_of_v<Platform::Component, T>) {
            // The component is looked up on the template's root object. The plain pointer owns
            // nothing, so it can dangle once the cache entry is dropped and nobody else holds the
            // template.
            auto prefab = std::dynamic_pointer_cast<Platform::Prefab>(asset);
            return prefab && prefab->Root() ? prefab->Root()->template GetComponent<T>() : nullptr;
        } else {
            return std::dynamic_pointer_cast<T>(asset);
        }
    }
    template <class T>
    static std::vector<Loaded<T>> SafeCastAll(const std::vector<ObjectPtr>& assets) {
        std::vector<Loaded<T>> out;
        // Assets that do not cast are left out: three templates, two of them with the component,
        // give a list of two in the same order.
        for (const auto& a : assets)
            if (auto t = SafeCast<T>(a)) out.push_back(t);
        return out;
    }
    // Stops an exception from a callback here, so it does not leave through the routine; an empty
    // callback is allowed.
    template <class F, class... A>
    static void SafeCall(const F& callback, A&&... args) {
        if (!callback) return;
        try {
            callback(std::forward<A>(args)...);
        } catch (const std::exception& e) {
            std::cout << e.what() << std::endl;
        } catch (...) {
            std::cout << "unknown error in a resource callback" << std::endl;
        }
    }

    template <class T>
    void Preload(const std::string& assetBundleName, const std::string& assetName) {
        const std::string key = GetCacheKey<T>(assetBundleName, assetName);
        // Marked before the cache check, so that a hit counts as use too; otherwise an asset
        // requested again after ResetAssetCacheReferences would be dropped by Clear(false).
        m_markedCacheKeys.insert(key);
        if (Find(key)) return;
        std::shared_ptr<T> asset;
        if (assetBundleName.empty()) {
            LogInfo("[ResourceSystem] - Failed to load asset '" + assetName + "' from bundle '" + assetBundleName +
                    "', load it form Resources instead.");
            asset = Platform::Resources::Load<T>(assetName);
        } else {
            asset = AssetBundle::AssetBundleSystem::I()->Load<T>(assetBundleName, assetName);
        }
        if (!asset) {
            LogInfo("[ResourceSystem] - Failed to load asset '" + assetName + "' from Resources.");
            // Nothing is stored for a failure, so the next request tries again. The mark left
            // behind has no effect, since Clear goes through stored keys only.
            return;
        }
        Store(key, LoadedResource(assetBundleName, std::static_pointer_cast<Platform::Object>(asset)));
    }

    template <class T>
    void PreloadAll(const std::string& assetBundleName, const std::string& assetName) {
        const std::string key = GetCacheKey<T>(assetBundleName, assetName);
        m_markedCacheKeys.insert(key);
        if (Find(key)) return;
        std::vector<ObjectPtr> all;
        if (assetBundleName.empty()) {
            // The built-in resources hold one asset per path.
            if (auto a = Platform::Resources::Load<T>(assetName)) all.push_back(a);
        } else if (auto got = AssetBundle::AssetBundleSystem::I()->LoadAll<T>(assetBundleName, assetName)) {
            for (auto& a : *got) all.push_back(a);
        }
        if (all.empty()) {
            LogError("[ResourceSystem] - Failed to load asset '" + assetName +
                     "', the asset didn't exist in the project");
            return;
        }
        Store(key, LoadedResource(assetBundleName, std::move(all)));
    }

    // The strings are taken by value and so live in the routine's frame; references to a caller's
    // strings could dangle after the first wait.
    template <class T>
    Platform::Routine PreloadAsync(std::string assetBundleName, std::string assetName) {
        const std::string key = GetCacheKey<T>(assetBundleName, assetName);
        if (assetBundleName.empty()) {
            // The built-in resources load at once, as the load of all assets of a name does.
            Preload<T>(assetBundleName, assetName);
            co_return;
        }
        m_markedCacheKeys.insert(key);
        // Two routines for one key can both pass this check while neither has stored its asset;
        // each then loads, and Store keeps the first result for both.
        if (Find(key)) co_return;
        const uint64_t start = Platform::Time::FrameCount();
        // The result is shared with the callback, never a local of this frame: a load that
        // completes after this routine was stopped writes into nothing that was freed.
        auto result = std::make_shared<ObjectPtr>();
        auto routine = AssetBundle::AssetBundleSystem::I()->LoadAssetAsync(
            assetBundleName, assetName, AssetBundle::AssetTypeOf<T>(), [result](ObjectPtr a) { *result = a; });
        if (routine) co_await std::move(*routine);
        // A null result or one of another type is not stored; StartLoadAsync then finds no entry
        // and reports the error.
        if (!std::dynamic_pointer_cast<T>(*result)) co_return;
        Store(key, LoadedResource(assetBundleName, *result));
        LogInfo("[ResourceSystem] - Loading AssetBundle '" + assetName + "' has done from frame " +
                std::to_string(start) + " to frame " + std::to_string(Platform::Time::FrameCount()) + ".");
    }

    template <class T>
    Platform::Routine PreloadAllAsync(std::string assetBundleName, std::string assetName) {
        if (assetBundleName.empty()) {
            PreloadAll<T>(assetBundleName, assetName);
            co_return;
        }
        const std::string key = GetCacheKey<T>(assetBundleName, assetName);
        m_markedCacheKeys.insert(key);
        if (Find(key)) co_return;
        const uint64_t start = Platform::Time::FrameCount();
        auto shared = std::make_shared<std::optional<std::vector<ObjectPtr>>>();  // as above
        auto routine = AssetBundle::AssetBundleSystem::I()->LoadAllAssetAsync(
            assetBundleName, assetName, AssetBundle::AssetTypeOf<T>(),
            [shared](std::optional<std::vector<ObjectPtr>> a) { *shared = std::move(a); });
        if (routine) co_await std::move(*routine);
        std::optional<std::vector<ObjectPtr>>& result = *shared;
        // A missing or empty list is not stored; the types of the elements are checked later, by
        // SafeCastAll.
        if (!result || result->empty()) co_return;
        Store(key, LoadedResource(assetBundleName, std::move(*result)));
        LogInfo("[ResourceSystem] - Loading AssetBundle '" + assetName + "' has done from frame " +
                std::to_string(start) + " to frame " + std::to_string(Platform::Time::FrameCount()) + ".");
    }

    template <class T>
    Platform::Routine StartLoadAsync(std::string assetBundleName, std::string assetName,
                                     std::function<void(Loaded<T>)> callback) {
        co_await PreloadAsync<LoadAs<T>>(assetBundleName, assetName);
        // Preloading returns no value, so success is read from the cache. The cast is done before
        // the callback runs and the entry is not used afterwards, so the callback may change the
        // cache.
        if (const LoadedResource* e = Find(GetCacheKey<T>(assetBundleName, assetName))) {
            SafeCall(callback, SafeCast<T>(e->Resource));
        } else {
            LogError(AsyncError(assetName, assetBundleName));
            SafeCall(callback, Loaded<T>{});
        }
    }

    template <class T>
    Platform::Routine StartLoadAllAsync(std::string assetBundleName, std::string assetName,
                                        std::function<void(std::optional<std::vector<Loaded<T>>>)> callback) {
        co_await PreloadAllAsync<T>(assetBundleName, assetName);
        // A cached list with no asset that casts to T arrives as an empty list, a failed load as
        // no value.
        if (const LoadedResource* e = Find(GetCacheKey<T>(assetBundleName, assetName))) {
            SafeCall(callback, std::optional<std::vector<Loaded<T>>>(SafeCastAll<T>(e->Resources)));
        } else {
            LogError(AsyncError(assetName, assetBundleName));
            SafeCall(callback, std::optional<std::vector<Loaded<T>>>());
        }
    }

    // Holds the same keys as m_order: Store adds to both and Clear removes from both.
    std::map<std::string, LoadedResource> m_loadedResources;
    std::vector<std::string> m_order;  // cache keys in the order they were stored
    // May hold keys that are not cached; Clear leaves the marks in place and only
    // ResetAssetCacheReferences removes them.
    std::set<std::string> m_markedCacheKeys;
};

}  // namespace Orvane::Resource
