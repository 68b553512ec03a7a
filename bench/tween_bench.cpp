#include <benchmark/benchmark.h>

#include <functional>
#include <vector>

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
