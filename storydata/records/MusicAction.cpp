#include "storydata/records/MusicAction.h"

#include "platform/core/Reset.h"
#include "platform/log/Log.h"

namespace Tovasi {

namespace {
[[maybe_unused]] const bool s_resetRegistered = [] {
    Platform::RegisterReset([] { MusicAction::TriggerMusicAction = nullptr; });
    return true;
}();
}  // namespace

void MusicAction::Trigger(const std::string& triggerEvent) const {
    // Copied: a trigger may change the hooks of the object that fired it.
    std::vector<FlowAction> actions = Actions;
    for (const FlowAction& action : actions) {
        if (action.InFlowEvent != triggerEvent) continue;
        if (TriggerMusicAction)
            TriggerMusicAction(action.TriggerAction);
        else
            Platform::Log::Info("[MusicAction] no story to hear the music trigger " + action.TriggerAction);
    }
}

}  // namespace Tovasi
