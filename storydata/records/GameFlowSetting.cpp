#include "storydata/records/GameFlowSetting.h"

#include <map>
#include <set>

namespace Tovasi::GameFlow {

void GameFlowInfo::TriggerAudioEvent(const std::string& name) const {
    for (const auto& audio : Audios)
        if (audio.ListeningEvent == name) audio.Trigger();
}

std::vector<GameFlowInfo*> GameFlowSetting::GetGameFlowInfo(Chapter chapter) {
    std::vector<GameFlowInfo*> infos;
    for (auto& info : Infos)
        if (info.Chapter() == static_cast<int>(chapter)) infos.push_back(&info);
    return infos;
}

std::vector<std::string> GameFlowSetting::Validate() const {
    std::vector<std::string> problems;
    const std::string table = Name().empty() ? std::string("step table") : Name();
    std::set<int> ids;
    // chapter -> step -> groups
    std::map<int, std::map<int, std::set<int>>> chapters;
    for (const auto& info : Infos) {
        const int id = info.GameFlowId.Id;
        if (id <= 0) {
            problems.push_back(table + ": a group has no id");
            continue;
        }
        if (!ids.insert(id).second) {
            problems.push_back(table + ": id " + std::to_string(id) + " is used twice; the first record is used");
            continue;
        }
        chapters[info.Chapter()][info.Step()].insert(info.Group());
    }
    for (const auto& [chapter, steps] : chapters) {
        int expected = 1;
        for (const auto& [step, groups] : steps) {
            if (step != expected) {
                problems.push_back(table + ": chapter " + std::to_string(chapter) + " has no step " +
                                   std::to_string(expected) + ", so its steps from " + std::to_string(step) +
                                   " on are never reached");
                break;
            }
            if (!groups.count(1))
                problems.push_back(table + ": step " + std::to_string(GameFlowId(chapter, step, 0).Id) +
                                   " has no group 1");
            ++expected;
        }
    }
    auto checkLinks = [&](const GameFlowInfo& info, const std::vector<int>& links, const char* field) {
        for (int link : links) {
            const GameFlowId other(link);
            if (other.Chapter() != info.Chapter() || other.Step() != info.Step() || !ids.count(link))
                problems.push_back(table + ": group " + info.GameFlowId.ToString() + " " + field + " " +
                                   std::to_string(link) + ", which is no group of its step");
        }
    };
    for (const auto& info : Infos) {
        checkLinks(info, info.UnlockIds, "unlocks after");
        checkLinks(info, info.RelockIds, "relocks on");
    }
    return problems;
}

void GameFlowCounter::Start(GameFlowType type, int count) {
    Target = type;
    IsTrigger = true;
    CountDown = count;
}

void GameFlowCounter::Increase(GameFlowType type) {
    if (!IsTrigger || type != Target) return;
    if (--CountDown <= 0) {
        IsTrigger = false;
        if (CompletedEvent) CompletedEvent();
    }
}

}  // namespace Tovasi::GameFlow
