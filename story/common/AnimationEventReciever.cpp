/*
 * Lets an animation fire authored events by key. Init indexes the authored list once, and Trigger
 * and AddListener then look the key up in that index, logging an error when it is absent.
 */
#include "story/common/AnimationEventReciever.h"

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
    // The map stores the address of each entry's event, so the list must not be resized or
    // reordered afterwards.
    for (auto& entry : Recievables) {
        // A key listed twice keeps its first event; the second is a content error.
        if (!m_events.emplace(entry.TriggerKey, &entry.OnTrigger).second)
            Platform::Log::Error("[AnimationEventReciever] Duplicate trigger key: " + entry.TriggerKey, Owner());
    }
}

void AnimationEventReciever::Trigger(const std::string& key) {
    // Builds the index if a caller gets here before Awake has run.
    Init();
    auto it = m_events.find(key);
    if (it == m_events.end()) {
        Platform::Log::Error("Not find the event of key", Owner());
        return;
    }
    it->second->Invoke();
}

void AnimationEventReciever::AddListener(const std::string& key, std::function<void()> callback) {
    Init();
    auto it = m_events.find(key);
    if (it == m_events.end()) {
        Platform::Log::Error("Not find the event of key", Owner());
        return;
    }
    it->second->AddLambda(std::move(callback));
}

void AnimationEventReciever::OnDestroy() {
    // The initialised flag stays set, so a later Trigger does not rebuild the index and only logs.
    for (const auto& entry : Recievables) m_events.erase(entry.TriggerKey);
    Behaviour::OnDestroy();
}

}  // namespace Tovasi

PLATFORM_REGISTER_COMPONENT(Tovasi::AnimationEventReciever)
