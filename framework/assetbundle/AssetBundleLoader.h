#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/core/AsyncResult.h"
#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/BundleManifest.h"

namespace Orvane::AssetBundle {

using BundlePtr = std::shared_ptr<Platform::AssetBundle>;
using OpenRequest = std::shared_ptr<Platform::AssetBundleCreateRequest>;

// How long each bundle took to open, for inspection in development.
class AssetBundleMonitor {
public:
    struct AssetBundleLoadInfo {
        std::string Name;
        float LoadTime = 0;
        float StartTime = 0;
    };
    static std::map<std::string, AssetBundleLoadInfo>& LoadedAB();
    static std::map<std::string, AssetBundleLoadInfo>& AllUsedAB();
    static void StartLoad(const std::string& name);
    static void LoadComplete(const std::string& name);
    static void Unload(const std::string& name);
};

struct AssetBundleHelper {
    // The name up to its second "/"; names with fewer than two are returned as they are.
    static std::string GetGroupName(const std::string& assetBundleName);
};

// Opens and closes the bundle files of one folder, each together with everything it depends on.
class AssetBundleLoader {
public:
    using VariantSelector = std::function<std::optional<std::string>(const std::string&)>;
    class AssetBundleLoadResult;

    struct AssetBundleEntry {
        std::string AssetBundleName;
        std::optional<std::string> AssetBundleNameWithVariant;
        BundlePtr AssetBundle;
        OpenRequest CreateRequest;
        std::shared_ptr<AssetBundleLoadResult> LoadingRequest;
    };

    // A bundle's load with its dependencies: completes once every open it waits for has opened,
    // or at the first that fails.
    class AssetBundleLoadResult : public ISyncableAsyncResult<BundlePtr>,
                                  public std::enable_shared_from_this<AssetBundleLoadResult> {
    public:
        AssetBundleLoadResult(std::vector<OpenRequest> requests, AssetBundleEntry* mainEntry,
                              std::weak_ptr<const bool> loaderAlive);
        void Start();
        BundlePtr Wait() override;
        void AddOnComplete(const Listener& listener) override { m_listeners.AddOnComplete(listener); }
        void RemoveOnComplete(const Listener& listener) override { m_listeners.RemoveOnComplete(listener); }
        bool IsCompleted() const override { return m_isCompleted; }
        BundlePtr Result() const override { return m_result; }

    private:
        void OnRequestComplete(bool opened);
        void Complete(bool success);

        std::vector<OpenRequest> m_requests;
        AssetBundleEntry* m_mainEntry;
        std::weak_ptr<const bool> m_loaderAlive;
        int m_waitingCount = 0;
        bool m_isCompleted = false;
        BundlePtr m_result;
        CallbackResult<BundlePtr> m_listeners;
    };

    AssetBundleLoader(std::string loadingPath, std::shared_ptr<Platform::AssetBundleManifest> manifest,
                      VariantSelector variantSelector);
    ~AssetBundleLoader();

    bool BlockFileOpening() const { return m_blockFileOpening; }
    void SetBlockFileOpening(bool block) { m_blockFileOpening = block; }

    BundlePtr Load(const std::string& assetBundleName);
    SyncableValueResult<BundlePtr> LoadAsync(const std::string& assetBundleName);
    void Unload(const std::string& assetBundleName);
    void UnloadAll();
    void SafeUnload(const std::vector<std::string>& stayAssetBundleNames);

    static std::string GetAssetBundleNameWithoutVariant(const std::string& name);
    std::string GetAssetBundleNameWithVariant(const std::string& name) const;

    // The base names whose bundles are open now.
    std::vector<std::string> OpenBundleNames() const;
    bool IsOpen(const std::string& assetBundleName) const;

private:
    std::string FixVariant(AssetBundleEntry& entry);
    // Every entry reachable through dependencies, each once, depth first; a fresh list per call.
    std::vector<AssetBundleEntry*> GetAllDependencies(AssetBundleEntry& entry) const;
    BundlePtr LoadInternal(AssetBundleEntry& entry);
    bool LoadAsyncInternal(AssetBundleEntry& entry, std::vector<OpenRequest>& requests);
    void UnStandby(AssetBundleEntry& entry);
    void Close(AssetBundleEntry& entry);
    AssetBundleEntry* Find(const std::string& name) const;

    std::string m_loadingPath;
    std::shared_ptr<Platform::AssetBundleManifest> m_manifest;
    VariantSelector m_variantSelector;
    std::map<std::string, std::unique_ptr<AssetBundleEntry>> m_entries;
    std::vector<AssetBundleEntry*> m_entryOrder;
    bool m_blockFileOpening = false;
    // Completion handlers of opens still in flight check it before touching an entry.
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);
};

}  // namespace Orvane::AssetBundle
