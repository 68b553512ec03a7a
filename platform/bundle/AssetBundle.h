#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/AsyncOperation.h"
#include "platform/core/Object.h"
#include "platform/resources/Resources.h"

namespace Platform {

class AssetBundleCreateRequest;

// An opened bundle file (see BundleArchive). Its files are laid out in a folder of their own
// while it is open, and its assets load from there the same way as from the content folder:
// a settings asset from "NAME.json", a sprite from "NAME.png", a template from
// "NAME.prefab.json". Assets are named by their path inside the bundle without the ending
// ("ui/title"), or by their file name alone when that is unique ("title").
class AssetBundle : public Object, public std::enable_shared_from_this<AssetBundle> {
public:
    ~AssetBundle() override;

    // The bundle at `path`, or null (with a log line) when it cannot be opened.
    static std::shared_ptr<AssetBundle> LoadFromFile(const std::string& path);
    // Opens on a later frame; `WaitForCompletion` of the request opens it at once.
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(const std::string& path);

    template <class T>
    std::shared_ptr<T> LoadAsset(const std::string& name) {
        std::string path = ResolvePath(name);
        if (path.empty()) return nullptr;
        ScopedResourceRoot scope(m_folder, m_cacheTag);
        return Resources::Load<T>(path);
    }
    // The asset with what it holds of type T: a texture's sprite, the template's components of
    // T; here one asset per name, so the list holds at most one.
    template <class T>
    std::vector<std::shared_ptr<T>> LoadAssetWithSubAssets(const std::string& name) {
        std::vector<std::shared_ptr<T>> out;
        if (auto a = LoadAsset<T>(name)) out.push_back(std::move(a));
        return out;
    }
    // Loads in the loading pass of a later frame.
    template <class T>
    std::shared_ptr<ResourceRequest> LoadAssetAsync(const std::string& name) {
        auto req = std::make_shared<ResourceRequest>();
        std::weak_ptr<AssetBundle> self = weak_from_this();
        req->load = [self, name]() -> std::shared_ptr<Object> {
            auto b = self.lock();
            return b && b->IsOpen() ? std::static_pointer_cast<Object>(b->LoadAsset<T>(name)) : nullptr;
        };
        AsyncOperation::Schedule(req);
        return req;
    }

    // The paths of every file in the bundle, endings included.
    std::vector<std::string> GetAllAssetNames() const { return m_paths; }
    bool Contains(const std::string& name) const { return !ResolvePath(name).empty(); }
    bool IsOpen() const { return m_open; }
    // Closes the bundle. Assets loaded from it stay usable either way (they are plain objects).
    void Unload(bool unloadAllLoadedObjects);

    // How many bundles are open now.
    static int OpenCount();

private:
    AssetBundle() = default;
    static std::shared_ptr<AssetBundle> Open(const std::string& path);
    std::string ResolvePath(const std::string& name) const;

    std::string m_folder;
    std::string m_cacheTag;
    std::vector<std::string> m_paths;
    bool m_open = false;

    friend class AssetBundleCreateRequest;
};

class AssetBundleCreateRequest : public AsyncOperation {
public:
    std::shared_ptr<AssetBundle> assetBundle() {
        WaitForCompletion();
        return m_bundle;
    }
    // Opens now when the open is still pending; the completion callbacks run before it returns.
    void WaitForCompletion();
    bool Advance() override;

private:
    std::string m_path;
    std::shared_ptr<AssetBundle> m_bundle;
    bool m_opened = false;
    friend class AssetBundle;
};

}  // namespace Platform
