/*
 * Keeps the lists that assign bundle names to packaging stages, and answers which stage a name
 * belongs to. Packages and patterns are held per stage and created when first asked for; groups of
 * catalogues can be added to or removed from a package by name. References to list elements are
 * handed out, so room for all stages is reserved before the first one is returned.
 */
#include "framework/assetbundle/AssetBundleSettings.h"

#include <algorithm>

#include "framework/util/EnumHelper.h"
#include "platform/resources/Resources.h"

namespace Orvane::AssetBundle {

PLATFORM_REGISTER_ASSET(AssetBundleSettings)

void AssetBundleCatalogGroup::Add(const CatalogPtr& catalog) {
    if (!catalog) return;
    // A name counts once towards FileSize: sizes 10 and 5 give 15, and adding the first catalogue
    // again leaves 15.
    for (const auto& c : Catalogs)
        if (c->AssetBundleName == catalog->AssetBundleName) return;
    Catalogs.push_back(catalog);
    FileSize += catalog->FileSize;
}

void AssetBundlePackage::AddAssetBundleName(const std::string& name) {
    if (std::find(AssetBundleNames.begin(), AssetBundleNames.end(), name) == AssetBundleNames.end())
        AssetBundleNames.push_back(name);
}

void AssetBundlePackage::AddAssetBundleNames(const std::vector<std::string>& names) {
    for (const auto& n : names) AddAssetBundleName(n);
}

// Erasing one match is enough for names added through AddAssetBundleName, which stores no
// duplicates.
void AssetBundlePackage::RemoveAssetBundleName(const std::string& name) {
    auto it = std::find(AssetBundleNames.begin(), AssetBundleNames.end(), name);
    if (it != AssetBundleNames.end()) AssetBundleNames.erase(it);
}

void AssetBundlePackage::AddGroup(const AssetBundleCatalogGroup& group) {
    for (const auto& c : group.Catalogs) AddAssetBundleName(c->AssetBundleName);
}

// A name shared by two groups is stored once, so removing either group removes it.
void AssetBundlePackage::RemoveGroup(const AssetBundleCatalogGroup& group) {
    for (const auto& c : group.Catalogs) RemoveAssetBundleName(c->AssetBundleName);
}

namespace {
// Room for every stage not listed yet, made before an element is handed out: a stage added
// later then never moves the ones handed out before.
template <class List>
void KeepRoomForEveryStage(List& list) {
    // With three stages and one listed, two are missing, so capacity grows to at least 3.
    size_t missing = 0;
    for (auto type : EnumHelper::GetValues<AssetBundlePackageType>())
        if (std::none_of(list.begin(), list.end(), [&](const auto& p) { return p.Type == type; })) ++missing;
    if (list.capacity() < list.size() + missing) list.reserve(list.size() + missing);
}
}  // namespace

AssetBundlePackage& AssetBundleSettings::GetPackage(AssetBundlePackageType type) {
    KeepRoomForEveryStage(m_packages);
    for (auto& p : m_packages)
        if (p.Type == type) return p;
    m_packages.emplace_back(type);
    return m_packages.back();
}

std::vector<AssetBundlePattern>& AssetBundleSettings::GetPatterns(AssetBundlePackageType type) {
    KeepRoomForEveryStage(m_patterns);
    for (auto& p : m_patterns)
        if (p.Type == type) return p.Patterns;
    m_patterns.emplace_back(type);
    return m_patterns.back().Patterns;
}

// Does not create a package, unlike GetPackage. For an unlisted stage it returns a shared scratch
// list, emptied on each such call, so names put there are not kept.
std::vector<std::string>& AssetBundleSettings::GetAssetBundleNames(AssetBundlePackageType type) {
    for (auto& p : m_packages)
        if (p.Type == type) return p.AssetBundleNames;
    m_scratchNames.clear();
    return m_scratchNames;
}

// Stages add up: asking for stage 1 gives the names of stage 0 followed by those of stage 1.
std::vector<std::string> AssetBundleSettings::GetAllAssetBundleNames(AssetBundlePackageType packageType) {
    std::vector<std::string> out;
    for (auto type : EnumHelper::GetValues<AssetBundlePackageType>()) {
        if (static_cast<int>(type) > static_cast<int>(packageType)) continue;
        for (const auto& p : m_packages)
            if (p.Type == type) {
                out.insert(out.end(), p.AssetBundleNames.begin(), p.AssetBundleNames.end());
                break;
            }
    }
    return out;
}

// The first stage in enum order wins if a name is listed under several; an unlisted name is
// Remain.
AssetBundlePackageType AssetBundleSettings::GetPackageType(const std::string& name) {
    for (auto type : EnumHelper::GetValues<AssetBundlePackageType>()) {
        const auto& names = GetPackage(type).AssetBundleNames;
        if (std::find(names.begin(), names.end(), name) != names.end()) return type;
    }
    return AssetBundlePackageType::Remain;
}

}  // namespace Orvane::AssetBundle
