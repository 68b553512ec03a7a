// Panoramic switches between large scenes, and building a long memory timeline.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/render/Camera.h"
#include "platform/resources/Resources.h"
#include "scenes/memory/MemorySequence.h"
#include "scenes/panoramic/PanoramicManager.h"
#include "services/views/ViewManager.h"
#include "storydata/events/UpdateManager.h"

namespace {

namespace fs = std::filesystem;

// A content folder with panoramics "A" and "B", each a scene of `objects` objects.
std::string MakeContent(int objects) {
    // The folder name is fixed, so later runs reuse the folder and overwrite the same files.
    fs::path root = fs::temp_directory_path() / "tovasi-panoramic-bench";
    fs::create_directories(root / "Resources/Settings");
    fs::create_directories(root / "Scenes");
    // The stream is a temporary, so the file is flushed and closed at the end of this statement.
    // The scene names in it must match the file names written below, BenchA and BenchB.
    std::ofstream(root / "Resources/Settings/PanoramicSetting.json")
        << R"({"$type": "Tovasi.PanoramicSetting", "Infos": [)"
        << R"({"Key": "A", "Scene": {"sceneName": "BenchA"}}, {"Key": "B", "Scene": {"sceneName": "BenchB"}}]})";
    for (const char* key : {"A", "B"}) {
        std::ofstream scene(root / "Scenes" / (std::string("Bench") + key + ".scene.json"));
        // The root object carries the scene component, whose Scene value is the key from the
        // settings file.
        scene << R"({"objects": [{"name": "Bench)" << key
              << R"(", "components": [{"type": "Tovasi.Panoramics.PanoramicScene", "Scene": ")" << key
              << R"("}], "children": [)";
        // The root counts as one of the objects, so it gets objects - 1 children. They lie on a
        // grid 50 wide: child 123 is at (23, 0, 2).
        for (int i = 0; i < objects - 1; ++i)
            scene << (i ? "," : "") << R"({"name": "Deco)" << i << R"(", "position": [)" << i % 50 << ", 0, " << i / 50
                  << "]}";
        scene << "]}]}";
    }
    return root.string();
}

// Each timed pass switches to the scene that is not showing and steps frames until the completion
// callback runs, so the result is the cost of the whole switch over all its frames.
void BM_AsyncSwitch2000Objects(benchmark::State& state) {
    Platform::Reset();
    Platform::Resources::SetContentRoot(MakeContent(2000));
    Tovasi::UpdateManager::I();
    // The panoramic view's camera, which each scene turns to its start orientation.
    auto* camObj = Platform::SceneObject::Create("PanoramicCamera");
    auto* viewCamera = camObj->AddComponent<Tovasi::ViewCamera>();
    viewCamera->Camera = camObj->AddComponent<Platform::Camera>();
    Platform::SceneObject::Create("Views")->AddComponent<Tovasi::ViewManager>()->PanoramicView().Bind(viewCamera,
                                                                                                      nullptr);
    auto* manager = Tovasi::Panoramics::PanoramicManager::I();
    bool done = false;
    // The first scene is loaded before timing starts, so every timed switch has an old scene to
    // replace.
    manager->SwitchPanoramic(
        false, "A", [&] { done = true; }, 0);
    while (!done) Platform::Engine::Step(1.0f / 60);
    const char* next = "B";
    for (auto _ : state) {
        // The flag must be cleared before the request, because the callback sets it and the loop
        // below waits on it.
        done = false;
        manager->SwitchPanoramic(
            false, next, [&] { done = true; }, 0);
        // The wait gives up after 100 frames, so a switch that never completes ends the benchmark
        // with an error and does not hang it.
        int frames = 0;
        while (!done && frames++ < 100) Platform::Engine::Step(1.0f / 60);
        if (!done) {
            state.SkipWithError("the switch did not complete");
            break;
        }
        // This extra frame is timed too, so unloading the old scene counts towards the switch that
        // caused it.
        Platform::Engine::Step(1.0f / 60);  // the old scene's unloading ends
        next = next[0] == 'A' ? "B" : "A";
    }
    Platform::Reset();
}

// Times building one tween from 200 actions, reading its duration and killing it. The list is
// filled once outside the timed loop, so filling it costs nothing in the result.
void BM_MemorySequenceBuild200(benchmark::State& state) {
    Platform::Reset();
    Tovasi::Panoramics::MemorySequence seq;
    seq.InputLock = true;
    for (int i = 0; i < 200; ++i) {
        Tovasi::Panoramics::MemoryAction a;
        // Four kinds of action take turns, 50 of each, so the build meets explicit time ranges,
        // start times, and actions that follow or join the one before.
        switch (i % 4) {
            case 0:
                a.ActionType = Tovasi::Panoramics::MemoryActionType::EmptyDuration;
                // A half-second range that starts later for each action: i = 8 gives 0.8 to 1.3.
                a.expTime.Value = {0.1f * i, 0.1f * i + 0.5f};
                break;
            case 1:
                a.ActionType = Tovasi::Panoramics::MemoryActionType::ActionEvent;
                a.PlayAt.Value = 0.05f * i;
                a.IsFollowPrev = true;
                break;
            case 2:
                a.ActionType = Tovasi::Panoramics::MemoryActionType::EmptyDuration;
                a.expTime.Value = {0, 1};
                a.IsJoinPrev = true;
                break;
            default:
                a.ActionType = Tovasi::Panoramics::MemoryActionType::PlaySFX;
                a.PlayAt.Value = 0.02f * i;
                break;
        }
        seq.Actions.push_back(a);
    }
    for (auto _ : state) {
        auto t = seq.GetTween();
        benchmark::DoNotOptimize(t->Duration());
        // Each pass kills its tween before the next is built, so they do not pile up over the
        // iterations.
        t->Kill();
    }
    Platform::Reset();
}

}  // namespace

BENCHMARK(BM_AsyncSwitch2000Objects)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MemorySequenceBuild200)->Unit(benchmark::kMicrosecond);
