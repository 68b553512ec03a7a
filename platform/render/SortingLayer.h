#pragma once

#include <string>
#include <vector>

namespace Platform {

// The project's sorting layers, bottom first ("Default" alone unless the game sets them).
// Renderers and canvases name their layer; draw and hit order compare a layer by its place in
// this list, and a name that is not in it counts as "Default".
class SortingLayer {
public:
    struct Entry {
        int id = 0;
        std::string name;
    };
    static void SetLayers(std::vector<Entry> bottomFirst);
    static const std::vector<Entry>& Layers();
    // The place of the named layer in the list (that of "Default", or 0, for an unknown name).
    static int ValueOf(const std::string& name);
};

}  // namespace Platform
