#include "services/common/AnimationEventReciever.h"

#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/serial/Register.h"

namespace Tovasi {

void AnimationEventReciever::Awake() {
    Behaviour::Awake();
    Init();
}

void AnimationEventReciever::Init() {
    if (m_initialised) return;
    m_initialised = true;
    for (size_t i = 0; i < Recievables.size(); ++i) {
        const std::string& key = Recievables[i].TriggerKey;
        // A key listed twice keeps its first event; the second is a content error.
        if (!m_events.emplace(key, i).second)
            Platform::Log::Error("[AnimationEventReciever] Duplicate trigger key: " + key, Owner());
    }
}

Platform::Event<>* AnimationEventReciever::EventOf(const std::string& key) {
    Init();
    auto it = m_events.find(key);
    // The entry may have been taken out of the list since; its key then no longer matches.
    if (it == m_events.end() || it->second >= Recievables.size() || Recievables[it->second].TriggerKey != key) {
        Platform::Log::Error("Not find the event of key", Owner());
        return nullptr;
    }
    return &Recievables[it->second].OnTrigger;
}

void AnimationEventReciever::Trigger(const std::string& key) {
    if (Platform::Event<>* e = EventOf(key)) e->Invoke();
}

void AnimationEventReciever::AddListener(const std::string& key, std::function<void()> callback) {
    if (Platform::Event<>* e = EventOf(key)) e->AddLambda(std::move(callback));
}

void AnimationEventReciever::OnDestroy() {
    for (const auto& entry : Recievables) m_events.erase(entry.TriggerKey);
    Behaviour::OnDestroy();
}

}  // namespace Tovasi

PLATFORM_REGISTER_COMPONENT(Tovasi::AnimationEventReciever)
