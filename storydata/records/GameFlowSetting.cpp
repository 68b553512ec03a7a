/*
 * Fires a group's audio, picks out a chapter's groups, checks the step table and counts down
 * actions of one type. Validate reports problems as text and changes nothing. It works in passes:
 * ids first, then step order, then links and types, and last a search for unlock loops. The later
 * passes use the sets and maps filled by the earlier ones, so their order matters. The counter
 * stands apart: Start arms it and Increase counts only while it is armed.
 */
#include "storydata/records/GameFlowSetting.h"

#include <map>
#include <set>

namespace Tovasi::GameFlow {

void GameFlowInfo::TriggerAudioEvent(const std::string& name) const {
    // Several entries may listen to the same name; each match fires, in stored order.
    for (const auto& audio : Audios)
        if (audio.ListeningEvent == name) audio.Trigger();
}

std::vector<GameFlowInfo*> GameFlowSetting::GetGameFlowInfo(Chapter chapter) {
    std::vector<GameFlowInfo*> infos;
    // The pointers refer to elements of Infos and dangle once that vector reallocates.
    for (auto& info : Infos)
        if (info.Chapter() == static_cast<int>(chapter)) infos.push_back(&info);
    return infos;
}

namespace {
bool IsKnownType(GameFlowType type) {
    switch (type) {
        case GameFlowType::Cinema:
        case GameFlowType::Panoramic:
        case GameFlowType::Quote:
        case GameFlowType::GameFlow:
        case GameFlowType::ChapterTitle:
        case GameFlowType::NPC_Click:
        case GameFlowType::Puzzle:
        case GameFlowType::Transfer:
        case GameFlowType::Transfer_EnterPanoramic:
            return true;
        case GameFlowType::Unknown:
            break;
    }
    return false;
}
}  // namespace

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
        // A repeated id is left out of the step map, so only its first record counts there.
        if (!ids.insert(id).second) {
            problems.push_back(table + ": id " + std::to_string(id) + " is used twice; the first record is used");
            continue;
        }
        chapters[info.Chapter()][info.Step()].insert(info.Group());
    }
    for (const auto& [chapter, steps] : chapters) {
        // Steps must run 1, 2, 3 without a gap. With steps 1, 2 and 4 the check reports step 3 as
        // missing and stops, since one gap already cuts off what follows.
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
            // A link must name an existing group of the same step: 10203 may link to 10201, but
            // not to 10301.
            if (other.Chapter() != info.Chapter() || other.Step() != info.Step() || !ids.count(link))
                problems.push_back(table + ": group " + info.GameFlowId.ToString() + " " + field + " " +
                                   std::to_string(link) + ", which is no group of its step");
        }
    };
    std::map<int, const GameFlowInfo*> byId;
    for (const auto& info : Infos) {
        checkLinks(info, info.UnlockIds, "unlocks after");
        checkLinks(info, info.RelockIds, "relocks on");
        // emplace keeps the first record of a repeated id, in line with the message above.
        if (info.GameFlowId.Id > 0) byId.emplace(info.GameFlowId.Id, &info);
        if (!IsKnownType(info.Type))
            problems.push_back(table + ": group " + info.GameFlowId.ToString() +
                               " has no known type; it never runs and its step cannot pass");
        for (int link : info.RelockIds)
            if (link == info.GameFlowId.Id)
                problems.push_back(table + ": group " + info.GameFlowId.ToString() +
                                   " relocks on itself; it locks again once passed");
    }
    // Groups that wait for each other round a loop never unlock, and the step cannot pass.
    // Colours: 0 not seen, 1 on the current path, 2 done. Walked with a stack of its own.
    std::map<int, int> colour;
    for (const auto& [start, startInfo] : byId) {
        if (colour[start] != 0) continue;
        std::vector<std::pair<int, size_t>> stack{{start, 0}};
        colour[start] = 1;
        while (!stack.empty()) {
            // These references point into the stack and become invalid when it grows or shrinks,
            // so they are not used after the pop or the push below.
            auto& [id, next] = stack.back();
            const std::vector<int>& links = byId.at(id)->UnlockIds;
            if (next >= links.size()) {
                colour[id] = 2;
                stack.pop_back();
                continue;
            }
            // The position moves on before the push, so this group resumes at its next link when
            // the linked one is done.
            const int link = links[next++];
            // Links to absent groups were already reported by checkLinks.
            if (!byId.count(link)) continue;
            // A link back onto the current path closes a loop: if 10201 waits for 10202 and 10202
            // for 10201, the second link finds 10201 still at 1.
            if (colour[link] == 1) {
                problems.push_back(table + ": group " + GameFlowId(link).ToString() + " waits for itself through " +
                                   GameFlowId(id).ToString() + "; none of the groups round that loop unlocks");
            } else if (colour[link] == 0) {
                colour[link] = 1;
                stack.push_back({link, 0});
            }
        }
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
    // A count of 3 completes on the third matching call; 1, 0 or a negative count completes on the
    // first.
    if (--CountDown <= 0) {
        // Disarmed before the callback, so the callback can call Start again without its new
        // countdown being switched off here.
        IsTrigger = false;
        if (CompletedEvent) CompletedEvent();
    }
}

}  // namespace Tovasi::GameFlow
