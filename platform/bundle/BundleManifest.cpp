/*
 * Keeps the bundle records in a list, in order, with an index from name to list position, and
 * answers hash and dependency queries from them. The resource loader finds the JSON file and hands
 * its text to ReadJson, which fills both containers through Add. Queries by name go through Find,
 * and an unknown name yields an empty result. The index stores positions, so list and index must
 * change together.
 */
#include "platform/bundle/BundleManifest.h"

#include <set>

#include "platform/device/Files.h"
#include "platform/log/Log.h"
#include "platform/serial/Json.h"

namespace Platform {

bool AssetBundleManifest::ReadJson(const std::string& text, std::string* error) {
    Json j;
    if (!JsonUtility::TryParse(text, j, error)) return false;
    auto fail = [&](const std::string& why) {
        if (error) *error = why;
        return false;
    };
    if (!j.is_object() || !j.contains("Bundles") || !j["Bundles"].is_array()) return fail("no bundle list");
    // Collected aside first, so a failure part-way leaves the manifest's earlier contents
    // untouched.
    std::vector<Bundle> bundles;
    for (const Json& b : j["Bundles"]) {
        if (!b.is_object() || !b.contains("Name") || !b["Name"].is_string()) return fail("a bundle without a name");
        Bundle out;
        out.Name = b["Name"].get<std::string>();
        // The remaining fields are optional: a missing one, or one of the wrong type, keeps its
        // default, such as an all-zero hash or a Crc of 0. A negative Crc counts as the wrong
        // type.
        if (b.contains("Hash") && b["Hash"].is_string()) out.Hash = Hash128::Parse(b["Hash"].get<std::string>());
        if (b.contains("Crc") && b["Crc"].is_number_unsigned()) out.Crc = b["Crc"].get<uint32_t>();
        if (b.contains("Dependencies") && b["Dependencies"].is_array())
            for (const Json& d : b["Dependencies"])
                if (d.is_string()) out.Dependencies.push_back(d.get<std::string>());
        bundles.push_back(std::move(out));
    }
    m_bundles.clear();
    m_index.clear();
    // Going through Add means that a name listed twice ends as one record, with the later data at
    // the earlier position.
    for (auto& b : bundles) Add(std::move(b));
    return true;
}

std::string AssetBundleManifest::ToJson() const {
    Json list = Json::array();
    for (const auto& b : m_bundles)
        list.push_back(
            {{"Name", b.Name}, {"Hash", b.Hash.ToString()}, {"Crc", b.Crc}, {"Dependencies", b.Dependencies}});
    Json j;
    j["Bundles"] = list;
    return j.dump(2);
}

void AssetBundleManifest::Add(Bundle bundle) {
    auto it = m_index.find(bundle.Name);
    if (it != m_index.end()) {
        m_bundles[it->second] = std::move(bundle);
        return;
    }
    // The order matters: the name is copied as key before the record is moved away, and the size
    // is taken before the list grows, so the first bundle gets index 0.
    m_index[bundle.Name] = m_bundles.size();
    m_bundles.push_back(std::move(bundle));
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
    std::vector<std::string> out;
    for (const auto& b : m_bundles) out.push_back(b.Name);
    return out;
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundlesWithVariant() const {
    std::vector<std::string> out;
    for (const auto& b : m_bundles) {
        // "ui/title.en" counts as a variant; ".hidden" does not, as its first dot is at position
        // 0.
        size_t dot = b.Name.find('.');
        if (dot != std::string::npos && dot > 0) out.push_back(b.Name);
    }
    return out;
}

const AssetBundleManifest::Bundle* AssetBundleManifest::Find(const std::string& name) const {
    auto it = m_index.find(name);
    // Points into m_bundles, so it is good only until the next Add or ReadJson, which may move or
    // drop the records.
    return it == m_index.end() ? nullptr : &m_bundles[it->second];
}

std::vector<std::string> AssetBundleManifest::GetDirectDependencies(const std::string& name) const {
    const Bundle* b = Find(name);
    return b ? b->Dependencies : std::vector<std::string>{};
}

std::vector<std::string> AssetBundleManifest::GetAllDependencies(const std::string& name) const {
    // Walked with a stack of its own, not by recursion: a downloaded manifest may chain any
    // number of bundles. Each name is entered once, so a cycle ends.
    std::vector<std::string> out;
    // Starts with the asked name, so a cycle leading back to it does not list it as its own
    // dependency.
    std::set<std::string> seen{name};
    // One level of the walk: a dependency list, borrowed from the manifest and not copied, and the
    // next entry to visit.
    struct Frame {
        const std::vector<std::string>* deps;
        size_t next;
    };
    std::vector<Frame> stack;
    if (const Bundle* b = Find(name)) stack.push_back({&b->Dependencies, 0});
    while (!stack.empty()) {
        Frame& top = stack.back();
        if (top.next >= top.deps->size()) {
            stack.pop_back();
            continue;
        }
        // Advanced before the push below, which may reallocate the stack and leave top dangling.
        // The name itself lives in the manifest, so d stays valid.
        const std::string& d = (*top.deps)[top.next++];
        if (!seen.insert(d).second) continue;
        // Listed before its own dependencies. With A needing B and C, and both of those needing D,
        // the result for A is B, D, C. A name without a record is still listed but adds no level.
        out.push_back(d);
        if (const Bundle* b = Find(d)) stack.push_back({&b->Dependencies, 0});
    }
    return out;
}

Hash128 AssetBundleManifest::GetAssetBundleHash(const std::string& name) const {
    const Bundle* b = Find(name);
    return b ? b->Hash : Hash128{};
}

std::shared_ptr<AssetBundleManifest> ResourceLoader<AssetBundleManifest>::Load(const std::string& path) {
    std::string file = Resources::FindFile(path, {".json"});
    if (file.empty()) return nullptr;
    std::string error;
    auto text = Files::ReadRegular(file, &error);
    auto manifest = std::make_shared<AssetBundleManifest>();
    // The null test comes first, so missing text is not dereferenced; either failure leaves its
    // reason in error.
    if (!text || !manifest->ReadJson(*text, &error)) {
        Log::Error("[AssetBundleManifest] cannot read '" + path + "': " + error);
        return nullptr;
    }
    manifest->SetName(AssetBundleManifest::ASSET_NAME);
    return manifest;
}

}  // namespace Platform
