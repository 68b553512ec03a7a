#pragma once

#include <string>
#include <vector>

#include "platform/serial/Json.h"

namespace Platform {

class SceneObject;

// Authored object trees (scenes and templates):
//   { "name": "Panel", "active": true, "layer": 5, "tag": "Untagged",
//     "position": [x, y, z], "rotation": [ex, ey, ez], "scale": [x, y, z],
//     "components": [ { "type": "Tovasi.UI.Button", "enabled": true, ...fields } ],
//     "children": [ ...trees ] }
// A reference field holds the path of its target ("Panel/Button"), resolved once the whole
// tree stands. An event field holds its authored calls:
//   "onClick": [ { "target": "Panel/Lamp", "operation": "SetActive", "argument": false },
//                { "target": "Panel/Lamp:Tovasi.AnimationEventReciever", "operation": "Trigger",
//                  "argument": "Open" } ]
// where the operation is one that the target's class lists in its Bind table (a scene object's
// own, or the first of its components that has one of that name). Objects are built detached and without hooks; the
// caller places and wakes them. Trees deeper than MaxDepth, and objects whose layer is outside 0..31, are refused with
// a log line; keys that no object or component field has are logged with the file and object path.
struct ObjectTree {
    // Levels of "children" a tree may have below its root.
    static constexpr int MaxDepth = 64;
    // Null (with an error) when the node is no object or its children nest deeper than MaxDepth.
    static SceneObject* Build(const Json& node, JsonReadContext& ctx);
    // The deepest level of "children" below `node` (0 for a leaf), counted without recursion;
    // stops counting once past `limit`.
    static int Depth(const Json& node, int limit = MaxDepth);
    // Points `ctx` at the given roots for path look-ups ("Root/Child" or, within a single
    // template, a path relative to its root) and resolves the pending references.
    static void Resolve(JsonReadContext& ctx, const std::vector<SceneObject*>& roots, bool relativeToSingleRoot);
    // Writes an object tree in the same form (fields of registered component types).
    static Json Write(const SceneObject* root);
};

}  // namespace Platform
