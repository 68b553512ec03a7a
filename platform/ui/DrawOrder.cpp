/*
 * Builds the keys that sort graphics and sprites into one bottom-first order. A graphic brings the
 * layer and order of its sorting canvas and a sprite brings its own; both then go through the
 * version for a plain object, which adds the place in the hierarchy.
 */
#include "platform/ui/DrawOrder.h"

#include <algorithm>

#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/render/SortingLayer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/SpriteRenderer.h"

namespace Platform {

namespace {
// Depth-first place of `goal` in the tree of `t`.
bool Walk(const Transform* t, const Transform* goal, int& index) {
    // The index counts the objects passed before the goal: for A with children B and D, and C
    // under B, the places are A 0, B 1, C 2, D 3.
    if (t == goal) return true;
    ++index;
    for (Transform* c : t->Children())
        if (Walk(c, goal, index)) return true;
    return false;
}
}  // namespace

DrawOrderKey DrawOrderOf(const SceneObject* obj, const std::string& sortingLayerName, int sortingOrder) {
    DrawOrderKey key;
    key.layer = SortingLayer::ValueOf(sortingLayerName);
    key.order = sortingOrder;
    if (!obj) return key;
    const Transform* t = obj->GetTransform();
    const Transform* root = t->Root();
    key.root = root->GetSiblingIndex();
    Walk(root, t, key.depth);
    if (Scene* scene = obj->GetScene()) {
        auto loaded = SceneManager::LoadedScenes();
        // A scene absent from the loaded list gets the list's length, which puts it after the
        // loaded ones.
        key.scene = static_cast<int>(std::find(loaded.begin(), loaded.end(), scene) - loaded.begin());
    }
    return key;
}

DrawOrderKey DrawOrderOf(const Graphic& graphic) {
    const Canvas* canvas = graphic.GetCanvas();
    const Canvas* sorting = canvas ? canvas->SortingCanvas() : nullptr;
    return DrawOrderOf(graphic.Owner(), sorting ? sorting->sortingLayerName : std::string("Default"),
                       sorting ? sorting->sortingOrder : 0);
}

DrawOrderKey DrawOrderOf(const SpriteRenderer& sprite) {
    return DrawOrderOf(sprite.Owner(), sprite.sortingLayerName, sprite.sortingOrder);
}

}  // namespace Platform
