// A frame of the player on the demo content, against a plain frame loop with nothing in it.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <sstream>

#include "app/Player.h"
#include "platform/core/Engine.h"
#include "platform/core/Reset.h"

namespace {

void BM_PlainFrameLoop(benchmark::State& state) {
    Platform::Reset();
    for (auto _ : state) Platform::Engine::Step(1.0f / 60);
}

// Start-up as `tovasi play` runs it, then the title screen's frames, where nothing changes.
void BM_DemoFrame(benchmark::State& state) {
    Tovasi::App::PlayerOptions options;
    options.Seconds = 0;
    options.Data = (std::filesystem::temp_directory_path() / "tovasi-frame-bench").string();
    Tovasi::App::Player player(options);
    // The frames run as the last start-up step, on the state the player has built.
    player.AddStep("Frames", [&state](Tovasi::App::Player&) {
        Platform::Engine::StepFrames(30, 1.0f / 60);  // past the first frames
        for (auto _ : state) Platform::Engine::Step(1.0f / 60);
        return true;
    });
    std::ostringstream out, err;
    if (player.Run(out, err) != 0) state.SkipWithError(err.str().c_str());
    Platform::Reset();
}

}  // namespace

BENCHMARK(BM_PlainFrameLoop)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_DemoFrame)->Unit(benchmark::kMicrosecond);
