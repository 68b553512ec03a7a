#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/assetbundle/AssetBundleCatalogs.h"
#include "framework/assetbundle/AssetBundleConfig.h"
#include "framework/assetbundle/AssetBundleTypes.h"
#include "framework/core/SceneSingleton.h"
#include "platform/bundle/BundleCache.h"
#include "platform/routines/Routine.h"

namespace Orvane::AssetBundle {

// The progress of one download run, as the caller sees it.
class IDownloadProgress {
public:
    virtual ~IDownloadProgress() = default;
    virtual float Progress() const = 0;
    virtual int TotalAssetAmount() const = 0;
    virtual int DownloadedAssetAmount() const = 0;
    virtual float TotalAssetSize() const = 0;
    virtual float DownloadedAssetSize() const = 0;
};

class DownloadProgress : public IDownloadProgress {
public:
    DownloadProgress(int totalAssetAmount, float totalAssetSize)
        : m_totalAssetAmount(totalAssetAmount), m_totalAssetSize(totalAssetSize) {}

    float ProgressAssetSize = 0;

    float Progress() const override;
    int TotalAssetAmount() const override { return m_totalAssetAmount; }
    int DownloadedAssetAmount() const override { return m_downloadedAssetAmount; }
    float TotalAssetSize() const override { return m_totalAssetSize; }
    float DownloadedAssetSize() const override { return m_downloadedAssetSize + ProgressAssetSize; }
    void OnFinish(float size) {
        ++m_downloadedAssetAmount;
        m_downloadedAssetSize += size;
    }

private:
    int m_totalAssetAmount;
    float m_totalAssetSize;
    int m_downloadedAssetAmount = 0;
    float m_downloadedAssetSize = 0;
};

// Brings the device's bundle folder up to date with a content version: fetches catalogues,
// works out what is missing or outdated, downloads it in parallel (from the shipped folder when
// the shipped copy is identical), and keeps the local catalogue current after every bundle.
class AssetBundleDownloadService : public SceneSingleton<AssetBundleDownloadService> {
public:
    struct RequestCatalogModel {
        RequestCatalogModel(std::string server, std::string version, AssetBundleLoadType loadType)
            : Server(std::move(server)), Version(std::move(version)), LoadType(loadType) {}
        std::string Server;
        std::string Version;
        AssetBundleLoadType LoadType;
    };

    struct RequestSet {
        RequestSet(CatalogPtr catalog, AssetBundleLoadType loadType)
            : AssetBundleName(catalog->AssetBundleName), Catalog(std::move(catalog)), LoadType(loadType) {}
        explicit RequestSet(std::string assetBundleName)
            : AssetBundleName(std::move(assetBundleName)), LoadType(AssetBundleLoadType::Network) {}
        std::string AssetBundleName;
        CatalogPtr Catalog;
        AssetBundleLoadType LoadType;
        std::shared_ptr<Platform::BundleDownload> Request;
        Platform::Hash128 Hash() const { return Catalog ? Catalog->Hash : Platform::Hash128::AllOnes(); }
        uint32_t Crc() const { return Catalog ? Catalog->Crc : 0; }
        float FileSize() const { return Catalog ? Catalog->FileSize : 0.0f; }
    };

    using BoolCallback = std::function<void(bool)>;
    using ProgressCallback = std::function<void(const IDownloadProgress&)>;

    Platform::Routine DownloadCatalogs(RequestCatalogModel requestModel, BoolCallback onCatalogLoaded);
    bool PrepareDownload(AssetBundlePackageType packageType, const std::vector<std::string>& variants);
    void StartDownload(BoolCallback onComplete, ProgressCallback onProgress);
    void StopDownload();
    float FetchDownloadSize() const;
    void ClearDownloadCaches();
    std::vector<std::string> GetLocalNotExistBundleNames(const std::vector<std::string>& names) const;
    void Reset();

    bool IsDownloading() const { return m_downloadRoutine.IsRunning(); }
    const std::vector<RequestSet>& Requests() const { return m_requests; }
    const AssetBundleCatalogs& LocalCatalogs() const { return m_localCatalogs; }
    int MaxDownloadRequest() const { return m_maxDownloadRequest; }
    // Parallel downloads for a device with that many processor cores.
    static int MaxDownloadRequestFor(int cores);
    // How long one transfer may take before it fails (catalogue and bundles alike).
    void SetRequestTimeout(double seconds) { m_requestTimeout = seconds; }

    // A bundle name from a catalogue becomes a path under the download folder only when it is
    // relative, uses "/" alone between non-empty parts, has no "." or ".." part and no control
    // character, and does not name the local catalogue file.
    static bool IsSafeBundleName(const std::string& name);
    // A bundle name as it goes into a URL: every byte but letters, digits, "-._~" and the "/"
    // between folders percent-encoded (a space, "#", "?" or "%" would change the URL).
    static std::string EncodeBundleName(const std::string& name);
    // The most bytes a request may receive: its catalogue size with slack.
    static uint64_t MaxDownloadBytes(const RequestSet& request);
    // The name among `names` that is a folder of `name` ("ui" for "ui/title"), if any: the two
    // cannot both be files of the download folder.
    template <class Names>
    static std::optional<std::string> FolderConflict(const Names& names, const std::string& name) {
        for (size_t slash = name.find('/'); slash != std::string::npos; slash = name.find('/', slash + 1)) {
            std::string folder = name.substr(0, slash);
            for (const auto& n : names)
                if (n == folder) return folder;
        }
        return std::nullopt;
    }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    Platform::Routine DownloadRoutine(BoolCallback onComplete, ProgressCallback onProgress);
    bool DownloadPass(DownloadProgress& progress);
    std::string GetDownloadURL(AssetBundleLoadType loadType) const;
    bool SaveAssetBundleFile(const std::string& name, const Platform::Hash128& hash);
    bool UpdateCatalogFile();
    void RemoveUnlistedLocalBundles();
    void AbortRequests();

    int m_maxDownloadRequest = AssetBundleConfig::MIN_DOWNLOAD_REQUEST;
    std::string m_assetVersion;
    std::vector<std::string> m_variants;
    std::string m_downloadURL;
    std::string m_downloadPath;
    Platform::RoutineHandle m_downloadRoutine;
    AssetBundleCatalogs m_localCatalogs;
    std::shared_ptr<AssetBundleCatalogs> m_streamingCatalogs;
    std::shared_ptr<AssetBundleCatalogs> m_remoteCatalogs;
    std::vector<RequestSet> m_requests;
    double m_requestTimeout = 60.0;
};

}  // namespace Orvane::AssetBundle
