// One transition pairing pass (a fade-out and a fade-in announced, then the ticks that pair and
// run them) beside a plain loop making the same two fade calls and two listener calls.
// Counters: "ns_framework" and "ns_plain" per pass, "ratio" = framework / plain, and
// "allocs_per_op" once warm.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

#include "AllocationCounter.h"
#include "platform/core/Reset.h"
#include "services/views/TransitionHandler.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace Tovasi;
using namespace Tovasi::Transitions;

long g_sink = 0;

void BM_TransitionPairing(benchmark::State& state) {
    Platform::Reset();
    TransitionHandler handler(nullptr);
    const TransitionInfo preset{"Fade", 0.5f, Platform::Ease::Linear};
    const GameFlow::ActionEvent leaving(GameFlow::ActionType::Cinema_End, "Intro");
    const GameFlow::ActionEvent entering(GameFlow::ActionType::Panoramic_Enter, "Room");
    FadeAction fade = [](bool isShow, float duration, float, Platform::Ease, std::function<void()> done) {
        g_sink += isShow ? 1 : 2;
        benchmark::DoNotOptimize(duration);
        if (done) done();
    };
    std::function<void()> listener = [] { ++g_sink; };

    auto pass = [&] {
        handler.OnStart(listener).OnComplete(listener);
        handler.SetFadeOut(leaving, fade, preset).SetFadeIn(entering, fade, preset);
        for (int tick = 0; tick < 4; ++tick) handler.DoTransition();
    };
    auto plain = [&] {
        listener();
        fade(true, preset.Duration, 0, preset.Curve, [&] { fade(false, 0, 0, Platform::Ease::Linear, listener); });
    };

    constexpr int BATCH = 256;
    for (int i = 0; i < BATCH; ++i) pass();
    double fwNs = 0, plainNs = 0;
    long allocs = 0, ops = 0;
    for (auto _ : state) {
        long before = BenchSupport::Allocations();
        auto t0 = Clock::now();
        for (int i = 0; i < BATCH; ++i) pass();
        auto t1 = Clock::now();
        allocs += BenchSupport::Allocations() - before;
        for (int i = 0; i < BATCH; ++i) plain();
        auto t2 = Clock::now();
        fwNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        plainNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        ops += BATCH;
    }
    benchmark::DoNotOptimize(g_sink);
    if (ops == 0) return;
    state.counters["ns_framework"] = fwNs / static_cast<double>(ops);
    state.counters["ns_plain"] = plainNs / static_cast<double>(ops);
    state.counters["ratio"] = plainNs > 0 ? fwNs / plainNs : 0;
    state.counters["allocs_per_op"] = static_cast<double>(allocs) / static_cast<double>(ops);
    state.SetItemsProcessed(ops);
}
BENCHMARK(BM_TransitionPairing);

}  // namespace
