/*
 * Keeps the project's sorting layers in one shared list and looks them up by name, giving either
 * the position or the stored id. Set replaces the list and passes the same layers to the platform.
 * Until then the list holds just "Default" with id 0, and the registered reset puts it back to
 * that. A string hash and a check that logs unknown layers complete the code.
 */
#include "framework/devtools/ProjectConstants.h"

#include "platform/core/Reset.h"
#include "platform/log/Log.h"
#include "platform/render/SortingLayer.h"

namespace Orvane::Projects {

namespace {

std::vector<SortingLayers::Layer>& Layers() {
    static std::vector<SortingLayers::Layer> layers = [] {
        // The callback calls Layers() again, so it must not run before this initializer has
        // returned.
        Platform::RegisterReset([] { Layers() = {{0, "Default"}}; });
        return std::vector<SortingLayers::Layer>{{0, "Default"}};
    }();
    return layers;
}

}  // namespace

int NameHash(const std::string& s) {
    // A stable 32-bit string hash (FNV-1a).
    uint32_t h = 2166136261u;
    // Reading bytes as unsigned keeps those above 127 from being sign-extended into the hash.
    for (unsigned char c : s) {
        h ^= c;
        h *= 16777619u;
    }
    return static_cast<int>(h);
}

void SortingLayers::Set(std::vector<Layer> layers) {
    // Drawing and hit testing order by the same list.
    std::vector<Platform::SortingLayer::Entry> platformLayers;
    // The platform's entries are copied out first, because the list is moved from below.
    for (const Layer& l : layers) platformLayers.push_back({l.Id, l.Name});
    Platform::SortingLayer::SetLayers(std::move(platformLayers));
    Layers() = std::move(layers);
}
const std::vector<SortingLayers::Layer>& SortingLayers::All() { return Layers(); }

int SortingLayers::GetLayerValueFromName(const std::string& name) {
    const auto& all = Layers();
    // With {0, "Default"} and {7, "UI"}, "UI" has value 1 here but id 7.
    for (size_t i = 0; i < all.size(); ++i)
        if (all[i].Name == name) return static_cast<int>(i);
    return 0;
}

int SortingLayers::GetLayerIdFromName(const std::string& name, int fallback) {
    for (const auto& l : Layers())
        if (l.Name == name) return l.Id;
    return fallback;
}

void SortingLayerInfo::Validate(int id, const std::string& name) {
    // Name and id are looked for separately, so one call can log two errors.
    bool hasName = false, hasId = false;
    for (const auto& l : SortingLayers::All()) {
        hasName = hasName || l.Name == name;
        hasId = hasId || l.Id == id;
    }
    if (!hasName)
        Platform::Log::Error("SortingLayer \"" + name + "\" was deleted or changed!! Please re-generate again.");
    if (!hasId)
        Platform::Log::Error("SortingLayer \"" + std::to_string(id) +
                             "\" was deleted or changed!! Please re-generate again.");
}

}  // namespace Orvane::Projects
