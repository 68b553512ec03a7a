#include "platform/serial/ObjectTree.h"

#include "platform/core/SceneObject.h"

namespace Platform {

namespace {

Vector3 ReadVector(const Json& j, Vector3 fallback) {
    if (j.is_array() && j.size() >= 2) {
        Vector3 v{j[0].get<float>(), j[1].get<float>(), j.size() > 2 ? j[2].get<float>() : 0.0f};
        return v;
    }
    if (j.is_object()) {
        Vector3 v = fallback;
        JsonUtility::FromJsonValue(j, v);
        return v;
    }
    return fallback;
}

Json WriteVector(Vector3 v) { return Json::array({v.x, v.y, v.z}); }

}  // namespace

SceneObject* ObjectTree::Build(const Json& node, JsonReadContext& ctx) {
    std::string name = node.value("name", std::string("GameObject"));
    SceneObject* o = SceneObject::CreateDetached(name);
    o->SetActiveSelfRaw(node.value("active", true));
    o->SetLayer(node.value("layer", 0));
    o->SetTag(node.value("tag", std::string("Untagged")));
    Transform* t = o->GetTransform();
    if (auto it = node.find("components"); it != node.end() && it->is_array()) {
        for (const Json& c : *it) {
            std::string type = c.value("type", std::string());
            const ComponentTypeInfo* info = ComponentTypes::FindByName(type);
            if (!info || !info->create) {
                Log::Error("[ObjectTree] unknown component type '" + type + "' on '" + name + "'" +
                           (ctx.where.empty() ? "" : " in " + ctx.where));
                continue;
            }
            Component* comp = o->AttachComponent(info->create(), false);
            if (auto* b = dynamic_cast<Behaviour*>(comp)) b->SetEnabled(c.value("enabled", true));
            if (info->readJson) info->readJson(*comp, &c, &ctx);
            if (dynamic_cast<Transform*>(comp)) t = o->GetTransform();
        }
    }
    if (auto it = node.find("position"); it != node.end()) t->SetLocalPosition(ReadVector(*it, {}));
    if (auto it = node.find("rotation"); it != node.end()) t->SetLocalEulerAngles(ReadVector(*it, {}));
    if (auto it = node.find("scale"); it != node.end()) t->SetLocalScale(ReadVector(*it, Vector3::One()));
    if (auto it = node.find("children"); it != node.end() && it->is_array())
        for (const Json& c : *it) o->LinkChild(Build(c, ctx));
    return o;
}

void ObjectTree::Resolve(JsonReadContext& ctx, const std::vector<SceneObject*>& roots, bool relativeToSingleRoot) {
    std::vector<Ref<SceneObject>> refs(roots.begin(), roots.end());
    ctx.resolve = [refs, relativeToSingleRoot](const std::string& path) -> Object* {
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
            if (Transform* t = root->GetTransform()->Find(path.substr(slash + 1))) return t->Owner();
        }
        return nullptr;
    };
    ctx.partsOf = [](Object* o) {
        std::vector<Object*> parts;
        if (auto* so = dynamic_cast<SceneObject*>(o))
            for (auto& c : so->Components()) parts.push_back(c.get());
        return parts;
    };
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
