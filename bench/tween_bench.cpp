#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

#include "AllocationCounter.h"
#include "platform/core/Reset.h"
#include "platform/tween/Tween.h"

using namespace Platform;

namespace {

constexpr int COUNT = 1000;

// One pass of the tween engine over 1,000 running float tweens (endless, so none finishes).
void BM_TweenEngineStep(benchmark::State& state) {
    Platform::Reset();
    std::vector<float> values(COUNT, 0.0f);
    std::vector<TweenPtr> keep;
    keep.reserve(COUNT);
    for (int i = 0; i < COUNT; ++i) {
        float* v = &values[i];
        auto t = Tweens::To([v] { return *v; }, [v](const float& x) { *v = x; }, 1.0f, 1.0f);
        t->SetLoops(-1, LoopType::Yoyo)->SetEase(Ease::InOutQuad);
        t->Play();  // the frame count does not move here: played, it is not left for the next frame
        keep.push_back(t);
    }
    TweenEngine::Update(0.016f, 0.016f);  // everything started
    for (auto _ : state) {
        TweenEngine::Update(0.016f, 0.016f);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * COUNT);
    Platform::Reset();
}
BENCHMARK(BM_TweenEngineStep);

// One pass over 100 endless sequences of 5 tweens and 5 callbacks each (menus and cut-scene
// timelines), the callbacks crossed in timeline order; reports allocations per pass.
void BM_SequenceStep(benchmark::State& state) {
    Platform::Reset();
    constexpr int SEQUENCES = 100;
    std::vector<float> values(SEQUENCES * 5, 0.0f);
    int fired = 0;
    std::vector<SequencePtr> keep;
    for (int s = 0; s < SEQUENCES; ++s) {
        auto seq = Sequence::Create();
        for (int i = 0; i < 5; ++i) {
            float* v = &values[static_cast<size_t>(s * 5 + i)];
            seq->Append(Tweens::To([v] { return *v; }, [v](const float& x) { *v = x; }, 1.0f, 0.1f));
            seq->InsertCallback(0.05f + 0.1f * static_cast<float>(4 - i), [&fired] { ++fired; });
        }
        seq->SetLoops(-1, LoopType::Yoyo);
        seq->Play();
        keep.push_back(seq);
    }
    TweenEngine::Update(0.016f, 0.016f);  // everything started
    long before = BenchSupport::Allocations();
    for (auto _ : state) {
        TweenEngine::Update(0.016f, 0.016f);
        benchmark::DoNotOptimize(values.data());
    }
    state.counters["allocations/pass"] =
        static_cast<double>(BenchSupport::Allocations() - before) / static_cast<double>(state.iterations());
    state.SetItemsProcessed(state.iterations() * SEQUENCES);
    benchmark::DoNotOptimize(fired);
    Platform::Reset();
}
BENCHMARK(BM_SequenceStep);

// The floor: 1,000 std::function calls that each write one value.
void BM_PlainFunctionLoop(benchmark::State& state) {
    std::vector<float> values(COUNT, 0.0f);
    std::vector<std::function<void(float)>> calls;
    calls.reserve(COUNT);
    for (int i = 0; i < COUNT; ++i) {
        float* v = &values[i];
        calls.emplace_back([v](float x) { *v = x; });
    }
    float t = 0;
    for (auto _ : state) {
        t += 0.016f;
        for (auto& f : calls) f(t);
        benchmark::DoNotOptimize(values.data());
    }
    state.SetItemsProcessed(state.iterations() * COUNT);
}
BENCHMARK(BM_PlainFunctionLoop);

}  // namespace
