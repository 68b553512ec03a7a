/*
 * Keeps one process-wide list of sorting layers and turns a layer name into its index there, which
 * serves as its drawing rank; the ids play no part in the lookup.
 */
#include "platform/render/SortingLayer.h"

#include "platform/core/Reset.h"

namespace Platform {

namespace {
std::vector<SortingLayer::Entry>& List() {
    static std::vector<SortingLayer::Entry> list = [] {
        // The hook runs at a later reset, when the list is already built, so calling List() inside
        // it does not re-enter this initialiser.
        RegisterReset([] { List() = {{0, "Default"}}; });
        return std::vector<SortingLayer::Entry>{{0, "Default"}};
    }();
    return list;
}

int Find(const std::vector<SortingLayer::Entry>& list, const std::string& name) {
    for (size_t i = 0; i < list.size(); ++i)
        if (list[i].name == name) return static_cast<int>(i);
    return -1;
}
}  // namespace

void SortingLayer::SetLayers(std::vector<Entry> bottomFirst) { List() = std::move(bottomFirst); }

const std::vector<SortingLayer::Entry>& SortingLayer::Layers() { return List(); }

int SortingLayer::ValueOf(const std::string& name) {
    const auto& list = List();
    if (int i = Find(list, name); i >= 0) return i;
    // With Background, Default, UI in the list, "UI" gives 2 and an unknown name gives 1.
    int fallback = Find(list, "Default");
    return fallback >= 0 ? fallback : 0;
}

}  // namespace Platform
