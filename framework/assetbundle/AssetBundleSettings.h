#pragma once

#include <memory>
#include <string>
#include <vector>

#include "framework/assetbundle/AssetBundleCatalogs.h"
#include "framework/assetbundle/AssetBundleTypes.h"
#include "framework/core/AssetSingleton.h"

namespace Orvane::AssetBundle {

// An authored bundle-name pattern with a numeric range; stored and handed out as written.
struct AssetBundlePattern {
    std::string Pattern;
    int Min = 0;
    int Max = 0;
    template <class V>
    void Reflect(V& v) {
        v("Pattern", Pattern);
        v("Min", Min);
        v("Max", Max);
    }
};

struct AssetBundlePackagePattern {
    AssetBundlePackageType Type = AssetBundlePackageType::Initial;
    std::vector<AssetBundlePattern> Patterns;
    AssetBundlePackagePattern() = default;
    explicit AssetBundlePackagePattern(AssetBundlePackageType type) : Type(type) {}
    template <class V>
    void Reflect(V& v) {
        v("Type", Type);
        v("Patterns", Patterns);
    }
};

// Catalogue entries collected under a group name, with their total size.
class AssetBundleCatalogGroup {
public:
    explicit AssetBundleCatalogGroup(std::string groupName) : GroupName(std::move(groupName)) {}
    std::string GroupName;
    std::vector<CatalogPtr> Catalogs;
    bool IsCollapsed = true;
    float FileSize = 0;
    void Add(const CatalogPtr& catalog);
};

// The bundles of one download stage.
struct AssetBundlePackage {
    AssetBundlePackageType Type = AssetBundlePackageType::Initial;
    std::vector<std::string> AssetBundleNames;
    AssetBundlePackage() = default;
    explicit AssetBundlePackage(AssetBundlePackageType type) : Type(type) {}
    void AddAssetBundleName(const std::string& name);
    void AddAssetBundleNames(const std::vector<std::string>& names);
    void RemoveAssetBundleName(const std::string& name);
    void AddGroup(const AssetBundleCatalogGroup& group);
    void RemoveGroup(const AssetBundleCatalogGroup& group);
    template <class V>
    void Reflect(V& v) {
        v("Type", Type);
        v("AssetBundleNames", AssetBundleNames);
    }
};

// Which bundles belong to which download stage ("Settings/AssetBundleSettings"); read by the
// packing tool when it writes the catalogue.
class AssetBundleSettings : public AssetSingleton<AssetBundleSettings> {
public:
    std::string AssetPath() const override { return "Settings/AssetBundleSettings"; }

    AssetBundlePackage& GetPackage(AssetBundlePackageType type);
    std::vector<AssetBundlePattern>& GetPatterns(AssetBundlePackageType type);
    // The stored list itself when the stage has a package; a new, unstored list otherwise.
    std::vector<std::string>& GetAssetBundleNames(AssetBundlePackageType type);
    std::vector<std::string> GetAllAssetBundleNames(AssetBundlePackageType packageType);
    AssetBundlePackageType GetPackageType(const std::string& name);

    std::vector<AssetBundlePackagePattern> m_patterns;
    std::vector<AssetBundlePackage> m_packages;

    template <class V>
    void Reflect(V& v) {
        v("m_patterns", m_patterns);
        v("m_packages", m_packages);
    }

private:
    std::vector<std::string> m_scratchNames;
};

}  // namespace Orvane::AssetBundle
