#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace Platform {

class Object;
class Behaviour;
class SceneObject;
class AsyncOperation;

// Passes of one frame, in the order Engine::Step runs them.
enum class FramePhase {
    Clocks,
    Input,
    Start,
    Update,
    Routines,
    Tweens,
    LateUpdate,
    AsyncLoads,
    Render,
    EndOfFrame,
    Destroy,
    // After the frame has ended (Engine::InFrame is false): work gathered over the frame is
    // finished here, such as the save store's one write of the frame's changes.
    Finish,
};

// The frame loop.
class Engine {
public:
    // Runs one frame of `unscaledDelta` seconds.
    static void Step(float unscaledDelta);
    // Steps `frames` frames of equal length.
    static void StepFrames(int frames, float unscaledDelta);
    // Steps until `seconds` of unscaled time have passed, at `fps` frames per second.
    static void StepSeconds(double seconds, float fps = 60.0f);

    // Application quit: the quit hook of every behaviour, then every object is destroyed.
    static void Quit();
    static bool IsQuitting();
    static bool InFrame();

    // A facility's work in a pass (input, tweens, loads, rendering). Kept across resets.
    static void AddPhaseHook(FramePhase phase, std::function<void()> hook);

    // Core internals.
    static void RegisterBehaviour(Behaviour* b);
    static void QueueStart(Behaviour* b);
    static void QueueDestroy(Object* obj, float delaySeconds);
    static void AddSceneObject(std::unique_ptr<SceneObject> obj);
    static std::unique_ptr<SceneObject> ReleaseSceneObject(SceneObject* obj);
    static void ScheduleOperation(const std::shared_ptr<AsyncOperation>& op);
    static bool Resetting();
    static void ResetState();
    // Runs a hook, logging and swallowing an exception with the component's name. A template,
    // so the frame loop calls each hook directly.
    template <class F>
    static void Guard(const Object* context, const char* hook, F&& fn) {
        try {
            fn();
        } catch (const std::exception& ex) {
            ReportFailure(context, hook, ex.what());
        } catch (...) {
            ReportFailure(context, hook, nullptr);
        }
    }
    // Logs a failed hook; `what` null for a failure that is no std::exception.
    static void ReportFailure(const Object* context, const char* hook, const char* what);

private:
    // The frame's Update or LateUpdate calls, in creation order.
    static void RunBehaviourPass(bool late);
    static bool TakesFrameHooks(const Behaviour* b);
};

}  // namespace Platform
