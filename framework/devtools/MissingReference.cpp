/*
 * Turns the messages of a validation run into inactive copies of a template object, one selecter
 * per Path, each carrying one report component per message. SetReport drops the previous run's
 * entries through Clear before it builds new ones. A report finds its object inside a given
 * hierarchy by walking FullPath name by name. ResetTarget must have found an object before
 * UpdateChange has a source to copy the reported field from.
 */
#include "framework/devtools/MissingReference.h"

#include <nlohmann/json.hpp>

#include "platform/core/ComponentTypes.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/serial/Json.h"
#include "platform/serial/Register.h"

namespace Orvane::Validators {

using Platform::SceneObject;

void MissingReferenceReport::Initialize(const MessageInfo& message) {
    m_message = message;
    // The object that came with the message is dropped, so UpdateChange copies nothing until
    // ResetTarget has set one.
    m_message.SceneObject = nullptr;
}

SceneObject* MissingReferenceReport::GetTarget(SceneObject* root) const {
    if (!root) return nullptr;
    std::string name = root->Name();
    // Copies may carry the suffix more than once; each 7-character "(Clone)" goes, so
    // "Door(Clone)(Clone)" compares as "Door".
    for (size_t at; (at = name.find("(Clone)")) != std::string::npos;) name.erase(at, 7);
    const auto& path = m_message.FullPath;
    if (path.size() == 1 && name == path[0]) return root;
    if (path.size() < 2) return nullptr;
    SceneObject* current = root;
    // path[0] stands for the root itself, so the walk starts at index 1: {"A", "B", "C"} looks for
    // B among the root's children, then C among B's. Among siblings of the same name the first
    // wins.
    for (size_t i = 1; i < path.size(); ++i) {
        SceneObject* next = nullptr;
        for (Platform::Transform* child : current->GetTransform()->Children())
            if (child->Owner()->Name() == path[i]) {
                next = child->Owner();
                break;
            }
        if (!next) return nullptr;
        current = next;
    }
    return current;
}

void MissingReferenceReport::ResetTarget(SceneObject* templ) {
    // When the path leads nowhere the report keeps the object it had.
    if (SceneObject* target = GetTarget(templ)) m_message.SceneObject = target;
}

namespace {

Platform::Component* ComponentOfType(SceneObject* obj, const Platform::ComponentTypeInfo* type) {
    if (!obj) return nullptr;
    // Compares the type information of the component's dynamic type, and the first match wins when
    // an object has several of that type.
    for (const auto& c : obj->Components())
        if (Platform::ComponentTypes::Find(typeid(*c)) == type) return c.get();
    return nullptr;
}

}  // namespace

void MissingReferenceReport::UpdateChange(SceneObject* templ) {
    SceneObject* target = GetTarget(templ);
    if (!target) return;
    const Platform::ComponentTypeInfo* type = Platform::ComponentTypes::FindByName(m_message.ComponentType);
    if (!type) {
        Platform::Log::Error("Missing type information! Please retry validator again.");
        return;
    }
    Platform::Component* from = ComponentOfType(m_message.SceneObject.Get(), type);
    Platform::Component* to = ComponentOfType(target, type);
    if (!from || !to || !type->writeJson || !type->readJson) return;
    Platform::Json fields = Platform::Json::object();
    type->writeJson(*from, &fields);
    if (!fields.contains(m_message.MemberName)) return;  // no such field
    // Only the reported member is handed to readJson, not the rest of the source component's
    // fields.
    Platform::Json one = Platform::Json::object();
    one[m_message.MemberName] = fields[m_message.MemberName];
    Platform::JsonReadContext context;
    type->readJson(*to, &one, &context);
    context.RunFixups();
}

void MissingReferenceReporter::Clear() {
    for (auto& [path, selecter] : m_reports)
        if (selecter) Platform::Object::Destroy(selecter.Get());
    m_reports.clear();
}

void MissingReferenceReporter::SetReport(const std::vector<MessageInfo>& messages) {
    Clear();
    for (const auto& message : messages) {
        MissingReferenceSelecter* selecter = nullptr;
        // Clear has just emptied the map, so a hit comes from an earlier message of this run with
        // the same Path.
        if (auto it = m_reports.find(message.Path); it != m_reports.end()) selecter = it->second.Get();
        if (!selecter) {
            if (!m_template) continue;
            SceneObject* copy = SceneObject::Instantiate(m_template->Owner(), m_root.Get(), false);
            if (!copy) continue;
            copy->SetName(message.FullPath.empty() ? std::string() : message.FullPath.front());
            copy->SetActive(false);
            selecter = copy->GetComponent<MissingReferenceSelecter>();
            if (!selecter) continue;
            selecter->Initialize(message);
            m_reports[message.Path] = selecter;
        }
        // Reports sharing a Path go onto the same copy: three messages with two different Paths
        // give two copies and three reports.
        auto* report = selecter->Owner()->AddComponent<MissingReferenceReport>();
        selecter->AddReport(report);
        report->Initialize(message);
    }
}

PLATFORM_REGISTER_COMPONENT(MissingReferenceSelecter)
PLATFORM_REGISTER_COMPONENT(MissingReferenceReport)
PLATFORM_REGISTER_COMPONENT(MissingReferenceReporter)

}  // namespace Orvane::Validators
