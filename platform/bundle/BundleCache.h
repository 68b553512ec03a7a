#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/bundle/Hash128.h"
#include "platform/core/AsyncOperation.h"
#include "platform/net/HttpRequest.h"

namespace Platform {

class BundleDownload;

// The cache that bundle downloads land in: a downloaded file is kept as
// CachePath() + "/" + name + "/" + hash + "/__data" once its CRC matched. The file is received
// beside it and put in place only after the check, so a wrong or partial file is never found.
struct BundleCache {
    static constexpr double DownloadTimeoutSeconds = 60.0;

    static std::string CachePath();
    // Tests and tools may place the cache elsewhere; empty restores the default (the data
    // folder's "BundleCache").
    static void SetCachePath(std::string path);
    static std::string CachedFile(const std::string& name, const Hash128& hash);

    // Fetches `url` into the cache under (name, hash). `crc` 0 skips the check. `name` must be
    // a checked relative bundle name. A body beyond `maxBytes` fails the download.
    static std::shared_ptr<BundleDownload> Download(const std::string& url, const std::string& name,
                                                    const Hash128& hash, uint32_t crc,
                                                    double timeoutSeconds = DownloadTimeoutSeconds,
                                                    uint64_t maxBytes = HttpRequest::DefaultMaxDownloadBytes);
    // Forgets one cached version (its folder goes).
    static void ClearCachedVersion(const std::string& name, const Hash128& hash);
    // Empties the whole cache.
    static bool ClearCache();
};

class BundleDownload : public AsyncOperation {
public:
    ~BundleDownload() override;
    // Empty on success; the reason after a failure ("CRC mismatch ...", an HTTP error, ...).
    const std::string& Error() const { return m_error; }
    float DownloadProgress() const;
    const std::string& CachedFile() const { return m_file; }
    // Stops the transfer; nothing stays in the cache.
    void Abort();
    bool Advance() override;

private:
    void Settle();
    std::shared_ptr<HttpRequest> m_http;
    std::string m_file;
    std::string m_partFile;
    uint32_t m_crc = 0;
    std::string m_error;
    bool m_settled = false;
    friend struct BundleCache;
};

}  // namespace Platform
