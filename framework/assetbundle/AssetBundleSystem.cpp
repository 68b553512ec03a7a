/*
 * Chooses between the downloaded bundle folder and the shipped one, builds an AssetLoader over the
 * chosen folder, and passes loads, unloads and downloads on. Awake sets up a loader on the shipped
 * folder if its manifest loads; InitializeManifest later replaces it through SetAssetLoader, which
 * also applies the selected variant. Download and ClearAssetBundleCaches block file opening on the
 * current loader, and a later run of InitializeManifest lifts the block. Loads add their bundle
 * name to a shared set of marks, which UnloadUnusedAssetBundles hands over as the bundles to keep.
 */
#include "framework/assetbundle/AssetBundleSystem.h"

#include <algorithm>
#include <filesystem>

#include "framework/assetbundle/AssetBundleConfig.h"
#include "framework/logging/LogType.h"
#include "framework/logging/Logger.h"
#include "platform/core/Time.h"

namespace Orvane::AssetBundle {

namespace {
const std::string TAG = "[AssetBundleSystem] - ";
void Log(const std::string& text) { Logger::Log(LogType::AssetBundle, TAG + text); }
void LogError(const std::string& text) { Logger::LogError(LogType::AssetBundle, TAG + text); }
// Without a value the list still has one element, an empty string; it is never an empty list.
std::vector<std::string> One(const std::optional<std::string>& v) { return {v.value_or(std::string())}; }
const char* LoadTypeName(AssetBundleLoadType t) {
    switch (t) {
        case AssetBundleLoadType::Simulate:
            return "Simulate";
        case AssetBundleLoadType::Streaming:
            return "Streaming";
        default:
            return "Network";
    }
}
}  // namespace

// Loads the shipped manifest synchronously, so assets can be loaded before Initialize has run. If
// that manifest is missing, m_assetLoader stays null and the load methods return their empty
// results. The manifest goes to the loader alone; m_assetBundleManifest is set by
// InitializeManifest, so GetDependencies returns an empty list until then.
void AssetBundleSystem::Awake() {
    SceneSingleton::Awake();
    m_assetBundleLoadType = AssetBundleLoadType::Network;
    const std::string shipped = AssetBundleDef::GetStreamingAssetBundlesPath();
    // With no list of available variants, SetVariants accepts whichever variant is asked for.
    if (auto manifest = AssetLoader::LoadManifest(shipped))
        SetAssetLoader(std::make_unique<AssetLoader>(shipped, manifest, std::nullopt));
}

void AssetBundleSystem::OnDestroy() {
    SceneSingleton::OnDestroy();
    if (m_assetLoader) {
        // A standard exception thrown while unloading ends here, so it cannot interrupt the
        // teardown.
        try {
            m_assetLoader->UnloadAllAssetBundles();
        } catch (const std::exception&) {
        }
    }
}

// Takes ownership of a loader that must not be null. The old loader closes its bundles before it
// is destroyed by the assignment, and the new one gets its variant before it becomes reachable
// through m_assetLoader.
void AssetBundleSystem::SetAssetLoader(std::unique_ptr<IAssetLoader> loader) {
    if (m_assetLoader) m_assetLoader->UnloadAllAssetBundles();
    loader->SetVariants(One(m_loadedVariant));
    m_assetLoader = std::move(loader);
}

void AssetBundleSystem::Initialize(std::optional<std::string> variant, BoolCallback onCompleted) {
    Log(std::string("Initialize with load type '") + LoadTypeName(m_assetBundleLoadType) + "'");
    StartRoutine(InitializeManifest(std::move(variant), std::move(onCompleted)));
}

// Runs as a coroutine, so both parameters are taken by value and survive the wait for the next
// frame. Success replaces manifest, version, variant and loader together; failure leaves the
// previous loader and manifest in place, with version and variant empty.
Platform::Routine AssetBundleSystem::InitializeManifest(std::optional<std::string> variant, BoolCallback onCompleted) {
    std::string folder = AssetBundleConfig::GetAssetBundleDownloadPath();
    Log("The Local AssetBundle Path is " + folder);
    std::optional<std::string> version = AssetBundleConfig::SavedAssetVersion();
    std::optional<std::vector<std::string>> available = AssetBundleConfig::SavedAssetVariants();
    std::error_code ec;
    bool noManifest = !std::filesystem::exists(folder + AssetBundleDef::PlatformNameOrEmpty(), ec);
    bool noVersion = !version || version->empty();
    bool otherVariant =
        variant && !variant->empty() && std::find(available->begin(), available->end(), *variant) == available->end();
    // Falling back drops the saved version and variant list along with the folder, since both
    // describe the downloaded files. For example, saved variants {en} and a request for de select
    // the shipped folder, and the cleared list then lets SetVariants accept de.
    if (noManifest || noVersion || otherVariant) {
        folder = AssetBundleDef::GetStreamingAssetBundlesPath();
        version.reset();
        available.reset();
        Log("The Local AssetBundle Path Changed to " + folder);
    }
    // Cleared before the wait, so the getters report neither value while the manifest is loading.
    m_loadedAssetVersion.reset();
    m_loadedVariant.reset();
    if (m_assetLoader) {
        m_assetLoader->UnloadAllAssetBundles();
        // Lifts a block left by Download or ClearAssetBundleCaches; this loader remains in use if
        // the new manifest fails to load.
        m_assetLoader->SetBlockFileOpening(false);
    }
    co_await Platform::NextFrame{};
    Log("Start Loading AssetBundleManifest at frame " + std::to_string(Platform::Time::FrameCount()));
    auto manifest = AssetLoader::LoadManifest(folder);
    if (manifest) {
        Log("Finish Loading AssetBundleManifest at frame " + std::to_string(Platform::Time::FrameCount()));
        m_assetBundleManifest = manifest;
        m_loadedAssetVersion = version;
        // Has to be set before SetAssetLoader, which reads m_loadedVariant to choose the new
        // loader's files. SetAssetLoader also unloads the old loader again, which covers bundles
        // opened during the one-frame wait.
        m_loadedVariant = variant;
        SetAssetLoader(std::make_unique<AssetLoader>(folder, manifest, available));
        if (onCompleted) onCompleted(true);
    } else {
        LogError("Manifest Asset Loading Failed!");
        if (onCompleted) onCompleted(false);
    }
}

Platform::Routine AssetBundleSystem::DownloadCatalogs(AssetBundleDownloadService::RequestCatalogModel requestModel,
                                                      BoolCallback onFinished) {
    if (m_assetBundleLoadType == AssetBundleLoadType::Simulate) {
        Log("The AssetBundle load type Simulate, don't need to initialize download.");
        m_loadedAssetVersion = requestModel.Version;
        onFinished(true);
        co_return;
    }
    co_await AssetBundleDownloadService::I()->DownloadCatalogs(std::move(requestModel), std::move(onFinished));
}

// The variant is read at this moment, so a SetLocaleVariant call has to come first to affect what
// is prepared.
bool AssetBundleSystem::PrepareDownload(AssetBundlePackageType packageType) {
    if (m_assetBundleLoadType == AssetBundleLoadType::Simulate) return false;
    return AssetBundleDownloadService::I()->PrepareDownload(packageType, One(m_loadedVariant));
}

// Needs a callable onComplete, as it is invoked without a check. After a success this method
// neither reloads the manifest nor lifts the block on file opening; Initialize does both.
void AssetBundleSystem::Download(BoolCallback onComplete, AssetBundleDownloadService::ProgressCallback onProgress) {
    if (m_assetBundleLoadType == AssetBundleLoadType::Simulate) {
        Log("The AssetBundle load type is Simulate, don't need to download.");
        onComplete(true);
        return;
    }
    // The block is in place before the service starts, so the loader is already held back when
    // files begin to change.
    if (m_assetLoader) m_assetLoader->SetBlockFileOpening(true);
    // The callback may arrive after this system is gone; the handle then yields null and
    // onComplete is not called.
    Platform::Ref<AssetBundleSystem> self(this);
    AssetBundleDownloadService::I()->StartDownload(
        [self, onComplete](bool success) {
            AssetBundleSystem* system = self.Get();
            if (!system) return;
            if (success) {
                system->m_loadedAssetVersion = AssetBundleConfig::SavedAssetVersion();
                onComplete(true);
                return;
            }
            // The catalogue fetch cleared the saved version, so this falls back to the shipped folder.
            system->Initialize(std::nullopt, [onComplete](bool) { onComplete(false); });
        },
        std::move(onProgress));
}

void AssetBundleSystem::StopDownload() { AssetBundleDownloadService::I()->StopDownload(); }
float AssetBundleSystem::FetchDownloadSize() { return AssetBundleDownloadService::I()->FetchDownloadSize(); }

// Blocks file opening, clears the downloads and then reloads a manifest, in that order. The
// completion callback runs after the reload whether or not it succeeded, since no result is passed
// on.
void AssetBundleSystem::ClearAssetBundleCaches(std::function<void()> onComplete) {
    // The lambda captures nothing and takes its values as parameters, because parameters are
    // copied into the coroutine frame while captures would die with the closure when this method
    // returns.
    auto routine = [](AssetBundleSystem* self, std::function<void()> done) -> Platform::Routine {
        if (self->m_assetLoader) self->m_assetLoader->SetBlockFileOpening(true);
        AssetBundleDownloadService::I()->ClearDownloadCaches();
        if (self->m_assetBundleLoadType != AssetBundleLoadType::Simulate)
            co_await self->InitializeManifest(self->m_loadedVariant, nullptr);
        if (done) done();
    };
    StartRoutine(routine(this, std::move(onComplete)));
}

// The bundle is marked before the load, so a failed load leaves a mark too; without a loader
// nothing is marked.
ObjectPtr AssetBundleSystem::LoadObject(const std::string& assetBundleName, const std::string& assetName,
                                        const AssetTypeOps& type) {
    if (!m_assetLoader) return nullptr;
    MarkAssetBundle(assetBundleName);
    return m_assetLoader->LoadAsset(assetBundleName, assetName, type);
}

// No value means there is no loader or the bundle could not be opened; an empty list means the
// bundle opened but yielded no assets.
std::optional<std::vector<ObjectPtr>> AssetBundleSystem::LoadAllObjects(const std::string& assetBundleName,
                                                                        const std::string& assetName,
                                                                        const AssetTypeOps& type) {
    if (!m_assetLoader) return std::nullopt;
    MarkAssetBundle(assetBundleName);
    return m_assetLoader->LoadAllAsset(assetBundleName, assetName, type);
}

std::optional<Platform::Routine> AssetBundleSystem::LoadAssetAsync(const std::string& assetBundleName,
                                                                   const std::string& assetName,
                                                                   const AssetTypeOps& type,
                                                                   AssetCallback onAssetLoaded) {
    // Here the callback runs before this method returns, so callers must be ready for it during
    // the call.
    if (!m_assetLoader) {
        if (onAssetLoaded) onAssetLoaded(nullptr);
        return std::nullopt;
    }
    MarkAssetBundle(assetBundleName);
    return m_assetLoader->LoadAssetAsync(assetBundleName, assetName, type, std::move(onAssetLoaded));
}

std::optional<Platform::Routine> AssetBundleSystem::LoadAllAssetAsync(const std::string& assetBundleName,
                                                                      const std::string& assetName,
                                                                      const AssetTypeOps& type,
                                                                      AssetsCallback onAssetLoaded) {
    if (!m_assetLoader) {
        if (onAssetLoaded) onAssetLoaded(std::nullopt);
        return std::nullopt;
    }
    MarkAssetBundle(assetBundleName);
    return m_assetLoader->LoadAllAssetAsync(assetBundleName, assetName, type, std::move(onAssetLoaded));
}

void AssetBundleSystem::UnloadAssetBundle(const std::string& assetBundleName) {
    if (m_assetLoader) m_assetLoader->UnloadAssetBundle(assetBundleName);
}

void AssetBundleSystem::UnloadAll() {
    if (m_assetLoader) m_assetLoader->UnloadAllAssetBundles();
}

// The marks are read but not cleared. If ResetAssetBundleReferences is followed by loads from a
// and b, the keep list is {a, b}, and a bundle c opened earlier is not on it.
void AssetBundleSystem::UnloadUnusedAssetBundles() {
    if (m_assetLoader)
        m_assetLoader->SafeUnloadAssetBundles({m_markedAssetBundles.begin(), m_markedAssetBundles.end()});
}

Platform::Hash128 AssetBundleSystem::GetAssetBundleHash(const std::string& assetBundleName) {
    return m_assetLoader ? m_assetLoader->GetAssetBundleHash(assetBundleName) : Platform::Hash128{};
}

std::vector<std::string> AssetBundleSystem::GetAllAssetNames(const std::string& assetBundleName) {
    MarkAssetBundle(assetBundleName);
    return m_assetLoader ? m_assetLoader->GetAllAssetNames(assetBundleName) : std::vector<std::string>{};
}

// The name goes to the manifest as given, without the variant mapping that GetAssetBundleHash
// applies.
std::vector<std::string> AssetBundleSystem::GetDependencies(const std::string& assetBundleName) const {
    return m_assetBundleManifest ? m_assetBundleManifest->GetAllDependencies(assetBundleName)
                                 : std::vector<std::string>{};
}

// On shipped files each variant is accepted, and the loader closes the bundles whose file changes.
// On a downloaded folder holding {en}, asking for de makes LoadedVariant report de while the en
// files stay mapped, and the next PrepareDownload passes {de}.
void AssetBundleSystem::SetLocaleVariant(const std::string& variant) {
    if (m_loadedVariant && *m_loadedVariant == variant) return;
    // The variant asked for is kept even when the folder does not hold it yet, so the next
    // download fetches it; until then the loader keeps the files it maps.
    m_loadedVariant = variant;
    if (m_assetLoader && !m_assetLoader->SetVariants({variant}))
        Log("Variant '" + variant + "' is not downloaded yet; the loaded files stay until it is");
}

}  // namespace Orvane::AssetBundle
