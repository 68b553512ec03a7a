/*
 * Resolves a bundle's base name to the file of the selected variant, opens it through
 * AssetBundleLoader and pulls assets out with the functions in AssetTypeOps. SetVariants builds
 * the name map from the manifest and closes bundles whose file changes; the bundle loader calls
 * back into RemapVariantName to read that map. Synchronous loads return their result directly,
 * while the asynchronous ones report through a callback and keep a routine running until the work
 * is done.
 */
#include "framework/assetbundle/AssetLoader.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "framework/assetbundle/AssetBundleConfig.h"
#include "framework/logging/LogType.h"
#include "framework/logging/Logger.h"

namespace Orvane::AssetBundle {

namespace {
const std::string TAG = "[AssetLoader] - ";
void LogError(const std::string& text) { Logger::LogError(LogType::AssetBundle, TAG + text); }
bool Holds(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}
}  // namespace

// The manifest is copied into the member before the body moves the parameter on, so both loaders
// share it. The lambda holds this, so the object has to stay at one address for as long as the
// bundle loader can call it.
AssetLoader::AssetLoader(std::string loadingPath, std::shared_ptr<Platform::AssetBundleManifest> manifest,
                         std::optional<std::vector<std::string>> availableVariants)
    : m_assetBundleManifest(manifest), m_availableVariants(std::move(availableVariants)) {
    m_assetBundleLoader = std::make_unique<AssetBundleLoader>(
        std::move(loadingPath), std::move(manifest),
        [this](const std::string& base) -> std::optional<std::string> { return RemapVariantName(base); });
}

// The platform name is appended directly, with no separator added, so the two parts must already
// fit together. If the name is empty, the path is the folder itself, which is no regular file, and
// the result is null.
std::shared_ptr<Platform::AssetBundleManifest> AssetLoader::LoadManifest(const std::string& path) {
    return ReadManifestFile(path + AssetBundleDef::PlatformNameOrEmpty());
}

std::shared_ptr<Platform::AssetBundleManifest> AssetLoader::ReadManifestFile(const std::string& file) {
    // The error code overload reports a failed lookup as false instead of throwing.
    std::error_code ec;
    if (!std::filesystem::is_regular_file(file, ec)) return nullptr;  // a folder without bundles
    auto bundle = Platform::AssetBundle::LoadFromFile(file);
    if (!bundle) return nullptr;
    auto manifest = bundle->LoadAsset<Platform::AssetBundleManifest>(Platform::AssetBundleManifest::ASSET_NAME);
    // The manifest is used after its bundle is closed, so the false argument matters: it must
    // leave loaded objects alive.
    bundle->Unload(false);
    return manifest;
}

// Returns false and changes nothing if a requested variant is not among the available ones;
// without such a list there is no check. An empty request passes and selects the first listed file
// for each base name.
bool AssetLoader::SetVariants(const std::vector<std::string>& variants) {
    if (m_availableVariants)
        for (const auto& v : variants)
            if (!Holds(*m_availableVariants, v)) return false;
    std::map<std::string, std::string> map;
    if (m_assetBundleManifest)
        for (const auto& name : m_assetBundleManifest->GetAllAssetBundlesWithVariant()) {
            size_t dot = name.find_last_of('.');
            std::string base = name.substr(0, dot), variant = name.substr(dot + 1);
            // The first file of a base name is the default, and a requested variant replaces it.
            // With ui.en and then ui.de listed, a request for de maps ui to ui.de, while a request
            // for fr leaves ui.en. If several requested variants exist, the last listed wins.
            if (!map.count(base) || Holds(variants, variant)) map[base] = name;
        }
    if (m_assetBundleVariantMap) {
        // A bundle whose file changes is closed, so its next open takes the new variant.
        std::set<std::string> bases;
        for (const auto& [b, _] : *m_assetBundleVariantMap) bases.insert(b);
        for (const auto& [b, _] : map) bases.insert(b);
        // Going through the base names of both maps also catches a name found in just one of them,
        // whose other side counts as an empty string. The old map is still in place here, so a
        // remap made during Unload gives the file that was open.
        for (const auto& b : bases) {
            auto o = m_assetBundleVariantMap->find(b);
            auto n = map.find(b);
            std::string before = o == m_assetBundleVariantMap->end() ? std::string() : o->second;
            std::string after = n == map.end() ? std::string() : n->second;
            if (before != after) m_assetBundleLoader->Unload(b);
        }
    }
    m_assetBundleVariantMap = std::move(map);
    return true;
}

std::string AssetLoader::RemapVariantName(const std::string& baseName) {
    // The map is built on first use. An empty request cannot be refused, so the map surely exists
    // on the next line.
    if (!m_assetBundleVariantMap) SetVariants({});
    auto it = m_assetBundleVariantMap->find(baseName);
    // A name without variants is not in the map and is used unchanged.
    return it == m_assetBundleVariantMap->end() ? baseName : it->second;
}

ObjectPtr AssetLoader::LoadAsset(const std::string& assetBundleName, const std::string& assetName,
                                 const AssetTypeOps& type) {
    BundlePtr bundle = m_assetBundleLoader->Load(assetBundleName);
    if (!bundle) {
        LogError("Load AssetBundle '" + assetBundleName + "' failed.");
        return nullptr;
    }
    ObjectPtr asset = type.Load(*bundle, assetName);
    if (!asset) LogError("Load asset '" + assetName + "' from AssetBundle '" + assetBundleName + "' failed.");
    return asset;
}

std::optional<std::vector<ObjectPtr>> AssetLoader::LoadAllAsset(const std::string& assetBundleName,
                                                                const std::string& assetName,
                                                                const AssetTypeOps& type) {
    BundlePtr bundle = m_assetBundleLoader->Load(assetBundleName);
    if (!bundle) {
        LogError("Load AssetBundle '" + assetBundleName + "' failed.");
        return std::nullopt;
    }
    std::vector<ObjectPtr> assets = type.LoadAll(*bundle, assetName);
    // An empty list is logged but still returned, unlike the missing value for a bundle that did
    // not open.
    if (assets.empty()) LogError("Load assets '" + assetName + "' from AssetBundle '" + assetBundleName + "' failed.");
    return assets;
}

// Opens the bundle, requests the asset once it is open, and waits frame by frame until either step
// has ended the load. The names are taken by value because the coroutine outlives the call. The
// type is held by reference, so it must live until loading ends; the static object from
// AssetTypeOf does.
Platform::Routine AssetLoader::LoadAssetAsync(std::string assetBundleName, std::string assetName,
                                              const AssetTypeOps& type, AssetCallback onAssetLoaded) {
    // The flag is shared between the routine and the callbacks, so it stays valid whichever of
    // them ends first.
    auto loading = std::make_shared<bool>(true);
    m_assetBundleLoader->LoadAsync(assetBundleName)
        .OnCompleted(Platform::Delegate<void(BundlePtr)>::Lambda([loading, assetBundleName, assetName, &type,
                                                                  onAssetLoaded](BundlePtr bundle) {
            if (!bundle) {
                LogError("Load AssetBundle '" + assetBundleName + "' failed.");
                *loading = false;
                if (onAssetLoaded) onAssetLoaded(nullptr);
                return;
            }
            auto request = type.LoadAsync(*bundle, assetName);
            request->OnCompleted([loading, assetBundleName, assetName, onAssetLoaded](Platform::AsyncOperation& op) {
                *loading = false;
                // The cast holds because this callback is attached to the ResourceRequest made
                // just above.
                ObjectPtr asset = static_cast<Platform::ResourceRequest&>(op).asset;
                if (!asset)
                    LogError("Load asset '" + assetName + "' from AssetBundle '" + assetBundleName + "' failed.");
                if (onAssetLoaded) onAssetLoaded(asset);
            });
        }));
    while (*loading) co_await Platform::NextFrame{};
}

// Works like LoadAssetAsync but wraps the synchronous LoadAll in a request of its own. The
// callback gets no value if the bundle fails to open, and an empty list if it opened but no assets
// came out.
Platform::Routine AssetLoader::LoadAllAssetAsync(std::string assetBundleName, std::string assetName,
                                                 const AssetTypeOps& type, AssetsCallback onAssetLoaded) {
    auto loading = std::make_shared<bool>(true);
    m_assetBundleLoader->LoadAsync(assetBundleName)
        .OnCompleted(Platform::Delegate<void(BundlePtr)>::Lambda(
            [loading, assetBundleName, assetName, &type, onAssetLoaded](BundlePtr bundle) {
                if (!bundle) {
                    LogError("Load AssetBundle '" + assetBundleName + "' failed.");
                    *loading = false;
                    if (onAssetLoaded) onAssetLoaded(std::nullopt);
                    return;
                }
                // The sub-assets of one name load together on a later frame.
                auto request = std::make_shared<Platform::ResourceRequest>();
                // A weak pointer keeps the pending request from holding the bundle open. If the
                // bundle is released or closed before the request runs, the list stays empty and
                // is reported as a failed load.
                std::weak_ptr<Platform::AssetBundle> weak = bundle;
                auto result = std::make_shared<std::vector<ObjectPtr>>();
                // The assets travel through the shared result list, so the request's own single
                // asset is left null.
                request->load = [weak, assetName, &type, result]() -> ObjectPtr {
                    if (auto b = weak.lock(); b && b->IsOpen()) *result = type.LoadAll(*b, assetName);
                    return nullptr;
                };
                Platform::AsyncOperation::Schedule(request);
                request->OnCompleted([loading, assetBundleName, assetName, onAssetLoaded,
                                      result](Platform::AsyncOperation&) {
                    *loading = false;
                    if (result->empty())
                        LogError("Load assets '" + assetName + "' from AssetBundle '" + assetBundleName + "' failed.");
                    if (onAssetLoaded) onAssetLoaded(*result);
                });
            }));
    while (*loading) co_await Platform::NextFrame{};
}

// The hash belongs to the variant's file: if ui is mapped to ui.de, the hash of ui.de is returned.
Platform::Hash128 AssetLoader::GetAssetBundleHash(const std::string& assetBundleName) {
    return m_assetBundleManifest ? m_assetBundleManifest->GetAssetBundleHash(RemapVariantName(assetBundleName))
                                 : Platform::Hash128{};
}

// Opens the bundle if needed, so this is more than a lookup. A bundle that cannot be opened gives
// an empty list without a log entry here.
std::vector<std::string> AssetLoader::GetAllAssetNames(const std::string& assetBundleName) {
    BundlePtr bundle = m_assetBundleLoader->Load(assetBundleName);
    if (!bundle) return {};
    std::vector<std::string> out;
    for (const auto& path : bundle->GetAllAssetNames()) {
        // Drops the folders, then everything from the first dot: assets/ui/icon.small.png becomes
        // icon. Files that differ only in folder or extension therefore appear as repeated names.
        std::string file = path.substr(path.find_last_of('/') == std::string::npos ? 0 : path.find_last_of('/') + 1);
        out.push_back(file.substr(0, file.find('.')));
    }
    return out;
}

}  // namespace Orvane::AssetBundle
