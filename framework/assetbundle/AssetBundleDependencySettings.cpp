/*
 * Decides whether one bundle may depend on another, using authored lists of name fragments.
 * CheckDependency tries the fragments common to all bundles first, then those of the target's
 * group, which GetParentBundleName derives from its name.
 */
#include "framework/assetbundle/AssetBundleDependencySettings.h"

#include <algorithm>

#include "platform/resources/Resources.h"

namespace Orvane::AssetBundle {

PLATFORM_REGISTER_ASSET(AssetBundleDependencySettings)

void BundleDependency::AddDependency(const std::string& dependency) {
    if (std::find(Dependencies.begin(), Dependencies.end(), dependency) == Dependencies.end())
        Dependencies.push_back(dependency);
}

std::string AssetBundleDependencySettings::GetParentBundleName(const std::string& bundleName) {
    // "ui/title" has one slash and stays as it is; "ui/title/hd" has two and becomes "ui/title".
    if (std::count(bundleName.begin(), bundleName.end(), '/') < 2) return bundleName;
    return bundleName.substr(0, bundleName.find_last_of('/'));
}

bool AssetBundleDependencySettings::CheckDependency(const std::string& targetBundleName,
                                                    const std::string& bundleName) const {
    if (bundleName.empty() || bundleName == targetBundleName) return true;
    // A fragment matches anywhere in the name, not just at its start.
    auto containsAny = [&](const std::vector<std::string>& fragments) {
        for (const auto& f : fragments)
            if (bundleName.find(f) != std::string::npos) return true;
        return false;
    };
    if (containsAny(CommonDependencies)) return true;
    const std::string parent = GetParentBundleName(targetBundleName);
    // The first group with this name decides; a later one of the same name is not consulted.
    for (const auto& d : BundleDependencies)
        if (d.BundleName == parent) return containsAny(d.Dependencies);
    return false;
}

}  // namespace Orvane::AssetBundle
