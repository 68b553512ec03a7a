// Costs of the input layer: one frame of the input manager with ten moving fingers, and one
// scene raycast over 200 colliders. Counters once warm: "allocs_per_op", allocations per whole
// frame or per ray; "input_allocs_per_op", allocations from the frame's clocks to the end of its
// late-frame pass (input, gestures, events, camera forwarding), which is meant to be zero.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "AllocationCounter.h"
#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Screen.h"
#include "platform/input/Input.h"
#include "platform/physics/Physics.h"
#include "platform/render/Camera.h"
#include "platform/resources/Resources.h"
#include "services/input/CameraInput.h"
#include "services/input/InputManager.h"
#include "services/input/MotionHandler.h"
#include "services/input/TouchHandler.h"
#include "storydata/events/UpdateManager.h"

namespace {
// Switch and totals shared by the benchmark and the phase hooks it registers. The hooks do nothing
// while the switch is off, which keeps set-up and warm-up frames out of the totals.
bool g_measureInput = false;
long g_inputStart = 0;
long g_inputAllocs = 0;
}  // namespace

namespace {

using namespace Platform;
using namespace Tovasi::Inputs;

// The look-around camera's side of the gestures, doing nothing with them.
struct SinkCamera : ICameraInput {
    Camera* camera = nullptr;
    // Adding every gesture value here gives the calls a visible result, which the benchmark hands
    // to DoNotOptimize at the end.
    float sum = 0;
    Camera* MainCamera() override { return camera; }
    void DragInput(Vector3 d) override { sum += d.x; }
    void GyroInput(Vector3 d) override { sum += d.y; }
    void ZoomCamera(float f) override { sum += f; }
};

void BM_InputFrameTenFingers(benchmark::State& state) {
    Reset();
    Resources::SetContentRoot(std::string(TOVASI_SOURCE_DIR) + "/content/demo");
    Screen::SetResolution(800, 600);
    Tovasi::UpdateManager::I();
    SinkCamera sink;
    auto* camObj = SceneObject::Create("Cam");
    camObj->SetTag("MainCamera");
    sink.camera = camObj->AddComponent<Camera>();
    camObj->AddComponent<PhysicsRaycaster>();
    // The installed function holds a reference to the local sink, so it must be replaced before
    // this function returns. The empty Install at the end does that.
    ICameraInput::Install([&sink]() -> ICameraInput* { return &sink; });
    auto* root = SceneObject::Create("Input");
    auto* im = root->AddComponent<InputManager>();
    auto* fx = SceneObject::Create("ClickFX")->AddComponent<InputFX>();
    im->m_fxIngameClick.Base = fx;
    im->m_fxOutgameClick.Base = fx;
    auto* touch = SceneObject::Create("Touch");
    touch->GetTransform()->SetParent(root->GetTransform(), false);
    touch->AddComponent<TapBehaviour>();
    touch->AddComponent<DragBehaviour>();
    touch->AddComponent<ZoomBehaviour>();
    touch->AddComponent<TouchHandler>();
    auto* motion = SceneObject::Create("Motion");
    motion->GetTransform()->SetParent(root->GetTransform(), false);
    motion->AddComponent<RotateBehaviour>();
    motion->AddComponent<MotionHandler>();
    im->Init(true);
    im->SetInputFXMode(InputFXMode::Ingame);
    Input::SetGyroRotationRate({0.01f, 0.02f, 0});

    constexpr int FINGERS = 10;
    // The fingers start 50 pixels apart on one row, from x = 100 for finger 0 to x = 550 for
    // finger 9.
    for (int f = 0; f < FINGERS; ++f) Input::BeginTouch(f, {100.0f + 50 * f, 300});
    Engine::Step(0.016f);
    int frame = 0;
    // Moves every finger on each frame, spreading them away from the middle and drifting them
    // vertically. On frame 10, finger 0 is at x = 100 - 45 = 55 and finger 9 at x = 550 + 45 =
    // 595, both at y = 310. The offsets wrap after 40 frames across and 25 frames vertically.
    auto moveAll = [&] {
        ++frame;
        for (int f = 0; f < FINGERS; ++f)
            Input::MoveTouch(f, {100.0f + 50 * f + (frame % 40) * (f - 4.5f), 300.0f + (frame % 25)});
    };
    for (int i = 0; i < 10; ++i) {  // warm up every list to its working size
        moveAll();
        Engine::Step(0.016f);
    }
    // The benchmark library may call this function several times while it settles the iteration
    // count. The static initialiser registers the hooks on the first call only, because a second
    // pair would count every allocation twice.
    static const bool s_hooks = [] {
        Engine::AddPhaseHook(FramePhase::Clocks, [] {
            if (g_measureInput) g_inputStart = BenchSupport::Allocations();
        });
        // Adds what was allocated since the Clocks hook of the same frame. Allocations made by
        // moveAll come before that hook, so they appear only in the whole-frame count.
        Engine::AddPhaseHook(FramePhase::AsyncLoads, [] {
            if (g_measureInput) g_inputAllocs += BenchSupport::Allocations() - g_inputStart;
        });
        return true;
    }();
    (void)s_hooks;
    // The total is global and would otherwise carry over from an earlier call of this function.
    g_inputAllocs = 0;
    g_measureInput = true;
    long before = BenchSupport::Allocations();
    for (auto _ : state) {
        moveAll();
        Engine::Step(0.016f);
    }
    long allocs = BenchSupport::Allocations() - before;
    g_measureInput = false;
    // Both counters are averages per frame, so 3 allocations over 1000 frames show as 0.003 and
    // not as zero.
    double n = static_cast<double>(state.iterations());
    state.counters["allocs_per_op"] = benchmark::Counter(static_cast<double>(allocs) / n);
    state.counters["input_allocs_per_op"] = benchmark::Counter(static_cast<double>(g_inputAllocs) / n);
    benchmark::DoNotOptimize(sink.sum);
    ICameraInput::Install({});
}
BENCHMARK(BM_InputFrameTenFingers);

void BM_RaycastTwoHundredColliders(benchmark::State& state) {
    Reset();
    // A 20 x 10 wall of boxes and spheres in front of the ray, each a little deeper than the last.
    for (int i = 0; i < 200; ++i) {
        auto* o = SceneObject::Create("C" + std::to_string(i));
        // The integer division picks the row and the remainder the column. Collider 47 is in
        // column 7 of row 2, so x and y are both -2.5 and it stands at (-3.75, -3.75, 10.47).
        float x = static_cast<float>(i % 20) - 9.5f, y = static_cast<float>(i / 20) - 4.5f;
        o->GetTransform()->SetPosition({x * 1.5f, y * 1.5f, 10.0f + 0.01f * static_cast<float>(i)});
        if (i % 2) {
            o->AddComponent<BoxCollider>();
        } else {
            o->AddComponent<SphereCollider>();
        }
    }
    // The ray runs almost straight along z and passes close to the centre of collider 110, a
    // sphere at (0.75, 0.75, 11.1).
    Ray ray({0.7f, 0.8f, 0}, {0.001f, 0.001f, 1});
    RaycastHit hit;
    // One cast before the count starts keeps any allocation made only by the first cast out of the
    // result.
    Physics::Raycast(ray, hit);
    long before = BenchSupport::Allocations();
    int hits = 0;
    for (auto _ : state) {
        hits += Physics::Raycast(ray, hit) ? 1 : 0;
        benchmark::DoNotOptimize(hit);
    }
    long allocs = BenchSupport::Allocations() - before;
    state.counters["allocs_per_op"] =
        benchmark::Counter(static_cast<double>(allocs) / static_cast<double>(state.iterations()));
    // A ray that misses could cost far less than one that hits, so a run without a single hit is
    // reported as an error and not as a time.
    if (hits == 0) state.SkipWithError("the ray hit nothing");
}
BENCHMARK(BM_RaycastTwoHundredColliders);

}  // namespace
