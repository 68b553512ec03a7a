/*
 * Turns the authored ids of a street character's graph into node pointers and supplies the node
 * steps that do more than follow a link. Loading first gathers the per-kind lists into one and
 * then links, since an id can name a node of another kind. The resolved pointers are raw, so they
 * hold only while `Nodes` keeps its nodes.
 */
#include "scenes/npc/street/StreetNPCNodes.h"

#include <algorithm>

#include "online/achievements/AchievementManager.h"
#include "platform/log/Log.h"
#include "platform/serial/Register.h"
#include "scenes/npc/street/StreetSceneComponents.h"
#include "storydata/save/DeviceCacher.h"
#include "storydata/settings/SettingManager.h"

namespace Tovasi::Panoramics {

// Without a tracker the last time is kept. A time of 1.5 against a target of 3 answers 0.5; a
// target of 0 answers 1 without dividing.
float StreetNPCStareNode::TickStareTime(const StreetNPCStare* tracker) {
    if (tracker) m_staringTime = tracker->CurrentStareTime();
    if (TargetStareTime <= 0) return 1;
    return std::clamp(m_staringTime / TargetStareTime, 0.0f, 1.0f);
}

// Each call counts, so ask once per step: with a target of 3, the third call stores FINISHED_FLAG
// and later calls leave it alone.
StreetNPCNodeBase* StreetNPCSwitchSceneAchievementCountNode::GetNextNode() {
    int& count = GameFlow::DeviceCacher::GameDataDLC().StreetSwitchSceneCount;
    if (count != FINISHED_FLAG) ++count;
    const AchievementSetting* setting = SettingManager::I()->AchievementSetting();
    if (count != FINISHED_FLAG && setting && count >= setting->StreetSwitchSceneTargetCount) {
        count = FINISHED_FLAG;
        if (auto* achievements = Achievement::AchievementManager::I()) achievements->Set(setting->StreetSwitchSceneKey);
    }
    return Next.Node;
}

StreetNPCNodeBase* StreetNPCHolder::GetNodeById(int id) const {
    for (const auto& node : Nodes)
        if (node && node->UniqueId == id) return node.get();
    return nullptr;
}

void StreetNPCHolder::Link() {
    auto find = [this](int id) {
        StreetNPCNodeBase* node = GetNodeById(id);
        if (!node) Platform::Log::Error("[StreetNPCHolder] a link names no node: " + std::to_string(id));
        return node;
    };
    for (const auto& node : Nodes)
        if (node) node->Link(find);
    // With id 0, a start node set by code is kept.
    StartNode = StartNodeId ? find(StartNodeId) : StartNode;
}

void StreetNPCHolder::OnLoaded() {
    Nodes.clear();
    auto take = [this](auto& list) {
        for (auto& node : list)
            if (node) Nodes.push_back(node);
        list.clear();
    };
    // The order decides between duplicate ids: the node taken first is the one found.
    take(m_onStart);
    take(m_click);
    take(m_action);
    take(m_perform);
    take(m_stare);
    take(m_sceneEvent);
    take(m_switchCount);
    Link();
}

}  // namespace Tovasi::Panoramics

PLATFORM_REGISTER_ASSET(Tovasi::Panoramics::StreetNPCHolder)
