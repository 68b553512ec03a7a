#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <typeindex>
#include <vector>

#include "platform/core/AsyncOperation.h"
#include "platform/core/Object.h"
#include "platform/core/TypeName.h"
#include "platform/serial/Json.h"

namespace Platform {

class SceneObject;
class Transform;

// An authored data asset (settings, tables). Loaded once per resource path and run; fields
// written at run time are seen by every holder.
class Asset : public Object {
public:
    ~Asset() override = default;
    // Called after the fields have been read.
    virtual void OnLoaded() {}
};

// A text resource: "PATH.csv", "PATH.txt" or "PATH.bytes".
class TextAsset : public Asset {
public:
    std::string text;
    const std::string& Text() const { return text; }
    std::vector<uint8_t> Bytes() const { return {text.begin(), text.end()}; }
};

// An object template ("PATH.prefab.json"): a tree that is never woken itself; copies are made
// with Instantiate (named "NAME(Clone)", as the engine names copies). The tree goes with the asset.
class Prefab : public Asset {
public:
    ~Prefab() override;
    SceneObject* Root() const { return m_root.Get(); }
    SceneObject* Instantiate(Transform* parent = nullptr, bool worldPositionStays = false) const;
    void SetRoot(SceneObject* root);

private:
    Ref<SceneObject> m_root;
};

struct AssetTypeInfo {
    const std::type_info* type = nullptr;
    std::string fullName;
    std::string shortName;
    std::function<std::shared_ptr<Asset>()> create;
    std::function<void(Asset&, const Json&, JsonReadContext&)> read;
};

// Asset types by name, for files that name their type ("$type").
class AssetTypes {
public:
    template <class T>
    static bool Register() {
        AssetTypeInfo info;
        info.type = &typeid(T);
        info.fullName = TypeFullName<T>();
        info.shortName = TypeShortName<T>();
        info.create = [] { return std::static_pointer_cast<Asset>(std::make_shared<T>()); };
        info.read = [](Asset& a, const Json& j, JsonReadContext& ctx) {
            if constexpr (HasReflect<T>) {
                json_detail::ReportUnknownFields(j, static_cast<T&>(a), &ctx);
                json_detail::ReadVisitor v{j, &ctx};
                static_cast<T&>(a).Reflect(v);
            }
        };
        Add(std::type_index(typeid(T)), std::move(info));
        return true;
    }
    static const AssetTypeInfo* FindByName(const std::string& name);
    static const AssetTypeInfo* Find(std::type_index type);

private:
    static void Add(std::type_index type, AssetTypeInfo info);
};

class ResourceRequest : public AsyncOperation {
public:
    std::shared_ptr<Object> asset;
    template <class T>
    std::shared_ptr<T> As() const {
        return std::dynamic_pointer_cast<T>(asset);
    }
    std::function<std::shared_ptr<Object>()> load;
    bool Advance() override;
};

template <class T>
struct ResourceLoader;

// Content is a folder; a resource path maps to a file under "Resources/".
class Resources {
public:
    static void SetContentRoot(const std::string& dir);
    static const std::string& ContentRoot();
    // The file for a resource path and an ending (".json"), or empty when it does not exist.
    static std::string FindFile(const std::string& path, const std::vector<std::string>& endings);
    // The file of scene `name` ("Scenes/NAME.scene.json"), or empty; held to the same rules.
    static std::string FindSceneFile(const std::string& name);
    static std::optional<std::string> ReadText(const std::string& file);
    // A resource path stays inside the content folder: relative, with no ".." part.
    static bool IsSafePath(const std::string& path);

    // The asset at `path`, loaded once per run and type; null when there is none.
    template <class T>
    static std::shared_ptr<T> Load(const std::string& path) {
        // One instance per path: a cached asset of this type (or of a subtype) is shared.
        if (auto cached = Cached(path, [](Object* o) { return dynamic_cast<T*>(o) != nullptr; }))
            return std::dynamic_pointer_cast<T>(cached);
        std::shared_ptr<T> loaded = ResourceLoader<T>::Load(path);
        if (loaded) Store(path, std::type_index(typeid(T)), loaded);
        return loaded;
    }
    // Loads over frames: the request completes in the loading pass of a later frame.
    template <class T>
    static std::shared_ptr<ResourceRequest> LoadAsync(const std::string& path) {
        auto req = std::make_shared<ResourceRequest>();
        req->load = [path] { return std::static_pointer_cast<Object>(Load<T>(path)); };
        AsyncOperation::Schedule(req);
        return req;
    }
    // Drops cached assets that nothing else holds.
    static void UnloadUnusedAssets();
    static void UnloadAsset(const std::string& path);
    static bool IsCached(const std::string& path);

    // Reads a JSON asset file into a new instance of T (or of the registered type it names).
    static std::shared_ptr<Asset> LoadJsonAsset(const std::string& path, std::type_index wanted,
                                                const std::function<std::shared_ptr<Asset>()>& create,
                                                const std::function<void(Asset&, const Json&, JsonReadContext&)>& read,
                                                const std::function<bool(Asset*)>& isWanted);
    static void ResetCache();

private:
    static std::shared_ptr<Object> Cached(const std::string& path, const std::function<bool(Object*)>& isWanted);
    static void Store(const std::string& path, std::type_index type, std::shared_ptr<Object> obj);
};

// While it lives, resource paths resolve under `root` + "/Resources" in place of the content
// folder, and what loads is cached apart under `cacheTag`. Asset bundles load their assets
// through it, so a bundle's files read exactly as the content folder's do.
class ScopedResourceRoot {
public:
    ScopedResourceRoot(std::string root, std::string cacheTag);
    ~ScopedResourceRoot();
    ScopedResourceRoot(const ScopedResourceRoot&) = delete;
    ScopedResourceRoot& operator=(const ScopedResourceRoot&) = delete;

private:
    std::string m_previousRoot;
    std::string m_previousTag;
};

// Settings assets and records: "PATH.json".
template <class T>
struct ResourceLoader {
    static std::shared_ptr<T> Load(const std::string& path) {
        static_assert(std::is_base_of_v<Asset, T>, "Resources::Load needs an asset type or a loader");
        auto a = Resources::LoadJsonAsset(
            path, std::type_index(typeid(T)), [] { return std::static_pointer_cast<Asset>(std::make_shared<T>()); },
            [](Asset& asset, const Json& j, JsonReadContext& ctx) {
                if constexpr (HasReflect<T>) {
                    json_detail::ReportUnknownFields(j, static_cast<T&>(asset), &ctx);
                    json_detail::ReadVisitor v{j, &ctx};
                    static_cast<T&>(asset).Reflect(v);
                }
            },
            [](Asset* a) { return dynamic_cast<T*>(a) != nullptr; });
        return std::dynamic_pointer_cast<T>(a);
    }
};

template <>
struct ResourceLoader<TextAsset> {
    static std::shared_ptr<TextAsset> Load(const std::string& path);
};

template <>
struct ResourceLoader<Prefab> {
    static std::shared_ptr<Prefab> Load(const std::string& path);
};

template <class T>
std::shared_ptr<T> LoadAssetForJson(const std::string& path) {
    return Resources::Load<T>(path);
}

}  // namespace Platform

// In a source file: registers an asset type for files that name it.
#define PLATFORM_REGISTER_ASSET(T)                                                            \
    [[maybe_unused]] static const bool PLATFORM_ASSET_CONCAT(s_registerAsset_, __COUNTER__) = \
        ::Platform::AssetTypes::Register<T>();
#define PLATFORM_ASSET_CONCAT_INNER(a, b) a##b
#define PLATFORM_ASSET_CONCAT(a, b) PLATFORM_ASSET_CONCAT_INNER(a, b)
