/*
 * Lays a bundle file out as a temporary folder of plain files and turns asset names into paths
 * inside it. Open reads the archive, writes its entries below "Resources" and marks the bundle
 * open only when all are written; the async request ends in the same Open, from Advance or from
 * WaitForCompletion. Unload, which the destructor also calls, deletes the folder and lowers the
 * shared open count, and from then on names resolve to an empty path.
 */
#include "platform/bundle/AssetBundle.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>

#include "platform/bundle/BundleArchive.h"
#include "platform/device/Application.h"
#include "platform/log/Log.h"

namespace fs = std::filesystem;

namespace Platform {

namespace {
std::atomic<int> s_open{0};
std::atomic<uint64_t> s_serial{0};

// The first match is cut, so the compound endings must stand before ".json":
// "ui/title.prefab.json" becomes "ui/title", not "ui/title.prefab".
const char* const ENDINGS[] = {".prefab.json", ".scene.json", ".clip.json", ".video.json", ".json", ".png",
                               ".jpg",         ".jpeg",       ".csv",       ".txt",        ".bytes"};

std::string WithoutEnding(const std::string& path) {
    for (const char* e : ENDINGS) {
        std::string ending(e);
        if (path.size() > ending.size() && path.compare(path.size() - ending.size(), ending.size(), ending) == 0)
            return path.substr(0, path.size() - ending.size());
    }
    return path;
}
}  // namespace

AssetBundle::~AssetBundle() { Unload(false); }

int AssetBundle::OpenCount() { return s_open.load(); }

std::shared_ptr<AssetBundle> AssetBundle::Open(const std::string& path) {
    std::string error;
    auto files = BundleArchive::Read(path, &error);
    if (!files) {
        Log::Error("[AssetBundle] cannot open '" + path + "': " + error);
        return nullptr;
    }
    // The constructor is private, so make_shared cannot be used here.
    std::shared_ptr<AssetBundle> bundle(new AssetBundle());
    uint64_t serial = ++s_serial;
    // The process id keeps running processes apart, and the serial keeps two opens of the same
    // file apart.
    fs::path folder = fs::path(Application::TemporaryCachePath()) / "OpenBundles" /
                      (std::to_string(::getpid()) + "-" + std::to_string(serial));
    std::error_code ec;
    for (const auto& [rel, data] : *files) {
        fs::path target = folder / "Resources" / rel;
        fs::create_directories(target.parent_path(), ec);
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(data.data(), static_cast<std::streamsize>(data.size()));
        // A folder that could not be created also ends here, as a stream that failed to open. The
        // bundle is not marked open yet, so its destructor would leave the folder behind; it is
        // removed by hand.
        if (!out) {
            fs::remove_all(folder, ec);
            Log::Error("[AssetBundle] cannot open '" + path + "': cannot lay out " + rel);
            return nullptr;
        }
        bundle->m_paths.push_back(rel);
    }
    bundle->m_folder = folder.string();
    bundle->m_cacheTag = "bundle:" + std::to_string(serial);
    bundle->SetName(fs::path(path).filename().string());
    bundle->m_open = true;
    ++s_open;
    return bundle;
}

std::shared_ptr<AssetBundle> AssetBundle::LoadFromFile(const std::string& path) { return Open(path); }

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(const std::string& path) {
    auto req = std::make_shared<AssetBundleCreateRequest>();
    req->m_path = path;
    AsyncOperation::Schedule(req);
    return req;
}

std::string AssetBundle::ResolvePath(const std::string& name) const {
    if (!m_open || name.empty()) return {};
    // A full path match wins over a bare file name, whatever the order of the files.
    for (const auto& p : m_paths)
        if (p == name || WithoutEnding(p) == name) return WithoutEnding(p);
    std::string found;
    for (const auto& p : m_paths) {
        std::string stem = WithoutEnding(p);
        size_t slash = stem.find_last_of('/');
        if ((slash == std::string::npos ? stem : stem.substr(slash + 1)) == name) {
            if (!found.empty()) return {};  // two files of that name: ask by path
            found = stem;
        }
    }
    return found;
}

void AssetBundle::Unload(bool) {
    // Makes a second call, such as the destructor's after an explicit Unload, do nothing, so the
    // count drops once per bundle.
    if (!m_open) return;
    m_open = false;
    --s_open;
    std::error_code ec;
    fs::remove_all(m_folder, ec);
}

void AssetBundleCreateRequest::WaitForCompletion() {
    if (IsDone()) return;
    if (!m_opened) {
        // A flag and not a test of m_bundle, because a failed open leaves that null and would be
        // tried again by the other path.
        m_opened = true;
        m_bundle = AssetBundle::Open(m_path);
    }
    Finish();
}

bool AssetBundleCreateRequest::Advance() {
    if (!m_opened) {
        m_opened = true;
        m_bundle = AssetBundle::Open(m_path);
    }
    return true;
}

}  // namespace Platform
