/*
 * Receives bundles into a ".part" file and renames it to its final name once the checks pass.
 * Download prepares the paths, starts the transfer and schedules the operation; Advance then polls
 * the transfer and calls Settle when it has ended. Settle and Abort both set m_settled, which
 * keeps a later Advance from handling the files again.
 */
#include "platform/bundle/BundleCache.h"

#include <filesystem>

#include "platform/core/Reset.h"
#include "platform/device/Application.h"
#include "platform/device/Files.h"

namespace fs = std::filesystem;

namespace Platform {

namespace {
std::string& CustomPath() {
    // A function-local static is built on first use, so it is ready even during the static
    // initialisation of other files.
    static std::string path;
    return path;
}
// Exists for its initialiser, which registers the reset at program start; a reset brings back the
// default path.
[[maybe_unused]] const bool s_reset = [] {
    RegisterReset([] { CustomPath().clear(); });
    return true;
}();
}  // namespace

std::string BundleCache::CachePath() {
    if (!CustomPath().empty()) return CustomPath();
    return (fs::path(Application::PersistentDataPath()) / "BundleCache").string();
}

void BundleCache::SetCachePath(std::string path) { CustomPath() = std::move(path); }

std::string BundleCache::CachedFile(const std::string& name, const Hash128& hash) {
    return CachePath() + "/" + name + "/" + hash.ToString() + "/__data";
}

// Does not look for an already cached file: each call starts a transfer.
std::shared_ptr<BundleDownload> BundleCache::Download(const std::string& url, const std::string& name,
                                                      const Hash128& hash, uint32_t crc, double timeoutSeconds,
                                                      uint64_t maxBytes) {
    auto dl = std::make_shared<BundleDownload>();
    dl->m_file = CachedFile(name, hash);
    // Sits in the same folder as the final file, so the rename in Settle need not cross file
    // systems.
    dl->m_partFile = dl->m_file + ".part";
    dl->m_crc = crc;
    std::error_code ec;
    fs::create_directories(fs::path(dl->m_file).parent_path(), ec);
    dl->m_http = HttpRequest::Download(url, dl->m_partFile, timeoutSeconds, maxBytes);
    AsyncOperation::Schedule(dl);
    return dl;
}

void BundleCache::ClearCachedVersion(const std::string& name, const Hash128& hash) {
    std::error_code ec;
    // Removes the hash folder, and with it a ".part" file; other versions under the same name
    // stay.
    fs::remove_all(fs::path(CachedFile(name, hash)).parent_path(), ec);
}

bool BundleCache::ClearCache() {
    std::error_code ec;
    fs::remove_all(CachePath(), ec);
    // A cache folder that does not exist is no error, so clearing an empty cache returns true.
    return !ec;
}

BundleDownload::~BundleDownload() {
    if (m_http && !m_http->IsDone()) m_http->Abort();
}

float BundleDownload::DownloadProgress() const {
    // A failed download falls back to 0, however far it had come.
    if (IsDone()) return m_error.empty() ? 1.0f : 0.0f;
    return m_http ? m_http->DownloadProgress() : 0.0f;
}

void BundleDownload::Abort() {
    if (IsDone()) return;
    if (m_http) m_http->Abort();
    // The error and the flag are set before Finish, so completion callbacks already see the
    // reason.
    m_error = "aborted";
    m_settled = true;
    std::error_code ec;
    fs::remove(m_partFile, ec);
    Finish();
}

void BundleDownload::Settle() {
    m_settled = true;
    std::error_code ec;
    if (!m_http->Error().empty()) {
        m_error = m_http->Error();
        fs::remove(m_partFile, ec);
        return;
    }
    if (m_crc != 0) {
        std::string readError;
        // The check reads the received file back from disk, so a file that cannot be read fails
        // the download too.
        auto bytes = Files::ReadRegular(m_partFile, &readError);
        if (!bytes) {
            m_error = "cannot read the download: " + readError;
            fs::remove(m_partFile, ec);
            return;
        }
        uint32_t got = Crc32(*bytes);
        if (got != m_crc) {
            m_error = "CRC Mismatch. Provided " + std::to_string(m_crc) + ", calculated " + std::to_string(got) +
                      " from data. Will not load AssetBundle";
            fs::remove(m_partFile, ec);
            return;
        }
    }
    // Replaces an earlier file of the same name and hash.
    fs::rename(m_partFile, m_file, ec);
    if (ec) {
        m_error = "cannot keep the download: " + ec.message();
        fs::remove(m_partFile, ec);
    }
}

bool BundleDownload::Advance() {
    if (m_settled) return true;
    if (!m_http->IsDone()) return false;
    Settle();
    return true;
}

}  // namespace Platform
