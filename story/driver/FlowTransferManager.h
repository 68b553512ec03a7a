#pragma once

#include <map>
#include <string>

#include "storydata/settings/FlowTransferSetting.h"

namespace Tovasi::GameFlow {

// The transfer passages by key, rebuilt from the settings each time a game is entered.
class FlowTransferManager {
public:
    // A key used twice keeps its first entry; the second is logged.
    void Init();
    // The entry of the key, or none.
    const FlowTransferInfo* GetInfo(const std::string& key) const;

private:
    std::map<std::string, FlowTransferInfo> m_steps;
};

}  // namespace Tovasi::GameFlow
