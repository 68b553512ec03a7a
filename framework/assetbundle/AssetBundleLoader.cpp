/*
 * Opens bundle files with what they depend on, at once or in the background, and closes them
 * again. The constructor makes one entry per base name in the manifest; a load finds its entry,
 * walks the manifest for dependencies and opens those before the entry itself. A background load
 * gathers the open requests into one AssetBundleLoadResult, kept on the entry as LoadingRequest so
 * that later calls join it. Closing settles that request first, since the file it opens must be
 * there to close. Timings go into process-wide maps, keyed by the file's variant name.
 */
#include "framework/assetbundle/AssetBundleLoader.h"

#include <set>
#include <stdexcept>

#include "framework/logging/LogType.h"
#include "framework/logging/Logger.h"
#include "platform/core/Reset.h"
#include "platform/core/Time.h"

namespace Orvane::AssetBundle {

namespace {
const std::string TAG = "[AssetBundleLoader] - ";
void LogError(const std::string& text) { Logger::LogError(LogType::AssetBundle, TAG + text); }

struct MonitorState {
    std::map<std::string, AssetBundleMonitor::AssetBundleLoadInfo> loaded, allUsed;
};
// A function-local static is built on first use, so other static initialisers may call this in any
// order.
MonitorState& M() {
    static MonitorState s;
    return s;
}
// The reset assigns a fresh state into the same object, so references handed out by LoadedAB and
// AllUsedAB stay valid and see empty maps.
[[maybe_unused]] const bool s_reset = [] {
    Platform::RegisterReset([] { M() = MonitorState{}; });
    return true;
}();
float Now() { return static_cast<float>(Platform::Time::RealtimeSinceStartup()); }
}  // namespace

std::map<std::string, AssetBundleMonitor::AssetBundleLoadInfo>& AssetBundleMonitor::LoadedAB() { return M().loaded; }
std::map<std::string, AssetBundleMonitor::AssetBundleLoadInfo>& AssetBundleMonitor::AllUsedAB() { return M().allUsed; }

void AssetBundleMonitor::StartLoad(const std::string& name) { M().loaded[name] = {name, 0.0f, Now()}; }

// A name without a StartLoad before it is ignored. A start at 12.5 and a completion at 12.75 give
// a LoadTime of 0.25.
void AssetBundleMonitor::LoadComplete(const std::string& name) {
    auto it = M().loaded.find(name);
    if (it == M().loaded.end()) return;
    it->second.LoadTime = Now() - it->second.StartTime;
    // emplace leaves an existing record alone, so AllUsedAB keeps a name's first timing even after
    // it is unloaded and loaded again.
    M().allUsed.emplace(name, it->second);
}

void AssetBundleMonitor::Unload(const std::string& name) { M().loaded.erase(name); }

std::string AssetBundleHelper::GetGroupName(const std::string& assetBundleName) {
    // In "ui/title/icons" the slashes sit at 2 and 8, so the first 8 characters, "ui/title", are
    // returned.
    size_t first = assetBundleName.find('/');
    if (first == std::string::npos) return assetBundleName;
    size_t second = assetBundleName.find('/', first + 1);
    return second == std::string::npos ? assetBundleName : assetBundleName.substr(0, second);
}

// ---- load result ----

AssetBundleLoader::AssetBundleLoadResult::AssetBundleLoadResult(std::vector<OpenRequest> requests,
                                                                AssetBundleEntry* mainEntry,
                                                                std::weak_ptr<const bool> loaderAlive)
    : m_requests(std::move(requests)), m_mainEntry(mainEntry), m_loaderAlive(std::move(loaderAlive)) {}

// Separate from the constructor because weak_from_this needs a shared_ptr that already owns the
// object. The handlers hold weak pointers, so they do not keep this result alive; the entry's
// LoadingRequest does.
void AssetBundleLoader::AssetBundleLoadResult::Start() {
    std::weak_ptr<AssetBundleLoadResult> self = weak_from_this();
    std::vector<OpenRequest> waiting;
    for (const auto& r : m_requests)
        if (!r->IsDone()) waiting.push_back(r);
    // Set before any handler is registered, so one that fires during registration counts down from
    // the full total instead of ending the load early.
    m_waitingCount = static_cast<int>(waiting.size());
    for (const auto& r : waiting)
        r->OnCompleted([self](Platform::AsyncOperation& op) {
            if (auto s = self.lock())
                s->OnRequestComplete(static_cast<Platform::AssetBundleCreateRequest&>(op).assetBundle() != nullptr);
        });
    if (m_waitingCount == 0) Complete(true);
}

// A failed open skips the countdown: with three waiting and one failed, the count stops at 1, so
// later successes cannot replace the null result.
void AssetBundleLoader::AssetBundleLoadResult::OnRequestComplete(bool opened) {
    if (opened) {
        if (--m_waitingCount == 0) Complete(true);
        return;
    }
    if (m_isCompleted) return;
    m_result = nullptr;
    m_isCompleted = true;
    m_listeners.Complete(nullptr);
}

void AssetBundleLoader::AssetBundleLoadResult::Complete(bool success) {
    if (m_isCompleted) return;
    // The entry belongs to the loader, so the alive token is tested before m_mainEntry is read.
    m_result = success && !m_loaderAlive.expired() ? m_mainEntry->AssetBundle : nullptr;
    // Result and flag are both set before the listeners run, so a listener that calls Wait gets
    // the result at once.
    m_isCompleted = true;
    m_listeners.Complete(m_result);
}

// The result is not computed here: waiting on the requests lets the handlers registered in Start
// set it. If they have not completed the load by the end of the loop, the value returned is still
// null.
BundlePtr AssetBundleLoader::AssetBundleLoadResult::Wait() {
    if (m_isCompleted) return m_result;
    // A listener may unload the bundle and so drop the entry's LoadingRequest; this extra owner
    // keeps the object alive until the loop is over.
    auto keep = shared_from_this();
    for (const auto& r : m_requests) r->WaitForCompletion();
    return m_result;
}

// ---- loader ----

AssetBundleLoader::AssetBundleLoader(std::string loadingPath, std::shared_ptr<Platform::AssetBundleManifest> manifest,
                                     VariantSelector variantSelector)
    : m_loadingPath(std::move(loadingPath)),
      m_manifest(std::move(manifest)),
      m_variantSelector(std::move(variantSelector)) {
    // Without a manifest there are no entries, so loads stop at Find and never reach the manifest
    // access in GetAllDependencies.
    if (!m_manifest) return;
    for (const auto& name : m_manifest->GetAllAssetBundles()) {
        // "ui/title.en" and "ui/title.ja" both give "ui/title" and share one entry; the variant is
        // chosen when the file is opened.
        std::string base = GetAssetBundleNameWithoutVariant(name);
        if (m_entries.count(base)) continue;
        auto entry = std::make_unique<AssetBundleEntry>();
        entry->AssetBundleName = base;
        // The pointer stays good after the unique_ptr moves into the map, because the entry itself
        // does not move.
        m_entryOrder.push_back(entry.get());
        m_entries.emplace(base, std::move(entry));
    }
}

AssetBundleLoader::~AssetBundleLoader() = default;

std::string AssetBundleLoader::GetAssetBundleNameWithoutVariant(const std::string& name) {
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos ? name : name.substr(0, dot);
}

// Asks the selector afresh and stores nothing, unlike FixVariant.
std::string AssetBundleLoader::GetAssetBundleNameWithVariant(const std::string& name) const {
    if (!m_variantSelector) return name;
    return m_variantSelector(name).value_or(name);
}

AssetBundleLoader::AssetBundleEntry* AssetBundleLoader::Find(const std::string& name) const {
    auto it = m_entries.find(name);
    return it == m_entries.end() ? nullptr : it->second.get();
}

// Pins the selector's answer on the entry until Close, so the file opened, its dependencies and
// its timing record keep one name even if the selector would now answer differently.
std::string AssetBundleLoader::FixVariant(AssetBundleEntry& entry) {
    if (entry.AssetBundleNameWithVariant) return *entry.AssetBundleNameWithVariant;
    std::optional<std::string> chosen;
    if (m_variantSelector) chosen = m_variantSelector(entry.AssetBundleName);
    entry.AssetBundleNameWithVariant = chosen.value_or(entry.AssetBundleName);
    return *entry.AssetBundleNameWithVariant;
}

std::vector<AssetBundleLoader::AssetBundleEntry*> AssetBundleLoader::GetAllDependencies(AssetBundleEntry& entry) const {
    // Depth first with a stack of its own (a manifest may chain any number of bundles); each
    // entry is entered once, so a cycle ends.
    std::vector<AssetBundleEntry*> out;
    // Starting with the entry itself keeps a cycle from listing it as its own dependency.
    std::set<const AssetBundleEntry*> seen{&entry};
    struct Frame {
        std::vector<std::string> deps;
        size_t next = 0;
    };
    auto depsOf = [&](AssetBundleEntry& e) {
        // A pinned variant wins, so the dependencies are those of the file really opened. An
        // unpinned one is asked for but not pinned here.
        const std::string file = e.AssetBundleNameWithVariant.value_or(
            m_variantSelector ? m_variantSelector(e.AssetBundleName).value_or(e.AssetBundleName) : e.AssetBundleName);
        return Frame{m_manifest->GetDirectDependencies(file), 0};
    };
    std::vector<Frame> stack;
    stack.push_back(depsOf(entry));
    while (!stack.empty()) {
        if (stack.back().next >= stack.back().deps.size()) {
            stack.pop_back();
            continue;
        }
        // The index moves on before a new frame is pushed, as the push may relocate this one. If A
        // needs B and C, and B needs C and A, the result is B, C: A and the second C are already
        // seen.
        const std::string dep = stack.back().deps[stack.back().next++];
        AssetBundleEntry* d = Find(GetAssetBundleNameWithoutVariant(dep));
        // A dependency without an entry is passed over without an error.
        if (!d || !seen.insert(d).second) continue;
        out.push_back(d);
        stack.push_back(depsOf(*d));
    }
    return out;
}

BundlePtr AssetBundleLoader::LoadInternal(AssetBundleEntry& entry) {
    if (entry.AssetBundle) return entry.AssetBundle;
    if (entry.CreateRequest) {
        // The completion handler resets entry.CreateRequest; this copy keeps the request alive if
        // that happens during the call.
        OpenRequest pending = entry.CreateRequest;
        return pending->assetBundle();
    }
    // The block stops new opens only; bundles already open or in flight were answered above.
    if (m_blockFileOpening) {
        LogError("Now downloading AssetBundles. AssetBundle load request is blocked.");
        return nullptr;
    }
    const std::string file = FixVariant(entry);
    AssetBundleMonitor::StartLoad(file);
    BundlePtr bundle = Platform::AssetBundle::LoadFromFile(m_loadingPath + file);
    if (bundle) {
        AssetBundleMonitor::LoadComplete(file);
        entry.AssetBundle = bundle;
    } else {
        AssetBundleMonitor::Unload(file);
    }
    return bundle;
}

BundlePtr AssetBundleLoader::Load(const std::string& assetBundleName) {
    AssetBundleEntry* entry = Find(assetBundleName);
    if (!entry) {
        LogError("Unknown AssetBundle name. " + assetBundleName);
        return nullptr;
    }
    // Joins the background load instead of opening the files a second time.
    if (entry->LoadingRequest) return entry->LoadingRequest->Wait();
    for (AssetBundleEntry* dep : GetAllDependencies(*entry))
        if (!LoadInternal(*dep)) return nullptr;
    return LoadInternal(*entry);
}

// Adds the entry's open request to the list, starting one if needed. An entry that is already open
// adds nothing, and false means that opening is blocked.
bool AssetBundleLoader::LoadAsyncInternal(AssetBundleEntry& entry, std::vector<OpenRequest>& requests) {
    if (entry.AssetBundle) return true;
    if (!entry.CreateRequest) {
        if (m_blockFileOpening) {
            LogError("Now downloading AssetBundles. AssetBundle load request is blocked.");
            return false;
        }
        const std::string file = FixVariant(entry);
        AssetBundleMonitor::StartLoad(file);
        entry.CreateRequest = Platform::AssetBundle::LoadFromFileAsync(m_loadingPath + file);
        std::weak_ptr<const bool> alive = m_alive;
        AssetBundleEntry* e = &entry;
        entry.CreateRequest->OnCompleted([alive, e, file](Platform::AsyncOperation& op) {
            // The entry is a raw pointer into the loader, so nothing may touch it once the loader
            // is gone.
            if (alive.expired()) return;
            BundlePtr bundle = static_cast<Platform::AssetBundleCreateRequest&>(op).assetBundle();
            if (bundle) {
                AssetBundleMonitor::LoadComplete(file);
                e->AssetBundle = bundle;
            } else {
                AssetBundleMonitor::Unload(file);
            }
            e->CreateRequest.reset();
        });
    }
    requests.push_back(entry.CreateRequest);
    return true;
}

SyncableValueResult<BundlePtr> AssetBundleLoader::LoadAsync(const std::string& assetBundleName) {
    AssetBundleEntry* entry = Find(assetBundleName);
    if (!entry) {
        LogError("Unknown AssetBundle name. " + assetBundleName);
        return SyncableValueResult<BundlePtr>(BundlePtr{});
    }
    // A finished request also stays here, so later calls get its result until UnStandby drops it.
    if (entry->LoadingRequest)
        return SyncableValueResult<BundlePtr>(
            std::static_pointer_cast<ISyncableAsyncResult<BundlePtr>>(entry->LoadingRequest));
    std::vector<OpenRequest> requests;
    for (AssetBundleEntry* dep : GetAllDependencies(*entry))
        if (!LoadAsyncInternal(*dep, requests)) return SyncableValueResult<BundlePtr>(BundlePtr{});
    if (!LoadAsyncInternal(*entry, requests)) return SyncableValueResult<BundlePtr>(BundlePtr{});
    auto result = std::make_shared<AssetBundleLoadResult>(std::move(requests), entry, m_alive);
    // Stored before Start, so the load can already be found on its entry while Start runs.
    entry->LoadingRequest = result;
    result->Start();
    return SyncableValueResult<BundlePtr>(std::static_pointer_cast<ISyncableAsyncResult<BundlePtr>>(result));
}

// Finishes the entry's background load and forgets it. A load still incomplete after Wait cannot
// be dropped, for instance when a handler of that same load asks for the unload, so this throws.
void AssetBundleLoader::UnStandby(AssetBundleEntry& entry) {
    if (!entry.LoadingRequest) return;
    entry.LoadingRequest->Wait();
    if (!entry.LoadingRequest->IsCompleted()) throw std::logic_error("invalid recursive load request.");
    entry.LoadingRequest.reset();
}

void AssetBundleLoader::Close(AssetBundleEntry& entry) {
    UnStandby(entry);
    if (entry.AssetBundle) {
        // Must run before the pinned name is cleared below, since that name is the record's key.
        AssetBundleMonitor::Unload(entry.AssetBundleNameWithVariant.value_or(entry.AssetBundleName));
        entry.AssetBundle->Unload(false);
        entry.AssetBundle.reset();
    }
    entry.AssetBundleNameWithVariant.reset();
}

void AssetBundleLoader::Unload(const std::string& assetBundleName) {
    AssetBundleEntry* entry = Find(assetBundleName);
    if (!entry) return;
    // The entry may be opening as a dependency of another bundle, recorded on that bundle's
    // LoadingRequest, so all of them are settled before it is closed.
    for (AssetBundleEntry* e : m_entryOrder) UnStandby(*e);
    Close(*entry);
}

void AssetBundleLoader::UnloadAll() {
    for (AssetBundleEntry* e : m_entryOrder) Close(*e);
}

void AssetBundleLoader::SafeUnload(const std::vector<std::string>& stayAssetBundleNames) {
    // Each named bundle adds its own closure to one set of this call alone.
    std::set<const AssetBundleEntry*> stay;
    for (const auto& name : stayAssetBundleNames) {
        AssetBundleEntry* entry = Find(name);
        if (!entry) continue;
        stay.insert(entry);
        // A kept bundle also keeps its dependencies, or it would stay open without the bundles it
        // needs.
        for (AssetBundleEntry* dep : GetAllDependencies(*entry)) stay.insert(dep);
    }
    std::vector<AssetBundleEntry*> closing;
    for (AssetBundleEntry* e : m_entryOrder) {
        // An entry still loading is waited for here, and is passed over if it ends without a
        // bundle.
        if (!e->AssetBundle && !(e->LoadingRequest && e->LoadingRequest->Wait())) continue;
        if (stay.count(e)) continue;
        closing.push_back(e);
    }
    for (AssetBundleEntry* e : closing) Close(*e);
}

std::vector<std::string> AssetBundleLoader::OpenBundleNames() const {
    std::vector<std::string> out;
    for (const AssetBundleEntry* e : m_entryOrder)
        if (e->AssetBundle) out.push_back(e->AssetBundleName);
    return out;
}

// An unknown name and a bundle still being opened both give false.
bool AssetBundleLoader::IsOpen(const std::string& assetBundleName) const {
    const AssetBundleEntry* e = Find(assetBundleName);
    return e && e->AssetBundle;
}

}  // namespace Orvane::AssetBundle
