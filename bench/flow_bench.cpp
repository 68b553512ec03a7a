// One pass of the story flow over a step table of 1,000 groups: loading the position (the
// chapter's groups, the current and next groups) and acting on the current groups, which raises
// the start of the automatic one and an update for each waiting one.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "platform/core/Reset.h"
#include "story/flow/GameFlowBase.h"

namespace {

using namespace Tovasi::GameFlow;

// Chapter 1 with 11 steps of 91 groups: group 1 of each step is an automatic cut-scene, the
// others wait for the player; every group after the first step is unlocked by group 1.
GameFlowSetting MakeTable() {
    GameFlowSetting table;
    for (int step = 1; step <= 11; ++step)
        for (int group = 1; group <= 91; ++group) {
            GameFlowInfo info(1, step, group);
            info.Type = group == 1 ? GameFlowType::Cinema : GameFlowType::NPC_Click;
            info.IsAuto = group == 1;
            info.Value = "G" + info.GameFlowId.ToString();
            if (group > 1 && step > 1) info.UnlockIds = {GameFlowId(1, step, 1).Id};
            table.Infos.push_back(info);
        }
    return table;
}

void BM_FlowPassOver1001Groups(benchmark::State& state) {
    Platform::Reset();
    GameFlowSetting table = MakeTable();
    GameFlowBase flow(FlowMode::Ingame, &table);
    long updates = 0;
    flow.UpdateCurrentEvent.push_back([&](GameFlowId) { ++updates; });
    for (auto _ : state) {
        flow.Init(std::make_shared<FlowData>(Chapter::Ch1, 1));
        flow.NextFlow(0);
        benchmark::DoNotOptimize(updates);
    }
    state.counters["groups"] = static_cast<double>(table.Infos.size());
    state.counters["current"] = static_cast<double>(flow.CurrentFlows().size());
    Platform::Reset();
}
BENCHMARK(BM_FlowPassOver1001Groups);

}  // namespace
