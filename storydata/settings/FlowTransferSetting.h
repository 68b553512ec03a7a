#pragma once

#include <string>
#include <vector>

#include "platform/resources/Resources.h"
#include "platform/serial/Reflect.h"

namespace Tovasi {

// One step of a transfer passage between two story groups.
enum class FlowTransferType {
    Unknown = 0,
    NPC_Animation = 1,
    NPC_LookAt = 2,
    OS_Lower = 10,
    OS_Upper = 11,
    Time_Waiting = 25,
    Tutorial_Drag360 = 30,
};
PLATFORM_ENUM(FlowTransferType, Unknown, NPC_Animation, NPC_LookAt, OS_Lower, OS_Upper, Time_Waiting, Tutorial_Drag360)

struct FlowTransferStep {
    FlowTransferType Type = FlowTransferType::Unknown;
    std::string Value;

    template <class V>
    void Reflect(V& v) {
        v("Type", Type);
        v("Value", Value);
    }
};

// A named passage: its steps in playing order, whether input is locked meanwhile, and whether
// its end is reported as Transfer_End.
struct FlowTransferInfo {
    std::string Key;
    std::vector<FlowTransferStep> Steps;
    bool IsLockInput = false;
    bool IsTransferEnd = true;

    template <class V>
    void Reflect(V& v) {
        v("Key", Key);
        v("Steps", Steps);
        v("IsLockInput", IsLockInput);
        v("IsTransferEnd", IsTransferEnd);
    }
};

// "Settings/FlowTransferSetting".
class FlowTransferSetting : public Platform::Asset {
public:
    std::vector<FlowTransferInfo> Infos;

    template <class V>
    void Reflect(V& v) {
        v("Infos", Infos);
    }
};

// Authoring marker for text fields that hold a transfer key; nothing at run time.
struct FlowTransferSelectorAttribute {};

}  // namespace Tovasi
