// One engine frame with 100 animators, each on a controller of two looping states that hand over
// to each other by exit time, beside a plain loop doing the same arithmetic (state times, exit
// checks, cross-fade weights). Counters: "ns_engine" and "ns_plain" per frame, "ratio" =
// engine / plain, and "allocs_per_frame" once warm.
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"

using namespace Platform;

namespace {

using Clock = std::chrono::steady_clock;

constexpr int COUNT = 100;
constexpr float DT = 1.0f / 60;

std::shared_ptr<AnimatorController> TwoStateController() {
    auto c = std::make_shared<AnimatorController>();
    AnimatorControllerLayer layer;
    layer.defaultState = "Idle";
    layer.states = {AnimatorState("Idle", 0.5f, true), AnimatorState("Wave", 0.75f, true)};
    AnimatorStateTransition there;
    there.from = "Idle";
    there.to = "Wave";
    there.hasExitTime = true;
    there.exitTime = 1;
    there.duration = 0.1f;
    AnimatorStateTransition back = there;
    back.from = "Wave";
    back.to = "Idle";
    layer.transitions = {there, back};
    c->layers.push_back(layer);
    return c;
}

// The same work without the engine: per animator a state time, an exit check and a fade.
struct PlainAnimator {
    int state = 0;
    float time = 0;   // seconds in the current state
    float fade = -1;  // seconds into a cross-fade, or -1
    float weight = 1;
};

void PlainStep(std::vector<PlainAnimator>& all) {
    static constexpr float LENGTH[2] = {0.5f, 0.75f};
    for (PlainAnimator& a : all) {
        a.time += DT;
        if (a.fade >= 0) {
            a.fade += DT;
            a.weight = a.fade >= 0.1f ? 1 : a.fade / 0.1f;
            if (a.fade >= 0.1f) a.fade = -1;
        } else if (a.time / LENGTH[a.state] >= 1) {
            a.state = 1 - a.state;
            a.time = 0;
            a.fade = 0;
            a.weight = 0;
        }
    }
}

void BM_AnimatorFrame(benchmark::State& state) {
    Platform::Reset();
    auto controller = TwoStateController();
    for (int i = 0; i < COUNT; ++i)
        SceneObject::Create("Animated")->AddComponent<Animator>()->SetController(controller);
    std::vector<PlainAnimator> plain(COUNT);
    constexpr int BATCH = 60;
    for (int i = 0; i < BATCH; ++i) Engine::Step(DT);  // started, lists at their size
    double engineNs = 0, plainNs = 0;
    long allocs = 0, frames = 0;
    for (auto _ : state) {
        long before = BenchSupport::Allocations();
        auto t0 = Clock::now();
        for (int i = 0; i < BATCH; ++i) Engine::Step(DT);
        auto t1 = Clock::now();
        allocs += BenchSupport::Allocations() - before;
        for (int i = 0; i < BATCH; ++i) {
            PlainStep(plain);
            benchmark::DoNotOptimize(plain.data());
        }
        auto t2 = Clock::now();
        engineNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        plainNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        frames += BATCH;
    }
    if (frames > 0) {
        state.counters["ns_engine"] = engineNs / static_cast<double>(frames);
        state.counters["ns_plain"] = plainNs / static_cast<double>(frames);
        state.counters["ratio"] = plainNs > 0 ? engineNs / plainNs : 0;
        state.counters["allocs_per_frame"] = static_cast<double>(allocs) / static_cast<double>(frames);
        state.SetItemsProcessed(frames * COUNT);
    }
    Platform::Reset();
}
BENCHMARK(BM_AnimatorFrame);

}  // namespace
