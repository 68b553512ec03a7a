/*
 * Turns authored JSON into detached scene-object trees and writes such trees back out. Build
 * checks nesting depth, creates objects, components and children by recursion, then makes a second
 * pass for placement. Resolve is a separate step for when the trees stand: it installs look-up
 * callbacks in the JsonReadContext used for building and runs the pending fixups. During a build,
 * ctx.objectPath names the object or component being read. Past the depth check, a bad entry is
 * skipped or given a default, so its siblings still load.
 */
#include "platform/serial/ObjectTree.h"

#include <algorithm>
#include <iterator>
#include <limits>
#include <string_view>

#include "platform/core/SceneObject.h"

namespace Platform {

namespace {

std::string Where(const JsonReadContext& ctx) { return ctx.where.empty() ? "" : " in " + ctx.where; }

// The keys an object entry and a component entry carry besides component fields.
constexpr std::string_view kObjectKeys[] = {"name",     "active", "layer",      "tag",     "position",
                                            "rotation", "scale",  "components", "children"};

SceneObject* BuildNode(const Json& node, JsonReadContext& ctx, const std::string& parentPath);

// Authored values of the wrong kind are logged and replaced by the default, never thrown.
template <class T>
T Value(const Json& node, const char* key, T fallback, const std::string& objectName, const JsonReadContext& ctx) {
    auto it = node.find(key);
    // A missing key and an explicit null both give the fallback without a log line.
    if (it == node.end() || it->is_null()) return fallback;
    bool ok;
    // bool has to be tested first: it is an integral type too, and the next branch would refuse
    // true and false.
    if constexpr (std::is_same_v<T, bool>)
        ok = it->is_boolean();
    else if constexpr (std::is_integral_v<T>)
        ok = it->is_number_integer();
    else
        ok = it->is_string();
    if (!ok) {
        Log::Warning("[ObjectTree] '" + std::string(key) + "' of '" + objectName + "'" + Where(ctx) +
                     " has the wrong kind of value; default used");
        return fallback;
    }
    // Reads at full width before narrowing, so a layer of 3000000000 is seen to exceed int's
    // 2147483647 and gives the fallback instead of a truncated number.
    if constexpr (std::is_integral_v<T> && !std::is_same_v<T, bool>) {
        long long v = it->get<long long>();
        if (v < std::numeric_limits<T>::min() || v > std::numeric_limits<T>::max()) {
            Log::Warning("[ObjectTree] '" + std::string(key) + "' of '" + objectName + "'" + Where(ctx) +
                         " is out of range; default used");
            return fallback;
        }
        return static_cast<T>(v);
    } else {
        return it->get<T>();
    }
}

Vector3 ReadVector(const Json& j, Vector3 fallback, const char* key, const std::string& objectName,
                   const JsonReadContext& ctx) {
    // Two numbers are enough, and z is then 0 whatever the fallback holds: [2, 3] reads as (2, 3,
    // 0). An array of another length, or with a non-number in it, ends at the warning below.
    if (j.is_array() && j.size() >= 2 && j.size() <= 3) {
        bool numbers = true;
        for (const Json& e : j) numbers = numbers && e.is_number();
        if (numbers) return {j[0].get<float>(), j[1].get<float>(), j.size() > 2 ? j[2].get<float>() : 0.0f};
    } else if (j.is_object()) {
        Vector3 v = fallback;
        // The reader gets its own context carrying just the source name, because ctx is const
        // here. Whatever it records in that context is dropped on return.
        JsonReadContext inner;
        inner.where = ctx.where;
        JsonUtility::FromJsonValue(j, v, &inner);
        return v;
    }
    Log::Warning("[ObjectTree] '" + std::string(key) + "' of '" + objectName + "'" + Where(ctx) +
                 " is not a vector; default used");
    return fallback;
}

Json WriteVector(Vector3 v) { return Json::array({v.x, v.y, v.z}); }

}  // namespace

int ObjectTree::Depth(const Json& node, int limit) {
    int deepest = 0;
    std::vector<std::pair<const Json*, int>> stack{{&node, 0}};
    while (!stack.empty()) {
        auto [n, d] = stack.back();
        stack.pop_back();
        if (d > deepest) deepest = d;
        // Levels grow by one per step, so an early stop returns limit + 1 (65 for a limit of 64),
        // not the true depth. Compare the result with the limit; don't use it as a measurement.
        if (deepest > limit) return deepest;
        if (!n->is_object()) continue;
        if (auto it = n->find("children"); it != n->end() && it->is_array())
            for (const Json& c : *it) stack.emplace_back(&c, d + 1);
    }
    return deepest;
}

SceneObject* ObjectTree::Build(const Json& node, JsonReadContext& ctx) {
    // BuildNode recurses once per level and has no limit of its own, so this check is what bounds
    // its use of the call stack. A node that is not an object goes through to BuildNode, which
    // logs it and returns null.
    if (node.is_object() && Depth(node) > MaxDepth) {
        std::string name = node.contains("name") && node["name"].is_string() ? node["name"].get<std::string>() : "";
        Log::Error("[ObjectTree] '" + name + "'" + Where(ctx) + " nests children deeper than " +
                   std::to_string(MaxDepth) + " levels; refused");
        return nullptr;
    }
    // BuildNode overwrites objectPath for each object and leaves the last one in place, so the
    // caller's value is put back afterwards.
    std::string saved = ctx.objectPath;
    SceneObject* o = BuildNode(node, ctx, "");
    ctx.objectPath = saved;
    // Placement against a parent (a rect's anchored position) is applied once every link stands,
    // parents before their children.
    std::vector<Transform*> pending;
    if (o) pending.push_back(o->GetTransform());
    while (!pending.empty()) {
        Transform* t = pending.back();
        pending.pop_back();
        t->ApplyAuthoredPlacement();
        for (Transform* c : t->Children()) pending.push_back(c);
    }
    return o;
}

namespace {

// Builds one object, then its children. Returns null for an entry that is not an object; the
// parent then goes on without that child.
SceneObject* BuildNode(const Json& node, JsonReadContext& ctx, const std::string& parentPath) {
    if (!node.is_object()) {
        Log::Error("[ObjectTree] an object entry" + Where(ctx) +
                   (parentPath.empty() ? "" : " under '" + parentPath + "'") + " is not a JSON object; skipped");
        return nullptr;
    }
    std::string name = Value<std::string>(node, "name", "GameObject", "GameObject", ctx);
    // A child "Button" under "Panel" gets "Panel/Button", the form used in log lines and for
    // children's own paths.
    std::string path = parentPath.empty() ? name : parentPath + "/" + name;
    ctx.objectPath = path;
    if (ctx.reportUnknownFields)
        for (auto it = node.begin(); it != node.end(); ++it)
            if (std::find(std::begin(kObjectKeys), std::end(kObjectKeys), it.key()) == std::end(kObjectKeys))
                Log::Warning("[ObjectTree] unknown key '" + it.key() + "' of '" + path + "'" + Where(ctx) +
                             "; ignored");
    SceneObject* o = SceneObject::CreateDetached(name);
    o->SetActiveSelfRaw(Value<bool>(node, "active", true, path, ctx));
    int layer = Value<int>(node, "layer", 0, path, ctx);
    // Value has already dealt with a wrong kind or a number too large for int. This catches the
    // rest: layer 40 is logged and the object is still built, on layer 0.
    if (!SceneObject::IsValidLayer(layer)) {
        Log::Error("[ObjectTree] layer " + std::to_string(layer) + " of '" + path + "'" + Where(ctx) +
                   " is outside 0..31; layer 0 used");
        layer = 0;
    }
    o->SetLayer(layer);
    o->SetTag(Value<std::string>(node, "tag", "Untagged", path, ctx));
    Transform* t = o->GetTransform();
    if (auto it = node.find("components"); it != node.end() && it->is_array()) {
        for (const Json& c : *it) {
            if (!c.is_object()) {
                Log::Error("[ObjectTree] a component entry of '" + path + "'" + Where(ctx) + " is not a JSON object");
                continue;
            }
            std::string type = Value<std::string>(c, "type", "", path, ctx);
            const ComponentTypeInfo* info = ComponentTypes::FindByName(type);
            // An entry whose type is not registered or cannot be created is dropped, and the
            // remaining components still load.
            if (!info || !info->create) {
                Log::Error("[ObjectTree] unknown component type '" + type + "' on '" + path + "'" + Where(ctx));
                continue;
            }
            Component* comp = o->AttachComponent(info->create(), false);
            if (auto* b = dynamic_cast<Behaviour*>(comp)) b->SetEnabled(Value<bool>(c, "enabled", true, path, ctx));
            // While the component's fields are read, the path takes the "Path:Type" form that
            // Resolve's look-up also accepts.
            ctx.objectPath = path + ":" + info->shortName;
            if (info->readJson) info->readJson(*comp, &c, &ctx);
            ctx.objectPath = path;
            // Attaching a Transform-derived component can change which transform the object
            // reports. Without fetching it again, the values below could go to the earlier one.
            if (dynamic_cast<Transform*>(comp)) t = o->GetTransform();
        }
    }
    // Position, rotation and scale come after the components so that they reach the final
    // transform. An absent key leaves the transform as it is; a malformed value sets the fallback.
    if (auto it = node.find("position"); it != node.end())
        t->SetLocalPosition(ReadVector(*it, {}, "position", path, ctx));
    if (auto it = node.find("rotation"); it != node.end())
        t->SetLocalEulerAngles(ReadVector(*it, {}, "rotation", path, ctx));
    if (auto it = node.find("scale"); it != node.end())
        t->SetLocalScale(ReadVector(*it, Vector3::One(), "scale", path, ctx));
    // A child returns with its own subtree already linked, so links form from the leaves up.
    // Placement against a parent therefore waits for the pass at the end of Build.
    if (auto it = node.find("children"); it != node.end() && it->is_array())
        for (const Json& c : *it)
            if (SceneObject* child = BuildNode(c, ctx, path)) o->LinkChild(child);
    return o;
}

}  // namespace

void ObjectTree::Resolve(JsonReadContext& ctx, const std::vector<SceneObject*>& roots, bool relativeToSingleRoot) {
    // The look-up callback copies this list and stays in ctx after Resolve returns, so roots are
    // held as Ref and tested again at each look-up.
    std::vector<Ref<SceneObject>> refs;
    for (SceneObject* r : roots)
        if (r) refs.emplace_back(r);
    auto findObject = [refs, relativeToSingleRoot](const std::string& path) -> SceneObject* {
        // With a single root "Panel", the paths "", "." and "Panel" all give the root, and
        // "Row/Button" is searched below it. If that finds nothing, the rooted form
        // "Panel/Row/Button" is tried next.
        if (relativeToSingleRoot && refs.size() == 1 && refs[0]) {
            SceneObject* root = refs[0].Get();
            if (path.empty() || path == "." || path == root->Name()) return root;
            if (Transform* t = root->GetTransform()->Find(path)) return t->Owner();
        }
        size_t slash = path.find('/');
        std::string first = path.substr(0, slash);
        for (auto& r : refs) {
            SceneObject* root = r.Get();
            if (!root || root->Name() != first) continue;
            if (slash == std::string::npos) return root;
            // A root of the right name that lacks the rest of the path does not end the search; a
            // later root of the same name may still match.
            if (Transform* t = root->GetTransform()->Find(path.substr(slash + 1))) return t->Owner();
        }
        return nullptr;
    };
    // "Path" names an object; "Path:Type" one of its components by short or full type name.
    ctx.resolve = [findObject](const std::string& path) -> Object* {
        size_t colon = path.rfind(':');
        size_t slash = path.rfind('/');
        // A colon separates a type only after the last slash: "Panel/Lamp:Image" splits, while
        // "A:B/C" is looked up whole as an object path.
        if (colon == std::string::npos || (slash != std::string::npos && colon < slash)) return findObject(path);
        SceneObject* o = findObject(path.substr(0, colon));
        if (!o) return nullptr;
        std::string type = path.substr(colon + 1);
        for (auto& c : o->Components()) {
            // Names are compared with the component's exact dynamic type, so a base class's name
            // does not match. The first matching component wins.
            std::string full = DottedName(typeid(*c));
            if (full == type || ShortNameOf(full) == type) return c.get();
            if (const ComponentTypeInfo* info = ComponentTypes::Find(typeid(*c));
                info && (info->fullName == type || info->shortName == type))
                return c.get();
        }
        return nullptr;
    };
    ctx.partsOf = [](Object* o) {
        std::vector<Object*> parts;
        if (auto* so = dynamic_cast<SceneObject*>(o))
            for (auto& c : so->Components()) parts.push_back(c.get());
        return parts;
    };
    // Runs last, because the fixups need the callbacks set above.
    ctx.RunFixups();
}

Json ObjectTree::Write(const SceneObject* root) {
    Json j;
    j["name"] = root->Name();
    j["active"] = root->ActiveSelf();
    j["layer"] = root->Layer();
    j["tag"] = root->Tag();
    const Transform* t = root->GetTransform();
    j["position"] = WriteVector(t->LocalPosition());
    j["rotation"] = WriteVector(t->LocalEulerAngles());
    j["scale"] = WriteVector(t->LocalScale());
    Json comps = Json::array();
    for (auto& c : root->Components()) {
        const ComponentTypeInfo* info = ComponentTypes::Find(typeid(*c));
        // Unregistered components are left out of the output. The plain Transform is skipped since
        // position, rotation and scale above already carry it; a derived one is written so that
        // its type and own fields survive.
        if (!info || (c.get() == t && typeid(*c) == typeid(Transform))) continue;
        Json cj = Json::object();
        cj["type"] = info->fullName;
        if (auto* b = dynamic_cast<const Behaviour*>(c.get())) cj["enabled"] = b->Enabled();
        if (info->writeJson) info->writeJson(*c, &cj);
        comps.push_back(std::move(cj));
    }
    j["components"] = std::move(comps);
    Json children = Json::array();
    for (Transform* c : t->Children()) children.push_back(Write(c->Owner()));
    j["children"] = std::move(children);
    return j;
}

}  // namespace Platform
