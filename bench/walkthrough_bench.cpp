// The demo walkthrough as `tovasi play --script content/demo/Scripts/walkthrough.txt` plays it:
// start-up, title menu, the story, back to the menu; frames stepped per second of wall time.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <sstream>

#include "app/Player.h"
#include "platform/core/Reset.h"

namespace {

void BM_Walkthrough(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path data = fs::temp_directory_path() / "tovasi-walkthrough-bench";
    long frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        fs::remove_all(data);
        Tovasi::App::PlayerOptions options;
        options.Data = data.string();
        options.Script = Tovasi::App::DefaultContentFolder() + "/Scripts/walkthrough.txt";
        options.Seconds = Tovasi::App::WALKTHROUGH_SECONDS;
        Tovasi::App::Player player(options);
        std::ostringstream out, err;
        const auto start = std::chrono::steady_clock::now();
        const int code = player.Run(out, err);
        seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        if (code != 0) {
            state.SkipWithError(err.str().c_str());
            break;
        }
        frames += player.FramesStepped();
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["frames_per_s"] = seconds > 0 ? static_cast<double>(frames) / seconds : 0.0;
    fs::remove_all(data);
    Platform::Reset();
}

}  // namespace

BENCHMARK(BM_Walkthrough)->Unit(benchmark::kMillisecond)->Iterations(3);
