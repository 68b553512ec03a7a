#pragma once

#include <string>
#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"

namespace Orvane::Projects {

// The platform's string hash (null hashes as 0, here: an empty name hashes as the hash of "").
int NameHash(const std::string& s);

// A render layer of the project.
struct LayerInfo {
    static constexpr int MaxBuildInLayerIndex = 8;
    static constexpr int MaxLayerIndex = 32;

    bool IsBuildInTag = false;
    int Index = 0;
    std::string Name;

    LayerInfo() = default;
    LayerInfo(int index, std::string name)
        : IsBuildInTag(index < MaxBuildInLayerIndex), Index(index), Name(std::move(name)) {}
    static void Validate(int, const std::string&) {}

    int GetHashCode() const { return Index ^ NameHash(Name); }
    bool Equals(const LayerInfo& other) const { return GetHashCode() == other.GetHashCode(); }
    bool EqualsObject(const LayerInfo& other) const { return Index == other.Index && Name == other.Name; }
    std::string ToString() const { return "[Layer] #" + std::to_string(Index) + " " + Name; }
};

// An object tag of the project.
struct TagInfo {
    static constexpr int MaxBuildInTagIndex = 7;

    bool IsBuildInTag = false;
    std::string Name;

    TagInfo() = default;
    TagInfo(int index, std::string name) : IsBuildInTag(index < MaxBuildInTagIndex), Name(std::move(name)) {}
    static void Validate(int, const std::string&) {}

    int GetHashCode() const { return NameHash(Name); }
    bool Equals(const TagInfo& other) const { return GetHashCode() == other.GetHashCode(); }
    bool EqualsObject(const TagInfo& other) const { return Name == other.Name; }
    std::string ToString() const { return "[Tag] " + Name; }
};

// A scene of the build.
struct SceneInfo {
    static constexpr int INVALID_BUILD_INDEX = -1;

    int BuildIndex = INVALID_BUILD_INDEX;
    std::string Name, Path, BundleName;

    SceneInfo() = default;
    SceneInfo(int buildIndex, std::string name, std::string path, std::string bundleName)
        : BuildIndex(buildIndex), Name(std::move(name)), Path(std::move(path)), BundleName(std::move(bundleName)) {}
    static void Validate(int, const std::string&, const std::string&, const std::string&) {}

    int GetHashCode() const { return BuildIndex ^ NameHash(Name) ^ NameHash(Path) ^ NameHash(BundleName); }
    bool Equals(const SceneInfo& other) const { return GetHashCode() == other.GetHashCode(); }
    bool EqualsObject(const SceneInfo& other) const { return GetHashCode() == other.GetHashCode(); }
    std::string ToString() const {
        return "[Scene] #" + std::to_string(BuildIndex) + " " + Name + " @ \"" + Path + "\" (Bundle: " + BundleName +
               ")";
    }
};

// The project's sorting layers, in order; a layer's order value is its position.
struct SortingLayers {
    struct Layer {
        int Id;
        std::string Name;
    };
    static void Set(std::vector<Layer> layers);
    static const std::vector<Layer>& All();
    // Order value of the layer with that name; 0 when there is none.
    static int GetLayerValueFromName(const std::string& name);
    // Id of the layer with that name; `fallback` when there is none.
    static int GetLayerIdFromName(const std::string& name, int fallback);
};

struct SortingLayerInfo {
    int Id = 0;
    std::string Name;

    SortingLayerInfo() = default;
    SortingLayerInfo(int id, std::string name) : Id(id), Name(std::move(name)) {}
    // Logs when the project no longer has a sorting layer of this name or id.
    static void Validate(int id, const std::string& name);

    int Value() const { return SortingLayers::GetLayerValueFromName(Name); }
    int GetHashCode() const { return Id ^ NameHash(Name); }
    bool Equals(const SortingLayerInfo& other) const { return GetHashCode() == other.GetHashCode(); }
    bool EqualsObject(const SortingLayerInfo& other) const { return Id == other.Id && Name == other.Name; }
    std::string ToString() const {
        return "[SortingLayer] #" + std::to_string(Value()) + " " + Name + " (Id: " + std::to_string(Id) + ")";
    }
};

struct ProjectExtension {
    static bool CompareTag(const Platform::SceneObject* obj, const TagInfo& tag) { return obj->CompareTag(tag.Name); }
    static bool CompareTag(const Platform::Component* c, const TagInfo& tag) { return CompareTag(c->Owner(), tag); }

    static void ChangeLayerIncludeChildren(Platform::SceneObject* obj, const LayerInfo& layer) {
        ChangeLayerIncludeChildren(obj->GetTransform(), layer);
    }
    static void ChangeLayerIncludeChildren(Platform::Transform* t, const LayerInfo& layer) {
        t->Owner()->SetLayer(layer.Index);
        for (Platform::Transform* child : t->Children()) ChangeLayerIncludeChildren(child, layer);
    }

    // Puts a renderer (a platform renderer, a sprite renderer or a canvas) on the sorting layer
    // named by `info`: whichever of the layer's name and id the renderer keeps is set, the id
    // from the project's sorting layers.
    template <class R>
    static void ChangeSortingLayer(R* renderer, const SortingLayerInfo& info) {
        constexpr bool hasName = requires { renderer->sortingLayerName; };
        constexpr bool hasId = requires { renderer->sortingLayerID; };
        static_assert(hasName || hasId, "a renderer with a sorting layer");
        if constexpr (hasName) renderer->sortingLayerName = info.Name;
        if constexpr (hasId) renderer->sortingLayerID = SortingLayers::GetLayerIdFromName(info.Name, info.Id);
    }
    // The same, and the renderer's order within the layer.
    template <class R>
    static void ChangeSortingLayer(R* renderer, const SortingLayerInfo& info, int sortingOrder) {
        ChangeSortingLayer(renderer, info);
        renderer->sortingOrder = sortingOrder;
    }
};

}  // namespace Orvane::Projects
