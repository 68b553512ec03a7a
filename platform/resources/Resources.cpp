/*
 * Resolves resource paths to files inside the content folder, builds assets from them and keeps
 * them in a cache so that later loads share one instance. The Load template asks Cached first; on
 * a miss a ResourceLoader finds the file, reads and parses it, fills a new object, and Store files
 * it under the path. One static ResourceState holds the root, the cache and the scope that
 * ScopedResourceRoot swaps in and out, and both file lookup and cache keys depend on that scope.
 * The type table is separate and serves JSON files that name their own type. Nothing here takes a
 * lock, so loads, scope changes and unloads belong on one thread.
 */
#include "platform/resources/Resources.h"

#include <algorithm>
#include <filesystem>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Files.h"
#include "platform/serial/ObjectTree.h"

namespace fs = std::filesystem;

namespace Platform {

namespace {

struct ResourceState {
    std::string contentRoot;
    // A multimap, because one path can carry several assets of different types: "ui/shop" may be
    // cached both as a Prefab and as a TextAsset.
    std::multimap<std::string, std::shared_ptr<Object>> cache;  // by resource path
    std::string scopedRoot;                                     // an opened bundle's files
    std::string scopedTag;                                      // its part of the cache key
};

// Without the build-time source directory the default is relative, so it depends on the working
// directory of the process.
std::string DefaultContentRoot() {
#ifdef TOVASI_SOURCE_DIR
    return std::string(TOVASI_SOURCE_DIR) + "/content/demo";
#else
    return "content/demo";
#endif
}

ResourceState& S() {
    static ResourceState s{DefaultContentRoot(), {}, {}, {}};
    return s;
}

// With tag "b" the path "ui/a" becomes "b\nui/a", which keeps a bundle's asset apart from the
// content folder's own "ui/a". An empty tag leaves the plain path.
std::string CacheKey(const std::string& path) { return S().scopedTag.empty() ? path : S().scopedTag + "\n" + path; }

// A function-local static is built on first use, so registrations that run during static
// initialisation of other source files find a ready map.
std::map<std::string, std::pair<std::type_index, AssetTypeInfo>>& TypesByName() {
    static std::map<std::string, std::pair<std::type_index, AssetTypeInfo>> m;
    return m;
}

}  // namespace

// Each type is entered under its full and its short name. Registering again overwrites, so when
// two types share a short name the later one gets it, while both stay reachable by full name.
void AssetTypes::Add(std::type_index type, AssetTypeInfo info) {
    auto& m = TypesByName();
    // The names are copied out first because the move below empties the strings in info while the
    // key is still needed.
    std::string full = info.fullName, shortName = info.shortName;
    m.insert_or_assign(full, std::make_pair(type, info));
    if (shortName != full) m.insert_or_assign(shortName, std::make_pair(type, std::move(info)));
}

// The pointer leads into a map node and stays valid as more types are added, though registering
// the same name again changes what it points to.
const AssetTypeInfo* AssetTypes::FindByName(const std::string& name) {
    auto& m = TypesByName();
    auto it = m.find(name);
    return it == m.end() ? nullptr : &it->second.second;
}

const AssetTypeInfo* AssetTypes::Find(std::type_index type) {
    for (auto& [name, entry] : TypesByName())
        if (entry.first == type) return &entry.second;
    return nullptr;
}

// The whole load happens in this one call. Clearing the function afterwards frees what it captured
// and keeps a second call from loading again; the asset stays null when the load found nothing.
bool ResourceRequest::Advance() {
    if (load) asset = load();
    load = nullptr;
    return true;
}

Prefab::~Prefab() {
    // The template tree is the asset's own; it never woke, so no hooks run.
    if (SceneObject* root = m_root.Get(); root && !Engine::Resetting()) Object::DestroyImmediate(root);
}

void Prefab::SetRoot(SceneObject* root) { m_root = root; }

SceneObject* Prefab::Instantiate(Transform* parent, bool worldPositionStays) const {
    SceneObject* root = m_root.Get();
    if (!root) {
        Log::Error("[Prefab] '" + Name() + "' has no object to copy.");
        return nullptr;
    }
    return SceneObject::Instantiate(root, parent, worldPositionStays);
}

// Cache keys hold the path but not the root, so entries from the old folder would otherwise answer
// for the new one.
void Resources::SetContentRoot(const std::string& dir) {
    S().contentRoot = dir;
    S().cache.clear();
}

const std::string& Resources::ContentRoot() { return S().contentRoot; }

// Checks the text alone, without touching the disk. Both slash kinds separate parts, and only a
// part that is exactly ".." is refused: "a/../b" fails, "a..b/c" passes. The colon test shuts out
// drive letters.
bool Resources::IsSafePath(const std::string& path) {
    if (path.empty() || path[0] == '/' || path[0] == '\\' || path.find(':') != std::string::npos) return false;
    size_t start = 0;
    // The bound includes size() so that the part after the last slash is looked at too, even when
    // it is empty; the step past the end then stops the loop.
    while (start <= path.size()) {
        size_t end = path.find_first_of("/\\", start);
        if (end == std::string::npos) end = path.size();
        if (path.compare(start, end - start, "..") == 0) return false;
        start = end + 1;
    }
    return true;
}

namespace {
// The file for `path` plus one of `endings` under `root`/`folder`, or empty. A link (of the file
// or of a folder on its way) that leads out of that folder is refused like any other path
// outside it, and so is anything that is not a regular file.
std::string FindContainedFile(const std::string& root, const char* folder, const std::string& path,
                              const std::vector<std::string>& endings) {
    if (!Resources::IsSafePath(path)) {
        Log::Error("[Resources] refused path outside the content folder: " + path);
        return {};
    }
    fs::path base = fs::path(root) / folder;
    std::error_code ec;
    // Fails when the folder does not exist, which counts as a plain miss and is not logged.
    fs::path realBase = fs::canonical(base, ec);
    if (ec) return {};
    // The order of the endings is their precedence, as the first regular file found wins.
    for (const auto& e : endings) {
        fs::path p = base / (path + e);
        fs::file_status st = fs::status(p, ec);
        if (!fs::is_regular_file(st)) {
            // A device, a FIFO or a folder under a resource name is a content error, never read.
            if (fs::exists(st)) Log::Error("[Resources] " + p.string() + " is not a regular file");
            continue;
        }
        fs::path real = fs::canonical(p, ec);
        if (ec) continue;
        // Compares whole path parts rather than characters. With the base /c/Resources, the file
        // /c/Resources2/x stops matching at the third part and is refused, where a string prefix
        // test would let it through.
        auto [b, r] = std::mismatch(realBase.begin(), realBase.end(), real.begin(), real.end());
        if (b != realBase.end()) {
            Log::Error("[Resources] refused path outside the content folder: " + path + " (" + real.string() + ")");
            return {};
        }
        return p.string();
    }
    return {};
}
}  // namespace

// An open scope replaces the content root entirely: a file missing from the bundle is not looked
// up in the content folder.
std::string Resources::FindFile(const std::string& path, const std::vector<std::string>& endings) {
    return FindContainedFile(S().scopedRoot.empty() ? S().contentRoot : S().scopedRoot, "Resources", path, endings);
}

// Scenes come from the content root even while a ScopedResourceRoot is alive.
std::string Resources::FindSceneFile(const std::string& name) {
    return FindContainedFile(S().contentRoot, "Scenes", name, {".scene.json"});
}

std::optional<std::string> Resources::ReadText(const std::string& file) {
    // Only regular files of a bounded size: a device or a FIFO in the content never hangs a load.
    std::string error;
    std::optional<std::string> text = Files::ReadRegular(file, &error);
    std::error_code ec;
    if (!text && fs::exists(file, ec)) Log::Error("[Resources] " + error);
    return text;
}

// Gives null only when the file is missing, unreadable or not valid JSON. A bad "$type" or a root
// that is not an object is reported, and the caller still gets an asset of the requested type.
std::shared_ptr<Asset> Resources::LoadJsonAsset(const std::string& path, std::type_index,
                                                const std::function<std::shared_ptr<Asset>()>& create,
                                                const std::function<void(Asset&, const Json&, JsonReadContext&)>& read,
                                                const std::function<bool(Asset*)>& isWanted) {
    std::string file = FindFile(path, {".json"});
    if (file.empty()) return nullptr;
    auto text = ReadText(file);
    Json j;
    if (!text || !JsonUtility::Parse(*text, j, file)) {
        Log::Error("[Resources] cannot read asset '" + path + "' (" + file + ")");
        return nullptr;
    }
    std::shared_ptr<Asset> asset;
    // "$type" names the registered type to make, which must be the one asked for or a subtype.
    if (j.is_object() && j.contains("$type")) {
        const Json& named = j["$type"];
        std::string type = named.is_string() ? named.get<std::string>() : std::string();
        const AssetTypeInfo* info = type.empty() ? nullptr : AssetTypes::FindByName(type);
        // The instance is made before the check because isWanted tests the object itself with a
        // dynamic cast, which is how subtypes are accepted.
        std::shared_ptr<Asset> made = info ? info->create() : nullptr;
        if (made && isWanted(made.get())) {
            asset = made;
            JsonReadContext ctx;
            ctx.where = path;
            info->read(*asset, j, ctx);
        } else {
            // A throwaway instance that only supplies the requested type's name for the warnings;
            // the asset that is returned is created further down.
            std::shared_ptr<Asset> probe = create();
            if (!info)
                Log::Warning("[Resources] asset '" + path + "' names unknown type '" + type + "', read as " +
                             ShortNameOf(DottedName(typeid(*probe))));
            else if (typeid(*made) != typeid(*probe))
                Log::Warning("[Resources] asset '" + path + "' names type '" + type + "', which is not a " +
                             ShortNameOf(DottedName(typeid(*probe))) + "; read as that");
        }
    }
    // Reached by files without "$type" as well as by those whose named type was turned down.
    if (!asset) {
        asset = create();
        JsonReadContext ctx;
        ctx.where = path;
        if (!j.is_object()) {
            Log::Error("[Resources] asset '" + path + "' is not a JSON object");
        } else {
            read(*asset, j, ctx);
        }
    }
    fs::path p(path);
    asset->SetName(p.filename().string());
    // Runs last, so an override can rely on both the fields and the name; "ui/colors" has been
    // named "colors" by now.
    asset->OnLoaded();
    return asset;
}

std::shared_ptr<TextAsset> ResourceLoader<TextAsset>::Load(const std::string& path) {
    // With both table.txt and table.csv present, "table" gives the .txt file.
    std::string file = Resources::FindFile(path, {".txt", ".csv", ".bytes", ".json"});
    if (file.empty()) return nullptr;
    auto text = Resources::ReadText(file);
    if (!text) {
        Log::Error("[Resources] cannot read text asset '" + path + "'");
        return nullptr;
    }
    auto a = std::make_shared<TextAsset>();
    a->text = std::move(*text);
    a->SetName(fs::path(path).filename().string());
    return a;
}

std::shared_ptr<Prefab> ResourceLoader<Prefab>::Load(const std::string& path) {
    std::string file = Resources::FindFile(path, {".prefab.json"});
    if (file.empty()) return nullptr;
    auto text = Resources::ReadText(file);
    Json j;
    // Stricter than LoadJsonAsset: a root that is not an object has no tree to build, so there is
    // no default to fall back on.
    if (!text || !JsonUtility::Parse(*text, j, file) || !j.is_object()) {
        Log::Error("[Resources] cannot read template '" + path + "'");
        return nullptr;
    }
    JsonReadContext ctx;
    ctx.where = path;
    SceneObject* root = ObjectTree::Build(j, ctx);
    if (!root) return nullptr;
    // References can be connected only once the whole tree exists, hence after Build and with the
    // same context.
    ObjectTree::Resolve(ctx, {root}, true);
    auto prefab = std::make_shared<Prefab>();
    prefab->SetName(fs::path(path).filename().string());
    prefab->SetRoot(root);
    return prefab;
}

std::shared_ptr<Object> Resources::Cached(const std::string& path, const std::function<bool(Object*)>& isWanted) {
    auto& c = S().cache;
    const std::string key = CacheKey(path);
    // Walks the entries that share the key. Dead objects are dropped on the way, and live ones of
    // another type are passed over and kept.
    for (auto it = c.lower_bound(key); it != c.end() && it->first == key;) {
        if (!it->second->IsAlive()) {
            it = c.erase(it);
            continue;
        }
        if (isWanted(it->second.get())) return it->second;
        ++it;
    }
    return nullptr;
}

void Resources::Store(const std::string& path, std::type_index, std::shared_ptr<Object> obj) {
    S().cache.emplace(CacheKey(path), std::move(obj));
}

// The old values are moved out before the body assigns the new ones. Scopes may nest but must end
// in reverse order, since each destructor puts back what its own constructor found.
ScopedResourceRoot::ScopedResourceRoot(std::string root, std::string cacheTag)
    : m_previousRoot(std::move(S().scopedRoot)), m_previousTag(std::move(S().scopedTag)) {
    S().scopedRoot = std::move(root);
    S().scopedTag = std::move(cacheTag);
}

ScopedResourceRoot::~ScopedResourceRoot() {
    S().scopedRoot = std::move(m_previousRoot);
    S().scopedTag = std::move(m_previousTag);
}

void Resources::UnloadUnusedAssets() {
    auto& c = S().cache;
    for (auto it = c.begin(); it != c.end();) {
        // A count of one means that only the cache holds the asset. If "b" holds "a", the walk
        // keeps "a" (count two) and then drops "b", so "a" goes on the next call.
        if (it->second.use_count() <= 1 || !it->second->IsAlive())
            it = c.erase(it);
        else
            ++it;
    }
}

void Resources::UnloadAsset(const std::string& path) {
    auto& c = S().cache;
    for (auto it = c.begin(); it != c.end();) {
        if (it->first == path)
            it = c.erase(it);
        else
            ++it;
    }
}

bool Resources::IsCached(const std::string& path) { return S().cache.count(path) > 0; }

void Resources::ResetCache() { S().cache.clear(); }

namespace {
// A fresh run loads every asset anew (the content root is configuration and stays).
[[maybe_unused]] const bool s_resetRegistered = [] {
    RegisterReset([] { Resources::ResetCache(); });
    return true;
}();
}  // namespace

}  // namespace Platform
