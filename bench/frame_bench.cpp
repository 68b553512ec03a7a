// A frame of the player on the demo content, against a plain frame loop with nothing in it.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <sstream>
#include <vector>

#include "Compare.h"
#include "app/Player.h"
#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Jobs.h"
#include "platform/device/Screen.h"
#include "platform/render/Rasterizer.h"

namespace {

void BM_PlainFrameLoop(benchmark::State& state) {
    Platform::Reset();
    for (auto _ : state) Platform::Engine::Step(1.0f / 60);
}

// Runs `work` on the demo as `tovasi play` starts it, once the title screen stands.
template <class F>
void OnTitleScreen(benchmark::State& state, F&& work) {
    Tovasi::App::PlayerOptions options;
    options.Seconds = 0;
    options.Data = (std::filesystem::temp_directory_path() / "tovasi-frame-bench").string();
    Tovasi::App::Player player(options);
    // The work runs as the last start-up step, on the state the player has built.
    player.AddStep("Frames", [&work](Tovasi::App::Player&) {
        Platform::Engine::StepFrames(30, 1.0f / 60);  // past the first frames
        work();
        return true;
    });
    std::ostringstream out, err;
    if (player.Run(out, err) != 0) state.SkipWithError(err.str().c_str());
    Platform::Reset();
}

// Start-up as `tovasi play` runs it, then the title screen's frames, where nothing changes.
void BM_DemoFrame(benchmark::State& state) {
    OnTitleScreen(state, [&state] {
        for (auto _ : state) Platform::Engine::Step(1.0f / 60);
    });
}

// The title screen's frames with Arg idle objects beside the demo's (a tenth of them inactive
// children, none with anything to do each frame): a frame should cost the same whatever their
// number (compare the two sizes; BM_PlainFrameLoop is the empty frame loop of the same run).
void BM_DemoFrameWithIdleObjects(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    OnTitleScreen(state, [&state, n] {
        Platform::SceneObject* group = Platform::SceneObject::Create("Idle");
        for (int i = 0; i < n; ++i) {
            auto* o = Platform::SceneObject::Create("Idle " + std::to_string(i));
            o->GetTransform()->SetParent(i % 10 == 0 ? group->GetTransform() : nullptr);
            if (i % 10 == 0) o->SetActive(false);
        }
        Platform::Engine::StepFrames(5, 1.0f / 60);
        for (auto _ : state) Platform::Engine::Step(1.0f / 60);
    });
}

// Composing the title screen (every camera without a target, then the overlay canvases) on
// one thread, against one copy of a screen-sized RGBA buffer.
void BM_ComposeDemoScreen(benchmark::State& state) {
    OnTitleScreen(state, [&state] {
        const int workers = Platform::Jobs::WorkerCount();
        Platform::Jobs::SetWorkerCount(0);
        const std::size_t bytes = std::size_t(Platform::Screen::Width()) * Platform::Screen::Height() * 4;
        std::vector<uint8_t> from(bytes, 7), to(bytes);
        BenchSupport::Compare(
            state, 4, [] { benchmark::DoNotOptimize(Platform::CameraRenderer::RenderScreen()); },
            [&] {
                std::memcpy(to.data(), from.data(), bytes);
                benchmark::DoNotOptimize(to.data());
            });
        Platform::Jobs::SetWorkerCount(workers);
    });
}

}  // namespace

BENCHMARK(BM_PlainFrameLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DemoFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DemoFrameWithIdleObjects)->Arg(100)->Arg(10000)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ComposeDemoScreen)->Unit(benchmark::kMillisecond);
