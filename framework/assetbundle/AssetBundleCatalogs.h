#pragma once

#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/assetbundle/AssetBundleTypes.h"
#include "platform/bundle/Hash128.h"

namespace Orvane::AssetBundle {

// One bundle of a catalogue; shared by the catalogues and the download requests, never changed.
class AssetBundleCatalog {
public:
    AssetBundleCatalog(std::string assetBundleName, AssetBundlePackageType packageType, Platform::Hash128 hash,
                       uint32_t crc, float fileSize)
        : AssetBundleName(std::move(assetBundleName)),
          PackageType(packageType),
          Hash(hash),
          Crc(crc),
          FileSize(fileSize) {}

    const std::string AssetBundleName;
    const AssetBundlePackageType PackageType;
    const Platform::Hash128 Hash;
    const uint32_t Crc;
    const float FileSize;
};

using CatalogPtr = std::shared_ptr<const AssetBundleCatalog>;

// A bundle catalogue and its text form "catalog.txt": five lines per bundle (name, package type,
// hash, CRC, size), each ended by a line feed; blank lines are ignored.
class AssetBundleCatalogs {
public:
    static constexpr int CATALOG_LINE_NUM = 5;

    // Replaces the content with the catalogue in `text`. A text with a number line that does
    // not parse leaves the catalogue as it was and returns false with the reason in `error`.
    bool Load(const std::string& text, std::string* error = nullptr);
    std::string GetText() const;

    CatalogPtr GetCatalog(const std::string& name) const;
    void SetCatalog(CatalogPtr catalog);
    bool RemoveCatalog(const std::string& name);
    bool Contains(const std::string& name) const;
    std::vector<std::string> GetAllAssetBundleNames() const;
    std::vector<std::string> GetAssetBundleNames(AssetBundlePackageType packageType) const;
    void Clear();
    int Count() const { return static_cast<int>(m_order.size()); }

    // The entries in map order.
    std::vector<CatalogPtr> Entries() const { return {m_order.begin(), m_order.end()}; }
    auto begin() const { return m_order.begin(); }
    auto end() const { return m_order.end(); }

    // The text forms of the number lines.
    static std::string FormatSize(float size);
    static bool ParseUInt(const std::string& line, uint32_t& out);
    static bool ParseSize(const std::string& line, float& out);

private:
    std::list<CatalogPtr> m_order;
    std::map<std::string, std::list<CatalogPtr>::iterator> m_catalogs;
};

}  // namespace Orvane::AssetBundle
