#pragma once

#include <memory>
#include <string>

#include "storydata/save/SaveRecords.h"

namespace Tovasi::GameFlow {

// The saved progress of one story mode: its position (shared with that mode's story flow) and
// its pigment flags, under the mode's two keys. Made only by DeviceCacher.
class BranchData {
public:
    BranchData(FlowMode mode, std::string flowKey, std::string pigmentKey);

    FlowMode Mode() const { return m_mode; }
    const std::string& KEY_FLOW_DATA() const { return m_flowKey; }
    const std::string& KEY_PIGMENT_DATA() const { return m_pigmentKey; }
    // The position record the story flow of this mode works on.
    const std::shared_ptr<GameFlow::FlowData>& FlowData() const { return m_flowData; }
    GameFlow::PigmentData& PigmentData() { return m_pigmentData; }
    Tovasi::GameFlow::Chapter Chapter() const { return m_flowData->Chapter; }

    // The stored record (default when absent) when isRecord is set, a new default otherwise.
    GameFlow::FlowData GetFlowData(bool isRecord) const;
    GameFlow::PigmentData GetPigmentData(bool isRecord) const;
    void Init(bool isRecord);
    void SaveAllDatas(bool isRecord);
    void ResetData(const GameFlow::FlowData& record, bool isRecord);
    void SaveFlowData(std::shared_ptr<GameFlow::FlowData> record, bool isRecord);
    void SavePigmentData(const GameFlow::PigmentData& record, bool isRecord);
    void SavePigmentData(PigmentColor color, bool flag, bool isRecord);

    // Pigment flags of the cut-scenes already behind a chapter of `mode`.
    static GameFlow::PigmentData PigmentsFor(FlowMode mode, Tovasi::GameFlow::Chapter chapter);

private:
    FlowMode m_mode;
    std::string m_flowKey;
    std::string m_pigmentKey;
    std::shared_ptr<GameFlow::FlowData> m_flowData;
    GameFlow::PigmentData m_pigmentData;
};

}  // namespace Tovasi::GameFlow
