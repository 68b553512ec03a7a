/*
 * Offers typed asset loads on top of an untyped loader that can be swapped at run time. The Load
 * and LoadAll templates pass AssetTypeOf<T>() to LoadObject and LoadAllObjects, then cast the
 * results back to T. Initialize must finish successfully before the version, variant and
 * dependency queries describe a loaded manifest. Marks gather as bundles are loaded and stay until
 * ResetAssetBundleReferences, which starts a new round before UnloadUnusedAssetBundles.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "framework/assetbundle/AssetBundleDownloadService.h"
#include "framework/assetbundle/AssetLoader.h"
#include "framework/core/SceneSingleton.h"

namespace Orvane::AssetBundle {

// The one entry point of the bundle system: picks the bundle folder (shipped or downloaded),
// loads its manifest, hands typed loads to the asset loader, keeps the marks of bundles in use,
// applies a variant and fronts the download service.
class AssetBundleSystem : public SceneSingleton<AssetBundleSystem> {
public:
    using BoolCallback = std::function<void(bool)>;

    AssetBundleLoadType LoadType() const { return m_assetBundleLoadType; }
    const std::optional<std::string>& LoadedAssetVersion() const { return m_loadedAssetVersion; }
    // Returns a reference to the live member, which InitializeManifest clears and sets again; copy
    // it if the value has to outlast a reload.
    const std::optional<std::string>& LoadedVariant() const { return m_loadedVariant; }

    void Initialize(std::optional<std::string> variant, BoolCallback onCompleted);
    Platform::Routine DownloadCatalogs(AssetBundleDownloadService::RequestCatalogModel requestModel,
                                       BoolCallback onFinished);
    bool PrepareDownload(AssetBundlePackageType packageType);
    void Download(BoolCallback onComplete, AssetBundleDownloadService::ProgressCallback onProgress);
    void StopDownload();
    float FetchDownloadSize();
    void ClearAssetBundleCaches(std::function<void()> onComplete);

    // Null means either that nothing was loaded or that the object is not a T, because the cast
    // yields null for a mismatch.
    template <class T>
    std::shared_ptr<T> Load(const std::string& assetBundleName, const std::string& assetName) {
        return std::dynamic_pointer_cast<T>(LoadObject(assetBundleName, assetName, AssetTypeOf<T>()));
    }
    // Keeps the difference between no value (no loader or no bundle) and an empty list (no
    // matching assets).
    template <class T>
    std::optional<std::vector<std::shared_ptr<T>>> LoadAll(const std::string& assetBundleName,
                                                           const std::string& assetName) {
        auto all = LoadAllObjects(assetBundleName, assetName, AssetTypeOf<T>());
        if (!all) return std::nullopt;
        std::vector<std::shared_ptr<T>> out;
        // Null entries and objects of another type fail the cast and are left out, so the result
        // can be shorter than the loaded list.
        for (auto& a : *all)
            if (auto t = std::dynamic_pointer_cast<T>(a)) out.push_back(std::move(t));
        return out;
    }
    ObjectPtr LoadObject(const std::string& assetBundleName, const std::string& assetName, const AssetTypeOps& type);
    std::optional<std::vector<ObjectPtr>> LoadAllObjects(const std::string& assetBundleName,
                                                         const std::string& assetName, const AssetTypeOps& type);
    // The loader's routine, not yet started (none, after calling back with none, without a loader).
    std::optional<Platform::Routine> LoadAssetAsync(const std::string& assetBundleName, const std::string& assetName,
                                                    const AssetTypeOps& type, AssetCallback onAssetLoaded);
    std::optional<Platform::Routine> LoadAllAssetAsync(const std::string& assetBundleName, const std::string& assetName,
                                                       const AssetTypeOps& type, AssetsCallback onAssetLoaded);

    void UnloadAssetBundle(const std::string& assetBundleName);
    void UnloadAll();
    void UnloadUnusedAssetBundles();
    // Marks form a set, so repeated loads of one bundle count once. A mark does not open the
    // bundle; it puts the name on the keep list of UnloadUnusedAssetBundles.
    void MarkAssetBundle(const std::string& assetBundleName) { m_markedAssetBundles.insert(assetBundleName); }
    void ResetAssetBundleReferences() { m_markedAssetBundles.clear(); }
    Platform::Hash128 GetAssetBundleHash(const std::string& assetBundleName);
    std::vector<std::string> GetAllAssetNames(const std::string& assetBundleName);
    std::vector<std::string> GetDependencies(const std::string& assetBundleName) const;
    void SetLocaleVariant(const std::string& variant);

    // The loader is still owned here and is destroyed when a new manifest is installed, so the
    // pointer must not be kept across Initialize.
    IAssetLoader* CurrentLoader() const { return m_assetLoader.get(); }
    const std::set<std::string>& MarkedAssetBundles() const { return m_markedAssetBundles; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void SetAssetLoader(std::unique_ptr<IAssetLoader> loader);
    Platform::Routine InitializeManifest(std::optional<std::string> variant, BoolCallback onCompleted);

    AssetBundleLoadType m_assetBundleLoadType = AssetBundleLoadType::Network;
    // Null until a manifest has been loaded; the methods that use it check for that first.
    std::unique_ptr<IAssetLoader> m_assetLoader;
    // Set by InitializeManifest for dependency queries, and kept when a later reload fails.
    std::shared_ptr<Platform::AssetBundleManifest> m_assetBundleManifest;
    std::set<std::string> m_markedAssetBundles;
    // Empty while the shipped folder is in use, since falling back discards the saved version.
    std::optional<std::string> m_loadedAssetVersion;
    // The variant asked for, which can be ahead of the files the loader maps after
    // SetLocaleVariant.
    std::optional<std::string> m_loadedVariant;
};

}  // namespace Orvane::AssetBundle
