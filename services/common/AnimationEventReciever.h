#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Delegate.h"

namespace Tovasi {

// One named animation event and the listeners the scene sets on it.
struct AnimationCombineEvent {
    std::string TriggerKey;
    Platform::Event<> OnTrigger;

    template <class V>
    void Reflect(V& v) {
        v("TriggerKey", TriggerKey);
        v("OnTrigger", OnTrigger);
    }
};

// Relays named animation events to the listeners set for each key.
class AnimationEventReciever : public Platform::Behaviour {
public:
    std::vector<AnimationCombineEvent> Recievables;

    void Trigger(const std::string& key);
    void AddListener(const std::string& key, std::function<void()> callback);

    template <class V>
    void Reflect(V& v) {
        v("Recievables", Recievables);
    }
    static void Bind(Platform::BindTable& b) { b("Trigger", &AnimationEventReciever::Trigger); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Init();
    Platform::Event<>* EventOf(const std::string& key);

    // Key -> position in Recievables (never a pointer into it: the list may grow).
    std::map<std::string, size_t> m_events;
    bool m_initialised = false;
};

}  // namespace Tovasi
