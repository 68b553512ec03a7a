/*
 * Stores, lists and drops the cached assets. m_loadedResources finds an entry by key and m_order
 * keeps the same keys in the order of storing, so both must change together. For a partial
 * clean-up, call ResetAssetCacheReferences, load again what is still needed, which marks it, and
 * then call Clear(false).
 */
#include "framework/resources/ResourceSystem.h"

#include <algorithm>

#include "framework/logging/LogType.h"
#include "framework/logging/Logger.h"

namespace Orvane::Resource {

void ResourceSystem::LogInfo(const std::string& text) { Logger::Log(LogType::Resource, text); }
void ResourceSystem::LogError(const std::string& text) { Logger::LogError(LogType::Resource, text); }

void ResourceSystem::Store(const std::string& key, LoadedResource entry) {
    // An existing key keeps its first entry and is not added to m_order again, so m_order has no
    // duplicates.
    if (m_loadedResources.emplace(key, std::move(entry)).second) m_order.push_back(key);
}

std::vector<std::string> ResourceSystem::LoadedAssetBundles() const {
    std::vector<std::string> out;
    auto add = [&](const std::string& n) {
        if (std::find(out.begin(), out.end(), n) == out.end()) out.push_back(n);
    };
    std::vector<std::string> bundles;
    for (const auto& key : m_order) {
        const std::string& b = m_loadedResources.at(key).AssetBundleName;
        if (std::find(bundles.begin(), bundles.end(), b) == bundles.end()) bundles.push_back(b);
    }
    for (const auto& b : bundles) {
        // Bundle A depending on C, then bundle B depending on C, gives A, C, B: a name keeps its
        // first place.
        add(b);
        for (const auto& d : AssetBundle::AssetBundleSystem::I()->GetDependencies(b)) add(d);
    }
    return out;
}

void ResourceSystem::MarkAssetBundle(const std::string& assetBundleName) {
    for (const auto& key : m_order)
        if (key.compare(0, assetBundleName.size(), assetBundleName) == 0) m_markedCacheKeys.insert(key);
    AssetBundle::AssetBundleSystem::I()->MarkAssetBundle(assetBundleName);
}

void ResourceSystem::Clear(bool clearAll) {
    std::vector<std::string> keep;
    for (const auto& key : m_order) {
        if (!clearAll && m_markedCacheKeys.count(key)) {
            keep.push_back(key);
            continue;
        }
        // The cache lets go of its references before the unload calls below, which could otherwise
        // find the assets still in use.
        m_loadedResources.erase(key);
    }
    m_order = std::move(keep);
    AssetBundle::AssetBundleSystem::I()->UnloadUnusedAssetBundles();
    Platform::Resources::UnloadUnusedAssets();
}

void ResourceSystem::ResetAssetCacheReferences() {
    AssetBundle::AssetBundleSystem::I()->ResetAssetBundleReferences();
    m_markedCacheKeys.clear();
}

}  // namespace Orvane::Resource
