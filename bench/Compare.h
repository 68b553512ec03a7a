#pragma once

#include <benchmark/benchmark.h>

#include <chrono>

#include "AllocationCounter.h"

namespace BenchSupport {

// Times `framework` and `plain` alternately in batches and reports both per operation
// ("ns_framework", "ns_plain"), their ratio and the allocations made by the framework's batches
// once warm ("allocs_per_op").
template <class F, class P>
void Compare(benchmark::State& state, int batch, F&& framework, P&& plain) {
    using Clock = std::chrono::steady_clock;
    for (int i = 0; i < batch; ++i) framework();  // warm up: reused lists reach their size
    double fwNs = 0, plainNs = 0;
    long allocs = 0;
    long ops = 0;
    for (auto _ : state) {
        long before = Allocations();
        auto t0 = Clock::now();
        for (int i = 0; i < batch; ++i) framework();
        auto t1 = Clock::now();
        allocs += Allocations() - before;
        for (int i = 0; i < batch; ++i) plain();
        auto t2 = Clock::now();
        fwNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        plainNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
        ops += batch;
    }
    if (ops == 0) return;
    state.counters["ns_framework"] = fwNs / static_cast<double>(ops);
    state.counters["ns_plain"] = plainNs / static_cast<double>(ops);
    state.counters["ratio"] = plainNs > 0 ? fwNs / plainNs : 0;
    state.counters["allocs_per_op"] = static_cast<double>(allocs) / static_cast<double>(ops);
    state.SetItemsProcessed(ops);
}

}  // namespace BenchSupport
