// One transition pairing pass (a fade-out and a fade-in announced, then the ticks that pair and
// run them) beside a plain loop making the same two fade calls and two listener calls.
// Counters: "ns_framework" and "ns_plain" per pass, "ratio" = framework / plain, and
// "allocs_per_op" once warm.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>

#include "AllocationCounter.h"
#include "Compare.h"
#include "platform/core/Reset.h"
#include "services/views/TransitionHandler.h"

namespace {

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

    BenchSupport::Compare(state, 256, pass, plain);
    benchmark::DoNotOptimize(g_sink);
}
BENCHMARK(BM_TransitionPairing);

}  // namespace
