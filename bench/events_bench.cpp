// Costs of the event bus, the update registry and one frame of the loop, each beside a plain
// loop of std::function calls doing the same work. Counters: "ns_framework" and "ns_plain" per
// operation, "ratio" = framework / plain, and "allocs_per_op" once warm.
#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <new>
#include <vector>

#include "AllocationCounter.h"
#include "Compare.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/routines/Routine.h"
#include "storydata/events/DomainEvents.h"
#include "storydata/events/UpdateManager.h"

namespace {

long g_sink = 0;

inline void Work(int v) {
    g_sink += v;
    benchmark::DoNotOptimize(g_sink);
}

using BenchSupport::Compare;

struct DragRecord : Tovasi::IDomainEvent {
    int Delta = 1;
};

struct ValueDragRecord : Tovasi::IDomainEvent {
    static constexpr bool IS_VALUE_EVENT = true;
    int Delta = 1;
};

struct Listener : Platform::Trackable {
    template <class Record>
    void On(const Record& e) {
        Work(e.Delta);
    }
    void Tick() { Work(1); }
};

// A raise to 8 live listeners against a plain loop of the same calls: the weak list of an object
// record (DragRecord) and the strong list of a plain value record (ValueDragRecord).
template <class Record>
void BM_RaiseTo8(benchmark::State& state) {
    Platform::Reset();
    std::vector<std::unique_ptr<Listener>> owners;
    for (int i = 0; i < 8; ++i) {
        owners.push_back(std::make_unique<Listener>());
        Tovasi::DomainEvents::Register<Record>({owners.back().get(), &Listener::On<Record>});
    }
    std::vector<std::function<void(const Record&)>> plain;
    for (auto& o : owners) plain.emplace_back([p = o.get()](const Record& e) { p->On<Record>(e); });

    // One record reused for every raise, as the input behaviours do.
    Record record;
    Compare(
        state, 256, [&] { Tovasi::DomainEvents::Raise(record); },
        [&] {
            for (auto& f : plain) f(record);
        });
    if (state.counters["allocs_per_op"] > 0) state.SkipWithError("a raise to live listeners allocated");
    Platform::Reset();
}
void BM_RaiseTo8Listeners(benchmark::State& state) { BM_RaiseTo8<DragRecord>(state); }
BENCHMARK(BM_RaiseTo8Listeners);
void BM_RaiseTo8ValueListeners(benchmark::State& state) { BM_RaiseTo8<ValueDragRecord>(state); }
BENCHMARK(BM_RaiseTo8ValueListeners);

// Runs the registry's frame entry directly, without the rest of the frame.
void TickRegistry() {
    static Platform::Ref<Tovasi::UpdateManager> manager;
    if (!manager) manager = Platform::FindObjectOfType<Tovasi::UpdateManager>();
    Platform::ComponentHooks::Update(manager.Get());
}

void BM_UpdateTick1000(benchmark::State& state) {
    Platform::Reset();
    std::vector<std::unique_ptr<Listener>> owners;
    std::vector<std::function<void()>> plain;
    for (int i = 0; i < 1000; ++i) {
        owners.push_back(std::make_unique<Listener>());
        Tovasi::UpdateManager::RegisterUpdate({owners.back().get(), &Listener::Tick});
        plain.emplace_back([p = owners.back().get()] { p->Tick(); });
    }
    Compare(state, 8, TickRegistry, [&] {
        for (auto& f : plain) f();
    });
    Platform::Reset();
}
BENCHMARK(BM_UpdateTick1000);

struct Worker : Platform::Behaviour {
    void Update() override { Work(1); }
    Platform::Routine Waiting() {
        for (;;) {
            Work(1);
            co_await Platform::NextFrame{};
        }
    }
};

void BM_EngineStep1000Behaviours1000Routines(benchmark::State& state) {
    Platform::Reset();
    std::vector<Worker*> workers;
    for (int i = 0; i < 1000; ++i) {
        auto* w = Platform::SceneObject::Create("Worker")->AddComponent<Worker>();
        w->StartRoutine(w->Waiting());
        workers.push_back(w);
    }
    Platform::Engine::Step(1.0f / 60.0f);  // start hooks run once
    std::vector<std::function<void()>> plain;
    for (auto* w : workers) {
        plain.emplace_back([w] { w->Update(); });
        plain.emplace_back([] { Work(1); });
    }
    Compare(
        state, 4, [] { Platform::Engine::Step(1.0f / 60.0f); },
        [&] {
            for (auto& f : plain) f();
        });
    Platform::Reset();
}
BENCHMARK(BM_EngineStep1000Behaviours1000Routines);

}  // namespace
