// The demo walkthrough as `tovasi play --script content/demo/Scripts/walkthrough.txt` plays it:
// start-up, title menu, the story, back to the menu; frames stepped per second of wall time, and
// the slowest frame of the runs (the player's own figure) against a 60 fps frame's budget.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include "app/Player.h"
#include "platform/core/Reset.h"

namespace {

void BM_Walkthrough(benchmark::State& state) {
    namespace fs = std::filesystem;
    const fs::path data = fs::temp_directory_path() / "tovasi-walkthrough-bench";
    long frames = 0;
    double seconds = 0, slowestMs = 0;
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
        const std::string report = out.str();
        const std::string mark = "slowest frame: ";
        if (auto at = report.rfind(mark); at != std::string::npos)
            slowestMs = std::max(slowestMs, std::atof(report.c_str() + at + mark.size()));
    }
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["frames_per_s"] = seconds > 0 ? static_cast<double>(frames) / seconds : 0.0;
    state.counters["slowest_frame_ms"] = slowestMs;
    state.counters["frame_budget_ms"] = 1000.0 / 60;
    fs::remove_all(data);
    Platform::Reset();
}

}  // namespace

BENCHMARK(BM_Walkthrough)->Unit(benchmark::kMillisecond)->Iterations(3);
