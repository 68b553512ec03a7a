#pragma once

#include <string>
#include <vector>

#include "framework/core/AssetSingleton.h"

namespace Orvane::AssetBundle {

// The name fragments that the bundles of one group may depend on.
struct BundleDependency {
    std::string BundleName;
    std::vector<std::string> Dependencies;

    BundleDependency() = default;
    explicit BundleDependency(std::string bundleName) : BundleName(std::move(bundleName)) {}
    void AddDependency(const std::string& dependency);

    template <class V>
    void Reflect(V& v) {
        v("BundleName", BundleName);
        v("Dependencies", Dependencies);
    }
};

// Authored rules of which bundles may depend on which ("Settings/AssetBundleDependencySettings").
class AssetBundleDependencySettings : public AssetSingleton<AssetBundleDependencySettings> {
public:
    std::vector<std::string> CommonDependencies;
    std::vector<BundleDependency> BundleDependencies;

    std::string AssetPath() const override { return "Settings/AssetBundleDependencySettings"; }
    // A name of one or two "/"-parts is its own parent; a longer one loses its last part.
    static std::string GetParentBundleName(const std::string& bundleName);
    bool CheckDependency(const std::string& targetBundleName, const std::string& bundleName) const;

    template <class V>
    void Reflect(V& v) {
        v("CommonDependencies", CommonDependencies);
        v("BundleDependencies", BundleDependencies);
    }
};

}  // namespace Orvane::AssetBundle
