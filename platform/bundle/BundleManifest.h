#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/bundle/Hash128.h"
#include "platform/resources/Resources.h"

namespace Platform {

// The record of one bundle build: every bundle file by name (variant suffix included), with
// its content hash, CRC and direct dependencies. It is the asset "AssetBundleManifest" of the
// folder's manifest bundle, stored as "AssetBundleManifest.json":
//
//   {"Bundles": [{"Name": "ui/title.en", "Hash": "<32 hex digits>", "Crc": 123,
//                 "Dependencies": ["common"]}, ...]}
class AssetBundleManifest : public Asset {
public:
    static constexpr const char* ASSET_NAME = "AssetBundleManifest";

    struct Bundle {
        std::string Name;
        Hash128 Hash;
        uint32_t Crc = 0;
        std::vector<std::string> Dependencies;
    };

    // Builds the manifest from its JSON text; false (nothing kept) when the text is not one.
    bool ReadJson(const std::string& text, std::string* error = nullptr);
    std::string ToJson() const;
    void Add(Bundle bundle);

    // Every bundle name, in the order of the build.
    std::vector<std::string> GetAllAssetBundles() const;
    // The names that carry a variant suffix (a "." after the first character).
    std::vector<std::string> GetAllAssetBundlesWithVariant() const;
    std::vector<std::string> GetDirectDependencies(const std::string& name) const;
    // Direct and indirect dependencies, each once, depth first; a cycle ends.
    std::vector<std::string> GetAllDependencies(const std::string& name) const;
    Hash128 GetAssetBundleHash(const std::string& name) const;
    const Bundle* Find(const std::string& name) const;

private:
    std::vector<Bundle> m_bundles;
    std::map<std::string, size_t> m_index;
};

template <>
struct ResourceLoader<AssetBundleManifest> {
    static std::shared_ptr<AssetBundleManifest> Load(const std::string& path);
};

}  // namespace Platform
