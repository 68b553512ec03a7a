// Costs that must stay flat per item as the game grows: registering update callbacks, creating
// objects with a behaviour, destroying them in one frame (with and without a running routine),
// and one frame over many behaviours. Each runs at N = 100, 1,000, 10,000 and 100,000 and
// reports "ns_per_item"; beside it "ns_plain_per_item" is the same count of plain operations
// (a std::function pushed, allocated, freed or called), so the two read side by side.
#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/routines/Routine.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "storydata/events/UpdateManager.h"

namespace {

using Clock = std::chrono::steady_clock;

long g_sink = 0;

void Work(int v) {
    g_sink += v;
    benchmark::DoNotOptimize(g_sink);
}

struct Ticker : Platform::Trackable {
    void Tick() { Work(1); }
};

struct Worker : Platform::Behaviour {
    void Update() override { Work(1); }
    Platform::Routine Waiting() {
        for (;;) co_await Platform::NextFrame{};
    }
};

double Ns(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::nano>(b - a).count(); }

// Reports the per-item costs of `fwNs` and `plainNs` summed over the run.
void Report(benchmark::State& state, double fwNs, double plainNs) {
    double items = static_cast<double>(state.iterations()) * static_cast<double>(state.range(0));
    if (items <= 0) return;
    state.counters["ns_per_item"] = fwNs / items;
    state.counters["ns_plain_per_item"] = plainNs / items;
    state.counters["ratio"] = plainNs > 0 ? fwNs / plainNs : 0;
}

void BM_RegisterUpdates(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    double fwNs = 0, plainNs = 0;
    for (auto _ : state) {
        Platform::Reset();
        std::vector<Ticker> owners(n);
        Tovasi::UpdateManager::CurrentTick();  // the registry exists before timing
        auto t0 = Clock::now();
        for (auto& o : owners) Tovasi::UpdateManager::RegisterUpdate({&o, &Ticker::Tick});
        auto t1 = Clock::now();
        std::vector<std::function<void()>> plain;
        for (auto& o : owners) plain.emplace_back([p = &o] { p->Tick(); });
        auto t2 = Clock::now();
        fwNs += Ns(t0, t1);
        plainNs += Ns(t1, t2);
        state.SetIterationTime(Ns(t0, t1) * 1e-9);
        Platform::Reset();
    }
    Report(state, fwNs, plainNs);
}

// Plain baseline of object creation and destruction: one heap object and one std::function each.
struct PlainObject {
    std::function<void()> update;
    long state = 0;
};

void BM_CreateObjectsWithBehaviour(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    double fwNs = 0, plainNs = 0;
    for (auto _ : state) {
        Platform::Reset();
        auto t0 = Clock::now();
        for (size_t i = 0; i < n; ++i) Platform::SceneObject::Create("Worker")->AddComponent<Worker>();
        auto t1 = Clock::now();
        std::vector<std::unique_ptr<PlainObject>> plain;
        for (size_t i = 0; i < n; ++i) {
            plain.push_back(std::make_unique<PlainObject>());
            plain.back()->update = [p = plain.back().get()] { ++p->state; };
        }
        auto t2 = Clock::now();
        fwNs += Ns(t0, t1);
        plainNs += Ns(t1, t2);
        state.SetIterationTime(Ns(t0, t1) * 1e-9);
        Platform::Reset();
    }
    Report(state, fwNs, plainNs);
}

// Lets the objects start (and their routines run), then times destroying them in one frame
// against freeing as many plain objects, and adds both to the totals.
void TimeDestroy(benchmark::State& state, const std::vector<Platform::SceneObject*>& objects, double& fwNs,
                 double& plainNs) {
    Platform::Engine::Step(1.0f / 60.0f);
    std::vector<std::unique_ptr<PlainObject>> plain;
    for (size_t i = 0; i < objects.size(); ++i) plain.push_back(std::make_unique<PlainObject>());
    auto t0 = Clock::now();
    for (auto* o : objects) Platform::Object::Destroy(o);
    Platform::Engine::Step(1.0f / 60.0f);
    auto t1 = Clock::now();
    for (auto& p : plain) p.reset();
    auto t2 = Clock::now();
    fwNs += Ns(t0, t1);
    plainNs += Ns(t1, t2);
    state.SetIterationTime(Ns(t0, t1) * 1e-9);
    Platform::Reset();
}

// Destroys every object in one frame, each holding a behaviour (and, with `withRoutine`, a
// running routine), in creation order.
void DestroyInOneFrame(benchmark::State& state, bool withRoutine) {
    const auto n = static_cast<size_t>(state.range(0));
    double fwNs = 0, plainNs = 0;
    for (auto _ : state) {
        Platform::Reset();
        std::vector<Platform::SceneObject*> objects;
        objects.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            auto* o = Platform::SceneObject::Create("Worker");
            auto* w = o->AddComponent<Worker>();
            if (withRoutine) w->StartRoutine(w->Waiting());
            objects.push_back(o);
        }
        TimeDestroy(state, objects, fwNs, plainNs);
    }
    Report(state, fwNs, plainNs);
}

// Destroys every child of one parent in one frame, in creation order.
void BM_DestroyChildrenInOneFrame(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    double fwNs = 0, plainNs = 0;
    for (auto _ : state) {
        Platform::Reset();
        auto* parent = Platform::SceneObject::Create("Parent");
        std::vector<Platform::SceneObject*> objects;
        objects.reserve(n);
        for (size_t i = 0; i < n; ++i) {
            auto* o = Platform::SceneObject::Create("Child");
            o->GetTransform()->SetParent(parent->GetTransform());
            o->AddComponent<Worker>();
            objects.push_back(o);
        }
        TimeDestroy(state, objects, fwNs, plainNs);
    }
    Report(state, fwNs, plainNs);
}

void BM_DestroyObjectsInOneFrame(benchmark::State& state) { DestroyInOneFrame(state, false); }
void BM_DestroyObjectsWithRoutineInOneFrame(benchmark::State& state) { DestroyInOneFrame(state, true); }

// One frame over N behaviours with an update hook, beside N std::function calls of that hook.
void BM_EngineStepPerBehaviour(benchmark::State& state) {
    const auto n = static_cast<size_t>(state.range(0));
    Platform::Reset();
    std::vector<Worker*> workers;
    for (size_t i = 0; i < n; ++i) workers.push_back(Platform::SceneObject::Create("Worker")->AddComponent<Worker>());
    Platform::Engine::Step(1.0f / 60.0f);  // start hooks run once
    std::vector<std::function<void()>> plain;
    for (auto* w : workers) plain.emplace_back([w] { w->Update(); });
    double fwNs = 0, plainNs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        Platform::Engine::Step(1.0f / 60.0f);
        auto t1 = Clock::now();
        for (auto& f : plain) f();
        auto t2 = Clock::now();
        fwNs += Ns(t0, t1);
        plainNs += Ns(t1, t2);
        state.SetIterationTime(Ns(t0, t1) * 1e-9);
    }
    Report(state, fwNs, plainNs);
    Platform::Reset();
}

// One step of 10,000 running float tweens (endless yoyo, in-out quadratic), beside a plain loop
// that advances the same clocks, eases with the same curve and sets through a std::function.
void BM_TweenStepVsPlainEasing(benchmark::State& state) {
    constexpr size_t COUNT = 10000;
    constexpr float DT = 0.016f;
    Platform::Reset();
    std::vector<float> values(COUNT, 0.0f), plainValues(COUNT, 0.0f), clocks(COUNT, 0.0f);
    std::vector<Platform::TweenPtr> keep;
    std::vector<std::function<void(float)>> setters;
    for (size_t i = 0; i < COUNT; ++i) {
        float* v = &values[i];
        auto t = Platform::Tweens::To([v] { return *v; }, [v](const float& x) { *v = x; }, 1.0f, 1.0f);
        t->SetLoops(-1, Platform::LoopType::Yoyo)->SetEase(Platform::Ease::InOutQuad);
        keep.push_back(t);
        setters.emplace_back([p = &plainValues[i]](float x) { *p = x; });
    }
    Platform::TweenEngine::Update(DT, DT);  // everything started
    double fwNs = 0, plainNs = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        Platform::TweenEngine::Update(DT, DT);
        benchmark::DoNotOptimize(values.data());
        auto t1 = Clock::now();
        for (size_t i = 0; i < COUNT; ++i) {
            float& c = clocks[i];
            c += DT;
            if (c >= 2.0f) c -= 2.0f;
            float pos = c < 1.0f ? c : 2.0f - c;
            setters[i](Platform::EaseEvaluator::Evaluate(Platform::Ease::InOutQuad, pos, 1.0f));
        }
        benchmark::DoNotOptimize(plainValues.data());
        auto t2 = Clock::now();
        fwNs += Ns(t0, t1);
        plainNs += Ns(t1, t2);
        state.SetIterationTime(Ns(t0, t1) * 1e-9);
    }
    double items = static_cast<double>(state.iterations()) * COUNT;
    if (items > 0) {
        state.counters["ns_per_item"] = fwNs / items;
        state.counters["ns_plain_per_item"] = plainNs / items;
        state.counters["ratio"] = plainNs > 0 ? fwNs / plainNs : 0;
    }
    Platform::Reset();
}
BENCHMARK(BM_TweenStepVsPlainEasing)->UseManualTime()->Unit(benchmark::kMicrosecond);

void Sizes(benchmark::internal::Benchmark* b) {
    for (int n : {100, 1000, 10000, 100000}) b->Arg(n);
    b->UseManualTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_RegisterUpdates)->Apply(Sizes);
BENCHMARK(BM_CreateObjectsWithBehaviour)->Apply(Sizes);
BENCHMARK(BM_DestroyObjectsInOneFrame)->Apply(Sizes);
BENCHMARK(BM_DestroyObjectsWithRoutineInOneFrame)->Apply(Sizes);
BENCHMARK(BM_DestroyChildrenInOneFrame)->Apply(Sizes);
BENCHMARK(BM_EngineStepPerBehaviour)->Apply(Sizes);

}  // namespace
