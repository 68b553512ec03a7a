// Cost of the sprite flip-books: one handler advancing 256 flip-books. Counters once warm:
// "allocs_per_op", allocations per whole frame; "handler_allocs_per_op", allocations of the
// handler's own per-frame work (showing the frames the last job computed and scheduling the
// next), which the flip-books themselves keep at zero.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "AllocationCounter.h"
#include "platform/core/Component.h"
#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Texture.h"
#include "services/common/SimpleSpriteAnimation.h"

namespace {

using namespace Platform;

// Builds the scene both benchmarks start from and returns its handler. The books hang under a root
// that stays inactive until the handler is in place too, so activation reaches the finished tree
// at once.
Tovasi::SimpleSpriteAnimationsHandler* MakeFlipBooks(int count) {
    Reset();
    auto tex = std::make_shared<Texture2D>(4, 4);
    std::vector<std::shared_ptr<Sprite>> frames;
    for (int k = 0; k < 6; ++k) frames.push_back(Sprite::Create(tex));
    SceneObject* root = SceneObject::Create("Books");
    root->SetActive(false);
    for (int i = 0; i < count; ++i) {
        SceneObject* o = SceneObject::Create("Book");
        o->GetTransform()->SetParent(root->GetTransform(), false);
        auto* a = o->AddComponent<Tovasi::SimpleSpriteAnimation>();
        // Lengths run from 2 to 6, so the end iterator stays within the six frames made above.
        // Book 7 gets 2 + 7 % 5 = 4 frames, and below 2 + 7 % 7 = 2 fps.
        a->sprites.assign(frames.begin(), frames.begin() + 2 + i % 5);
        a->fps = 2.0f + static_cast<float>(i % 7);
        a->renderer = o->AddComponent<SpriteRenderer>();
    }
    auto* handler = root->AddComponent<Tovasi::SimpleSpriteAnimationsHandler>();
    root->SetActive(true);
    // Ten steps of 0.05 s play half a second before the caller takes its first allocation count,
    // which keeps set-up and warm-up out of the counters.
    for (int i = 0; i < 10; ++i) Engine::Step(0.05f);
    return handler;
}

void BM_FlipBookFrame(benchmark::State& state) {
    MakeFlipBooks(256);
    long before = BenchSupport::Allocations();
    for (auto _ : state) Engine::Step(0.05f);
    long allocs = BenchSupport::Allocations() - before;
    state.counters["allocs_per_op"] =
        benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
}
BENCHMARK(BM_FlipBookFrame);

void BM_FlipBookHandlerUpdate(benchmark::State& state) {
    Tovasi::SimpleSpriteAnimationsHandler* handler = MakeFlipBooks(256);
    long before = BenchSupport::Allocations();
    // Calls the handler's update alone, with no engine step between iterations, so the rest of the
    // frame is not counted.
    for (auto _ : state) ComponentHooks::Update(handler);
    long allocs = BenchSupport::Allocations() - before;
    state.counters["handler_allocs_per_op"] =
        benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
    // Runs after the count is taken, so this step adds nothing to the counter.
    Engine::Step(0.05f);
}
BENCHMARK(BM_FlipBookHandlerUpdate);

}  // namespace
