/*
 * Separates what to load from how a type is loaded, so that one virtual interface can serve every
 * asset type. AssetTypeOf<T>() packs the typed bundle calls into an AssetTypeOps, which callers
 * pass along with the bundle and asset names. AssetLoader implements the interface with a
 * manifest, a map from base names to variant files, and an AssetBundleLoader that does the opening
 * and closing. Variants should be chosen before loading, since a later change closes the bundles
 * whose file differs.
 */
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/assetbundle/AssetBundleLoader.h"
#include "platform/bundle/Hash128.h"
#include "platform/routines/Routine.h"

namespace Orvane::AssetBundle {

using ObjectPtr = std::shared_ptr<Platform::Object>;

// How to load one asset type from an opened bundle; made once per type by AssetTypeOf<T>().
struct AssetTypeOps {
    // Returns null if the asset could not be loaded; AssetLoader logs that case.
    std::function<ObjectPtr(Platform::AssetBundle&, const std::string&)> Load;
    std::function<std::vector<ObjectPtr>(Platform::AssetBundle&, const std::string&)> LoadAll;
    // Must return a request, because AssetLoader attaches its completion callback without a null
    // check.
    std::function<std::shared_ptr<Platform::ResourceRequest>(Platform::AssetBundle&, const std::string&)> LoadAsync;
};

// Each T has one static instance, built on first use and kept until the program ends. The
// asynchronous loads rely on this, as they keep a reference to the ops across frames.
template <class T>
const AssetTypeOps& AssetTypeOf() {
    static const AssetTypeOps ops{
        [](Platform::AssetBundle& b, const std::string& n) -> ObjectPtr { return b.LoadAsset<T>(n); },
        [](Platform::AssetBundle& b, const std::string& n) {
            std::vector<ObjectPtr> out;
            // The elements are copied one by one because a vector of pointers to T does not
            // convert to a vector of ObjectPtr, although each pointer does.
            for (auto& a : b.LoadAssetWithSubAssets<T>(n)) out.push_back(a);
            return out;
        },
        [](Platform::AssetBundle& b, const std::string& n) { return b.LoadAssetAsync<T>(n); }};
    return ops;
}

using AssetCallback = std::function<void(ObjectPtr)>;
using AssetsCallback = std::function<void(std::optional<std::vector<ObjectPtr>>)>;

// An asset loader over one bundle folder.
class IAssetLoader {
public:
    // Virtual because AssetBundleSystem destroys its loader through a pointer to this interface.
    virtual ~IAssetLoader() = default;
    virtual bool BlockFileOpening() const = 0;
    virtual void SetBlockFileOpening(bool block) = 0;
    // A false result means the request was refused and the previous mapping still applies.
    virtual bool SetVariants(const std::vector<std::string>& variants) = 0;
    virtual ObjectPtr LoadAsset(const std::string& assetBundleName, const std::string& assetName,
                                const AssetTypeOps& type) = 0;
    // No value stands for a bundle that did not open, an empty list for one that held no matching
    // assets.
    virtual std::optional<std::vector<ObjectPtr>> LoadAllAsset(const std::string& assetBundleName,
                                                               const std::string& assetName,
                                                               const AssetTypeOps& type) = 0;
    // The names are passed by value because the routine goes on after the call returns; type is a
    // reference and has to outlive the routine.
    virtual Platform::Routine LoadAssetAsync(std::string assetBundleName, std::string assetName,
                                             const AssetTypeOps& type, AssetCallback onAssetLoaded) = 0;
    virtual Platform::Routine LoadAllAssetAsync(std::string assetBundleName, std::string assetName,
                                                const AssetTypeOps& type, AssetsCallback onAssetLoaded) = 0;
    virtual Platform::Hash128 GetAssetBundleHash(const std::string& assetBundleName) = 0;
    virtual std::vector<std::string> GetAllAssetNames(const std::string& assetBundleName) = 0;
    virtual void UnloadAssetBundle(const std::string& assetBundleName) = 0;
    virtual void UnloadAllAssetBundles() = 0;
    // The list names the bundles to keep, not the ones to unload.
    virtual void SafeUnloadAssetBundles(const std::vector<std::string>& stayAssetBundleNames) = 0;
};

// Maps every bundle to the file of the selected variant and loads assets by type.
class AssetLoader : public IAssetLoader {
public:
    // Without a value for availableVariants every variant request is accepted; with a list, a
    // request naming a variant outside it is refused.
    AssetLoader(std::string loadingPath, std::shared_ptr<Platform::AssetBundleManifest> manifest,
                std::optional<std::vector<std::string>> availableVariants);

    // The manifest of the bundle folder `path` (its platform-named bundle), or null.
    static std::shared_ptr<Platform::AssetBundleManifest> LoadManifest(const std::string& path);
    // The manifest held by one manifest bundle file, or null when the file is none.
    static std::shared_ptr<Platform::AssetBundleManifest> ReadManifestFile(const std::string& file);

    bool BlockFileOpening() const override { return m_assetBundleLoader->BlockFileOpening(); }
    void SetBlockFileOpening(bool block) override { m_assetBundleLoader->SetBlockFileOpening(block); }
    bool SetVariants(const std::vector<std::string>& variants) override;
    // Takes a base name such as ui and returns the mapped file name, or the same name if it has no
    // variants. The first call builds the map if SetVariants has not done so.
    std::string RemapVariantName(const std::string& baseName);

    ObjectPtr LoadAsset(const std::string& assetBundleName, const std::string& assetName,
                        const AssetTypeOps& type) override;
    std::optional<std::vector<ObjectPtr>> LoadAllAsset(const std::string& assetBundleName, const std::string& assetName,
                                                       const AssetTypeOps& type) override;
    Platform::Routine LoadAssetAsync(std::string assetBundleName, std::string assetName, const AssetTypeOps& type,
                                     AssetCallback onAssetLoaded) override;
    Platform::Routine LoadAllAssetAsync(std::string assetBundleName, std::string assetName, const AssetTypeOps& type,
                                        AssetsCallback onAssetLoaded) override;
    Platform::Hash128 GetAssetBundleHash(const std::string& assetBundleName) override;
    std::vector<std::string> GetAllAssetNames(const std::string& assetBundleName) override;
    void UnloadAssetBundle(const std::string& assetBundleName) override {
        m_assetBundleLoader->Unload(assetBundleName);
    }
    // Closes the bundles but keeps the variant map, so later loads open the same variant files
    // again.
    void UnloadAllAssetBundles() override { m_assetBundleLoader->UnloadAll(); }
    void SafeUnloadAssetBundles(const std::vector<std::string>& stayAssetBundleNames) override {
        m_assetBundleLoader->SafeUnload(stayAssetBundleNames);
    }

    // The reference is valid only as long as this AssetLoader exists.
    AssetBundleLoader& Loader() { return *m_assetBundleLoader; }

private:
    // Shared with the bundle loader; if null, the variant map comes out empty and hashes are
    // default values.
    std::shared_ptr<Platform::AssetBundleManifest> m_assetBundleManifest;
    // Calls back into this object for names, so it must not be used once this object is gone.
    std::unique_ptr<AssetBundleLoader> m_assetBundleLoader;
    // Fixed at construction; a newly downloaded variant becomes selectable through a new
    // AssetLoader.
    std::optional<std::vector<std::string>> m_availableVariants;
    // Base name to full file name, such as ui to ui.de. No value means not built yet, which
    // differs from an empty map for a manifest without variants.
    std::optional<std::map<std::string, std::string>> m_assetBundleVariantMap;
};

}  // namespace Orvane::AssetBundle
