#pragma once

#include <compare>
#include <string>

namespace Platform {

class Graphic;
class SceneObject;
class SpriteRenderer;

// Where something drawn sits in the one order that drawing and hit testing share, bottom first:
// its sorting layer (the layer's place in the project's list), its order in that layer, then
// the hierarchy (scene, root, depth-first place in the root's tree).
struct DrawOrderKey {
    int layer = 0;
    int order = 0;
    int scene = 0;
    int root = 0;
    int depth = 0;
    auto operator<=>(const DrawOrderKey&) const = default;
};

// A graphic takes the layer and order of its sorting canvas: its root canvas, or the nearest
// nested canvas that overrides sorting (which so rises among the root canvases by its own order).
DrawOrderKey DrawOrderOf(const Graphic& graphic);
DrawOrderKey DrawOrderOf(const SpriteRenderer& sprite);
DrawOrderKey DrawOrderOf(const SceneObject* obj, const std::string& sortingLayerName, int sortingOrder);

// The comparison both drawing and hit testing use: true when `a` is drawn below `b` (and so is
// hit after it).
inline bool DrawsBelow(const DrawOrderKey& a, const DrawOrderKey& b) { return a < b; }

}  // namespace Platform
