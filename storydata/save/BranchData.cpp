/*
 * Loads, resets and writes the progress of one story mode: a position record held through a shared
 * pointer, and a set of pigment flags. The constructor fills both from the store, Init does so
 * again or starts them fresh, and the save methods put them back under the mode's two keys when
 * isRecord is set. After construction the position is only assigned through the pointer, so a
 * holder of it keeps seeing current data.
 */
#include "storydata/save/BranchData.h"

#include "storydata/save/FileBaseDeviceCache.h"

namespace Tovasi::GameFlow {

BranchData::BranchData(FlowMode mode, std::string flowKey, std::string pigmentKey)
    : m_mode(mode), m_flowKey(std::move(flowKey)), m_pigmentKey(std::move(pigmentKey)) {
    m_flowData = std::make_shared<GameFlow::FlowData>(GetFlowData(true));
    m_pigmentData = GetPigmentData(true);
}

GameFlow::FlowData BranchData::GetFlowData(bool isRecord) const {
    const GameFlow::FlowData fresh(m_mode);
    if (!isRecord) return fresh;
    return FileBaseDeviceCache::Get<GameFlow::FlowData>(m_flowKey, fresh).value_or(fresh);
}

GameFlow::PigmentData BranchData::GetPigmentData(bool isRecord) const {
    if (!isRecord) return {};
    return FileBaseDeviceCache::Get<GameFlow::PigmentData>(m_pigmentKey, {}).value_or(GameFlow::PigmentData{});
}

void BranchData::Init(bool isRecord) {
    *m_flowData = GetFlowData(isRecord);
    m_pigmentData = GetPigmentData(isRecord);
    SaveAllDatas(isRecord);
}

void BranchData::SaveAllDatas(bool isRecord) {
    if (!isRecord) return;
    FileBaseDeviceCache::Set(m_flowKey, *m_flowData);
    FileBaseDeviceCache::Set(m_pigmentKey, m_pigmentData);
}

void BranchData::ResetData(const GameFlow::FlowData& record, bool isRecord) {
    *m_flowData = record;
    // Derived from the target chapter instead of read from the store, so the flags match the
    // position jumped to.
    m_pigmentData = PigmentsFor(m_mode, record.Chapter);
    SaveAllDatas(isRecord);
}

// A null record, or the branch's own one, skips the copy and writes the current position.
void BranchData::SaveFlowData(std::shared_ptr<GameFlow::FlowData> record, bool isRecord) {
    // The branch keeps one object: a record handed in is copied into it, so every holder sees it.
    if (record && record != m_flowData) *m_flowData = *record;
    if (isRecord) FileBaseDeviceCache::Set(m_flowKey, *m_flowData);
}

void BranchData::SavePigmentData(const GameFlow::PigmentData& record, bool isRecord) {
    if (isRecord) FileBaseDeviceCache::Set(m_pigmentKey, record);
}

void BranchData::SavePigmentData(PigmentColor color, bool flag, bool isRecord) {
    m_pigmentData.SetCinema(color, flag);
    if (isRecord) FileBaseDeviceCache::Set(m_pigmentKey, m_pigmentData);
}

// Relies on the numeric order of Chapter. Ingame at Ch4 (4) sets yellow, green, red and blue, but
// not white (above 4) or purple (above 5). DLC2 (8) sets five flags at once, and red waits for
// DLC3 (9).
GameFlow::PigmentData BranchData::PigmentsFor(FlowMode mode, Tovasi::GameFlow::Chapter chapter) {
    GameFlow::PigmentData p;
    const int c = static_cast<int>(chapter);
    if (mode == FlowMode::Ingame) {
        p.YellowCinema = p.GreenCinema = c > 1;
        p.RedCinema = c > 2;
        p.BlueCinema = c > 3;
        p.WhiteCinema = c > 4;
        p.PurpleCinema = c > 5;
    } else if (mode == FlowMode::DLC) {
        p.YellowCinema = p.GreenCinema = p.BlueCinema = p.WhiteCinema = p.PurpleCinema = c > 7;
        p.RedCinema = c > 8;
    }
    return p;
}

}  // namespace Tovasi::GameFlow
