#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Tovasi {

// One music hook of a scene object: when the object's moment `InFlowEvent` comes, the story
// fires its music trigger `TriggerAction`. Cut-scenes reach a moment at `Delay` seconds of video.
struct FlowAction {
    std::string TriggerAction;
    std::string InFlowEvent;
    float Delay = 0;

    template <class V>
    void Reflect(V& v) {
        v("TriggerAction", TriggerAction);
        v("InFlowEvent", InFlowEvent);
        v("Delay", Delay);
    }
};

// The music hooks of a scene object.
struct MusicAction {
    std::vector<FlowAction> Actions;

    // Passes the trigger of every hook whose moment is exactly `triggerEvent`, in list order.
    void Trigger(const std::string& triggerEvent) const;

    // Where triggers go: installed by the story driver at start-up (its music table). Without
    // it a trigger is only logged.
    static inline std::function<void(const std::string& triggerAction)> TriggerMusicAction;

    template <class V>
    void Reflect(V& v) {
        v("Actions", Actions);
    }
};

}  // namespace Tovasi
