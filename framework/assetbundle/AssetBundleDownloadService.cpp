/*
 * Updates the local bundle folder in three steps that the caller runs in order: DownloadCatalogs
 * fetches and checks a catalogue, PrepareDownload compares it with the local one and fills the
 * request list, and StartDownload works that list off in a routine, one pass per frame. The
 * request list is the shared state: DownloadPass starts entries and erases finished ones, and the
 * routine ends when it is empty. Each finished bundle is moved from the cache into the folder
 * before the local catalogue names it. The content version is cleared at the first step and saved
 * again after the last bundle.
 */
#include "framework/assetbundle/AssetBundleDownloadService.h"

#include <algorithm>
#include <filesystem>
#include <set>
#include <thread>

#include "framework/assetbundle/AssetLoader.h"
#include "framework/logging/LogType.h"
#include "framework/logging/Logger.h"
#include "platform/core/Time.h"
#include "platform/device/AtomicFile.h"
#include "platform/device/Files.h"
#include "platform/math/Checked.h"
#include "platform/net/HttpRequest.h"

namespace fs = std::filesystem;

namespace Orvane::AssetBundle {

namespace {
const std::string TAG = "[AssetBundleDownloadService] - ";
void Log(const std::string& text) { Logger::Log(LogType::AssetBundle, TAG + text); }
void LogError(const std::string& text) { Logger::LogError(LogType::AssetBundle, TAG + text); }
std::string Frame() { return std::to_string(Platform::Time::FrameCount()); }
}  // namespace

// Adds the finished sizes to the part received of running transfers: 30 finished and 10 in flight
// out of 80 give 0.5. The negated test also catches a total that is not a number, and a total of
// zero reports 0 instead of dividing by it.
float DownloadProgress::Progress() const {
    if (!(m_totalAssetSize > 0)) return 0.0f;
    return std::clamp((m_downloadedAssetSize + ProgressAssetSize) / m_totalAssetSize, 0.0f, 1.0f);
}

// The core count may be reported as 0 when it is unknown; the lower bound turns that into 2
// parallel downloads, and 16 cores are held to 10.
int AssetBundleDownloadService::MaxDownloadRequestFor(int cores) {
    return std::clamp(cores, AssetBundleConfig::MIN_DOWNLOAD_REQUEST, AssetBundleConfig::MAX_DOWNLOAD_REQUEST);
}

bool AssetBundleDownloadService::IsSafeBundleName(const std::string& name) {
    if (name.empty() || name == AssetBundleDef::CATALOG_FILE_NAME) return false;
    // Backslash and colon are refused because some systems read them as a folder separator or a
    // drive mark.
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F || c == '\\' || c == ':') return false;
    // Splits the name at each "/" and checks the parts: "ui/title" gives "ui" and "title". A
    // leading, trailing or doubled slash yields an empty part, so an absolute path is refused here
    // too.
    size_t start = 0;
    while (true) {
        size_t end = name.find('/', start);
        std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (part.empty() || part == "." || part == "..") return false;
        if (end == std::string::npos) return true;
        start = end + 1;
    }
}

// Loads the catalogue that the last run left behind, which is what PrepareDownload compares
// against. A missing file is normal on a first start; an unreadable one is logged and does not
// stop the service.
void AssetBundleDownloadService::Awake() {
    SceneSingleton::Awake();
    m_maxDownloadRequest = MaxDownloadRequestFor(static_cast<int>(std::thread::hardware_concurrency()));
    m_downloadPath = AssetBundleConfig::GetAssetBundleDownloadPath();
    const std::string file = m_downloadPath + AssetBundleDef::CATALOG_FILE_NAME;
    std::error_code ec;
    if (fs::exists(file, ec)) {
        std::string error;
        auto text = Platform::Files::ReadRegular(file, &error);
        if (!text || !m_localCatalogs.Load(*text, &error))
            LogError("Failed to read the local AssetBundle Catalog: " + error);
    }
}

void AssetBundleDownloadService::OnDestroy() {
    SceneSingleton::OnDestroy();
    StopDownload();
}

// Reports its result through the callback, once on each path that runs to its end. The check for a
// running download comes first because the steps below replace the URL, the version and the
// request list which that download uses.
Platform::Routine AssetBundleDownloadService::DownloadCatalogs(RequestCatalogModel requestModel,
                                                               BoolCallback onCatalogLoaded) {
    if (IsDownloading()) {
        LogError("AssetBundles are already downloading. Aborting initialization request");
        onCatalogLoaded(false);
        co_return;
    }
    // From here until DownloadRoutine saves the new version, no content version is on record, so
    // an update that breaks off is not taken for a complete one.
    AssetBundleConfig::ClearVersion();
    m_assetVersion = requestModel.Version;
    m_downloadURL =
        AssetBundleConfig::GetAssetBundleUrl(requestModel.Server, requestModel.Version, requestModel.LoadType);
    Log("AssetBundle Download URL: " + m_downloadURL);
    // Drops requests prepared from an earlier catalogue, which no longer fit the new URL and
    // version.
    Reset();
    Log("Start downloading AssetBundle Catalog at frame " + Frame());
    std::error_code ec;
    // An error is not reported here; a folder that could not be made shows up when a file is
    // written into it.
    fs::create_directories(m_downloadPath, ec);

    auto request = Platform::HttpRequest::Get(m_downloadURL + AssetBundleDef::CATALOG_FILE_NAME, m_requestTimeout);
    co_await request;
    if (!request->Error().empty()) {
        LogError("AssetBundle Catalog download failed with error: " + request->Error());
        onCatalogLoaded(false);
        co_return;
    }
    Log("Finish downloading AssetBundle Catalog at frame " + Frame());

    // The received catalogue replaces the held one only when it is whole and every name in it
    // can safely become a path.
    auto received = std::make_shared<AssetBundleCatalogs>();
    std::string error;
    if (!received->Load(request->Text(), &error)) {
        LogError("AssetBundle Catalog parse failed: " + error);
        onCatalogLoaded(false);
        co_return;
    }
    const std::vector<std::string> names = received->GetAllAssetBundleNames();
    // One bad name refuses the whole catalogue, before anything held is replaced. The full set of
    // names is needed because two names can each be valid and still clash as file and folder.
    std::set<std::string> nameSet(names.begin(), names.end());
    for (const auto& name : names)
        if (!IsSafeBundleName(name) || FolderConflict(nameSet, name)) {
            LogError("AssetBundle Catalog refused, unsafe bundle name: " + name);
            onCatalogLoaded(false);
            co_return;
        }
    // A server that lists nothing is broken (or not the bundle server at all): the fetch fails.
    if (requestModel.LoadType == AssetBundleLoadType::Network && received->Count() == 0) {
        LogError("AssetBundle Catalog from the server is empty; the fetch failed and the local AssetBundles are kept");
        onCatalogLoaded(false);
        co_return;
    }
    // The two catalogues are held side by side. Fetching the streaming one as well as the remote
    // one lets PrepareDownload find bundles whose shipped copy is identical.
    if (requestModel.LoadType == AssetBundleLoadType::Streaming)
        m_streamingCatalogs = received;
    else
        m_remoteCatalogs = received;

    // Runs before the callback, so the local catalogue is already trimmed when the caller goes on
    // to PrepareDownload.
    if (requestModel.LoadType == AssetBundleLoadType::Network) RemoveUnlistedLocalBundles();
    onCatalogLoaded(true);
}

// Deletes what the new remote catalogue no longer lists. It needs m_remoteCatalogs to be set,
// which its caller has just done.
void AssetBundleDownloadService::RemoveUnlistedLocalBundles() {
    for (const auto& name : m_localCatalogs.GetAllAssetBundleNames()) {
        if (m_remoteCatalogs->Contains(name)) continue;
        m_localCatalogs.RemoveCatalog(name);
        // The entry has already left the catalogue; a name that fails the check is never turned
        // into a path to delete.
        if (!IsSafeBundleName(name)) continue;
        std::error_code ec;
        fs::remove(m_downloadPath + name, ec);
    }
    UpdateCatalogFile();
}

// Builds the request list from the remote catalogue or, without one, from the streaming catalogue.
// Returns false when neither is held. On a platform with a name the manifest is requested each
// time, so the result is true even when every bundle is current.
bool AssetBundleDownloadService::PrepareDownload(AssetBundlePackageType packageType,
                                                 const std::vector<std::string>& variants) {
    m_variants = variants;
    m_requests.clear();
    std::shared_ptr<AssetBundleCatalogs> source = m_remoteCatalogs ? m_remoteCatalogs : m_streamingCatalogs;
    if (!source) return false;
    for (const auto& entry : *source) {
        // Package types are compared by number: asking for one type also takes in those with a
        // lower value.
        if (static_cast<int>(entry->PackageType) > static_cast<int>(packageType)) continue;
        const std::string& name = entry->AssetBundleName;
        // What follows the first dot is the variant: "ui/title.hd" is wanted only if "hd" is among
        // the variants. A name without a dot, or with its first dot at the very start, has no
        // variant and goes on.
        size_t dot = name.find('.');
        if (dot != std::string::npos && dot > 0) {
            std::string variant = name.substr(dot + 1);
            if (std::find(variants.begin(), variants.end(), variant) == variants.end()) continue;
        }
        // An equal CRC in the local catalogue means the bundle is current. The file itself is not
        // looked at, so the catalogue must name only files that are really in place.
        if (auto local = m_localCatalogs.GetCatalog(name); local && local->Crc == entry->Crc) continue;
        bool shipped = false;
        // The shipped copy is used only when its CRC equals the wanted one; otherwise the bundle
        // comes from the download URL.
        if (m_streamingCatalogs)
            if (auto s = m_streamingCatalogs->GetCatalog(name); s && s->Crc == entry->Crc) shipped = true;
        m_requests.emplace_back(entry, shipped ? AssetBundleLoadType::Streaming : AssetBundleLoadType::Network);
    }
    // A platform without a name has no manifest bundle; an empty name would stand for the
    // download folder itself.
    if (auto platform = AssetBundleDef::GetPlatformName())
        m_requests.emplace_back(*platform);
    else
        LogError("No platform name; the AssetBundle manifest is not requested");
    // The largest bundles start first. The manifest counts as size 0 and so follows every bundle
    // with a positive size; equal sizes keep their catalogue order.
    std::stable_sort(m_requests.begin(), m_requests.end(),
                     [](const RequestSet& a, const RequestSet& b) { return a.FileSize() > b.FileSize(); });
    return !m_requests.empty();
}

void AssetBundleDownloadService::StartDownload(BoolCallback onComplete, ProgressCallback onProgress) {
    if (IsDownloading()) {
        LogError("DownloadService either not initialized or already downloading");
        onComplete(false);
        return;
    }
    // Nothing to fetch counts as success and is reported at once, without a routine.
    if (m_requests.empty()) {
        onComplete(true);
        return;
    }
    m_downloadRoutine = StartRoutine(DownloadRoutine(std::move(onComplete), std::move(onProgress)));
}

// Runs one DownloadPass per frame until the list is empty. The first failure ends the whole run,
// but bundles finished before it stay in the local catalogue, so the next PrepareDownload skips
// them.
Platform::Routine AssetBundleDownloadService::DownloadRoutine(BoolCallback onComplete, ProgressCallback onProgress) {
    Log("Start download AssetBundle at frame " + Frame());
    float total = 0;
    // Summed before the first pass, because passes erase finished requests and a later sum would
    // be too small.
    for (const auto& r : m_requests) total += r.FileSize();
    DownloadProgress progress(static_cast<int>(m_requests.size()), total);
    while (!m_requests.empty()) {
        if (!DownloadPass(progress)) {
            // The routine ends itself here, so only the requests and the handle are let go.
            AbortRequests();
            m_requests.clear();
            // The handle is emptied before the callback, so a callback that starts a new download
            // is not turned away by IsDownloading.
            m_downloadRoutine = {};
            onComplete(false);
            co_return;
        }
        onProgress(progress);
        co_await Platform::NextFrame{};
    }
    UpdateCatalogFile();
    // Reached only when every request has been saved. This is the step that makes the content
    // version valid again.
    AssetBundleConfig::SaveVersion(m_assetVersion, m_variants);
    Log("Finish download AssetBundle at frame " + Frame());
    m_requests.clear();
    m_downloadRoutine = {};
    onComplete(true);
}

std::string AssetBundleDownloadService::GetDownloadURL(AssetBundleLoadType loadType) const {
    return loadType == AssetBundleLoadType::Streaming ? AssetBundleConfig::GetStreamingURL() : m_downloadURL;
}

// Looks at the first m_maxDownloadRequest entries. The index moves on past a started or running
// entry, while a finished one is erased and the next slides into its place. With a limit of 2 and
// A, B, C, of which A is done: A goes, B is now at 0, and C at 1 starts in the same pass. Returns
// false at the first failure and leaves the clean-up to the routine.
bool AssetBundleDownloadService::DownloadPass(DownloadProgress& progress) {
    // Recomputed in each pass from the running transfers; without the reset their bytes would be
    // added again every frame.
    progress.ProgressAssetSize = 0;
    size_t i = 0;
    while (i < m_requests.size() && i < static_cast<size_t>(m_maxDownloadRequest)) {
        RequestSet& r = m_requests[i];
        if (!r.Request) {
            r.Request = Platform::BundleCache::Download(
                GetDownloadURL(r.LoadType) + EncodeBundleName(r.AssetBundleName), r.AssetBundleName, r.Hash(), r.Crc(),
                m_requestTimeout, MaxDownloadBytes(r));
            Log("Start downloading file '" + r.AssetBundleName + "' at frame " + Frame());
            ++i;
            continue;
        }
        if (!r.Request->IsDone()) {
            progress.ProgressAssetSize += r.FileSize() * r.Request->DownloadProgress();
            ++i;
            continue;
        }
        if (!r.Request->Error().empty()) {
            Logger::LogError(TAG + "Download failed for file " + r.AssetBundleName +
                             " with error: " + r.Request->Error());
            return false;
        }
        // Moved out first, because erasing shifts the list and r would then refer to another
        // entry.
        RequestSet done = std::move(r);
        m_requests.erase(m_requests.begin() + static_cast<std::ptrdiff_t>(i));
        done.Request.reset();
        // The manifest has no CRC to check: it replaces the held one only when it opens (a
        // captive portal's page or a cut-off body does not).
        if (!done.Catalog &&
            !AssetLoader::ReadManifestFile(Platform::BundleCache::CachedFile(done.AssetBundleName, done.Hash()))) {
            Platform::BundleCache::ClearCachedVersion(done.AssetBundleName, done.Hash());
            Logger::LogError(TAG + "Download failed for file " + done.AssetBundleName +
                             " with error: not an AssetBundle manifest");
            return false;
        }
        // The file must be in place before the catalogue names it; the other order could leave an
        // entry without a file, which PrepareDownload would take as current.
        if (!SaveAssetBundleFile(done.AssetBundleName, done.Hash())) {
            Logger::LogError(TAG + "Download failed for file " + done.AssetBundleName +
                             " with error: asset save failed");
            return false;
        }
        // Written after each bundle, so a run that is cut short keeps what it has finished. The
        // manifest has no catalogue entry and is not recorded.
        if (done.Catalog) {
            m_localCatalogs.SetCatalog(done.Catalog);
            UpdateCatalogFile();
        }
        Log("Finish downloading file '" + done.AssetBundleName + "' at frame " + Frame());
        // The full size now counts as finished. This pass added nothing in flight for this entry,
        // so it is not counted twice.
        progress.OnFinish(done.FileSize());
    }
    return true;
}

// Moves a finished download from the cache to its place in the folder. Filesystem calls without an
// error code throw, and the handler turns that into a logged false.
bool AssetBundleDownloadService::SaveAssetBundleFile(const std::string& name, const Platform::Hash128& hash) {
    const std::string destination = m_downloadPath + name;
    if (!IsSafeBundleName(name)) {
        LogError("Failed to Save AssetBundle at Path: " + destination);
        return false;
    }
    try {
        const fs::path source = Platform::BundleCache::CachedFile(name, hash);
        // A folder may stand where a file is now wanted, for example "ui" after "ui/title" was
        // dropped. If nothing is there, the parent folders may be missing too and are created.
        if (fs::is_directory(destination))
            fs::remove_all(destination);
        else if (fs::exists(destination))
            fs::remove(destination);
        else
            fs::create_directories(fs::path(destination).parent_path());
        // The error code keeps a failed rename from throwing, so the copy below gets its turn.
        std::error_code ec;
        fs::rename(source, destination, ec);
        if (ec) {  // another file system: copy, then drop the cached file
            fs::copy_file(source, destination, fs::copy_options::overwrite_existing);
            fs::remove(source);
        }
        Platform::BundleCache::ClearCachedVersion(name, hash);
        return true;
    } catch (const std::exception&) {
        LogError("Failed to Save AssetBundle at Path: " + destination);
        return false;
    }
}

// Writes the local catalogue as a whole. The folder is created first because ClearDownloadCaches
// has just removed it when it calls this.
bool AssetBundleDownloadService::UpdateCatalogFile() {
    const std::string file = m_downloadPath + AssetBundleDef::CATALOG_FILE_NAME;
    std::error_code ec;
    fs::create_directories(fs::path(file).parent_path(), ec);
    if (!Platform::AtomicFile::Write(file, m_localCatalogs.GetText())) {
        LogError("Failed to Save AssetBundle Catalog");
        return false;
    }
    return true;
}

void AssetBundleDownloadService::AbortRequests() {
    for (auto& r : m_requests)
        if (r.Request) {
            // A file that finished but was not moved in yet does not stay in the cache.
            const bool finished = r.Request->IsDone() && r.Request->Error().empty();
            // Whether the file had finished is asked before this point, since the request is
            // aborted and then released.
            r.Request->Abort();
            r.Request.reset();
            if (finished) Platform::BundleCache::ClearCachedVersion(r.AssetBundleName, r.Hash());
        }
}

// Works on bytes, so a multi-byte character becomes several escapes. A space is 0x20: its high
// half 2 and low half 0 give "%20". The unsigned type keeps the shifted value between 0 and 15, a
// valid index into the digits.
std::string AssetBundleDownloadService::EncodeBundleName(const std::string& name) {
    static const char* const hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : name) {
        const bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                           c == '.' || c == '_' || c == '~' || c == '/';
        if (plain) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back('%');
            out.push_back(hex[c >> 4]);
            out.push_back(hex[c & 15]);
        }
    }
    return out;
}

uint64_t AssetBundleDownloadService::MaxDownloadBytes(const RequestSet& request) {
    constexpr uint64_t MiB = uint64_t(1) << 20;
    // The manifest lists every bundle by name and hash: a few megabytes at the very most.
    if (!request.Catalog) return 64 * MiB;
    // The catalogue's size with slack; a size that is no byte count falls back to the default.
    const auto size = Platform::ToInteger<uint64_t>(request.FileSize());
    if (!size || *size > Platform::HttpRequest::DefaultMaxDownloadBytes)
        return Platform::HttpRequest::DefaultMaxDownloadBytes;
    // A quarter of the size plus 1 MiB is the slack: 8 MiB may grow to 8 + 2 + 1 = 11 MiB. The
    // fixed part leaves room for very small bundles, whose quarter is next to nothing.
    return *size + *size / 4 + MiB;
}

// Aborts before clearing, because AbortRequests needs the list to reach the transfers and their
// cached files. Nothing here calls onComplete, so the caller that stops a download must not wait
// for it.
void AssetBundleDownloadService::StopDownload() {
    AbortRequests();
    m_requests.clear();
    Reset();
}

// Gives the full amount between PrepareDownload and StartDownload. During a run it shrinks as
// finished requests are erased, while one in flight still counts with its whole size.
float AssetBundleDownloadService::FetchDownloadSize() const {
    float total = 0;
    for (const auto& r : m_requests) total += r.FileSize();
    return total;
}

void AssetBundleDownloadService::ClearDownloadCaches() {
    std::error_code ec;
    if (fs::exists(m_downloadPath, ec)) fs::remove_all(m_downloadPath, ec);
    Platform::BundleCache::ClearCache();
    m_localCatalogs.Clear();
    // Creates the folder again with an empty catalogue, so the file agrees with the catalogue just
    // cleared in memory.
    UpdateCatalogFile();
    AssetBundleConfig::ClearVersion();
}

std::vector<std::string> AssetBundleDownloadService::GetLocalNotExistBundleNames(
    const std::vector<std::string>& names) const {
    if (names.empty()) return names;
    std::vector<std::string> out;
    std::set<std::string> seen;
    // Keeps the order of first appearance and drops repeats: "a", "b", "a" with "b" held locally
    // gives just "a". The answer comes from the local catalogue, not from the disk.
    for (const auto& n : names)
        if (!m_localCatalogs.Contains(n) && seen.insert(n).second) out.push_back(n);
    return out;
}

// Stops the routine and forgets the requests but aborts no transfer; StopDownload does that before
// it calls this.
void AssetBundleDownloadService::Reset() {
    if (m_downloadRoutine.IsRunning()) StopRoutine(m_downloadRoutine);
    m_downloadRoutine = {};
    m_requests.clear();
}

}  // namespace Orvane::AssetBundle
