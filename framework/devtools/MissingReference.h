#pragma once

#include <map>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/core/SceneObject.h"
#include "platform/ui/Graphic.h"

namespace Orvane::Validators {

enum class InvalidType { Null = 0, Miss = 1 };

// One broken object reference found by a validation run of the development tools.
struct MessageInfo {
    InvalidType Type = InvalidType::Null;
    std::string MemberName;  // the field's name
    std::string SceneObjectName;
    std::string ComponentType;                         // the component's type name
    Platform::Ref<Platform::SceneObject> SceneObject;  // the object the report points to
    std::vector<std::string> FullPath;                 // object names from the root down to the object
    std::string Path;                                  // the grouping key
};

class MissingReferenceReport;

// The reports of one grouping key.
class MissingReferenceSelecter : public Platform::Behaviour {
public:
    std::string m_path;
    Platform::Ref<Platform::SceneObject> m_template;
    Platform::Ref<Platform::SceneObject> m_instance;
    std::vector<Platform::Ref<MissingReferenceReport>> m_reports;

    void Initialize(const MessageInfo& message) { m_path = message.Path; }
    void AddReport(MissingReferenceReport* report) { m_reports.emplace_back(report); }

    template <class V>
    void Reflect(V& v) {
        v("m_path", m_path);
        v("m_template", m_template);
        v("m_instance", m_instance);
    }
};

// One report; finds its object again in a template and copies the reference over.
class MissingReferenceReport : public Platform::Behaviour {
public:
    Platform::Ref<Platform::Image> image;

    void Initialize(const MessageInfo& message);
    const MessageInfo& Message() const { return m_message; }
    // The object the report's path names inside `root` (a template or a copy of one).
    Platform::SceneObject* GetTarget(Platform::SceneObject* root) const;
    // Points the report at its object in `templ`, when it is there.
    void ResetTarget(Platform::SceneObject* templ);
    // Copies the reported field from the report's object to the same component of the target.
    void UpdateChange(Platform::SceneObject* templ);

    template <class V>
    void Reflect(V& v) {
        v("image", image);
    }

private:
    MessageInfo m_message;
};

// Shows the reports of a validation run in a development scene, one selecter per grouping key.
class MissingReferenceReporter : public Platform::Behaviour {
public:
    Platform::Ref<MissingReferenceSelecter> m_template;
    Platform::Ref<Platform::Transform> m_root;

    void SetReport(const std::vector<MessageInfo>& messages);
    void Clear();
    const std::map<std::string, Platform::Ref<MissingReferenceSelecter>>& Reports() const { return m_reports; }

    template <class V>
    void Reflect(V& v) {
        v("m_template", m_template);
        v("m_root", m_root);
    }

private:
    std::map<std::string, Platform::Ref<MissingReferenceSelecter>> m_reports;
};

}  // namespace Orvane::Validators
