#include "platform/core/Engine.h"

#include <algorithm>
#include <array>
#include <unordered_map>

#include "platform/core/AsyncOperation.h"
#include "platform/core/Component.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/routines/Routine.h"

namespace Platform {

namespace {

struct DeferredDestroy {
    Ref<Object> obj;
    double due;
};

struct EngineState {
    std::unordered_map<SceneObject*, std::unique_ptr<SceneObject>> objects;
    std::vector<Ref<Behaviour>> behaviours;  // creation order
    std::vector<Ref<Behaviour>> pendingStart;
    std::vector<DeferredDestroy> deferred;
    std::vector<std::shared_ptr<AsyncOperation>> ops;
    int framesSinceCompact = 0;
    bool inFrame = false;
    bool quitting = false;
    bool resetting = false;
};

// Never destroyed: objects still alive when the process exits are not torn down in static
// destruction order, where their destructors could reach registries already gone.
EngineState& E() {
    static EngineState* s = new EngineState();
    return *s;
}

constexpr size_t PHASE_COUNT = static_cast<size_t>(FramePhase::Finish) + 1;

// Shared so that a hook running while another is added is never moved under itself.
using PhaseHookList = std::vector<std::shared_ptr<const std::function<void()>>>;

std::array<PhaseHookList, PHASE_COUNT>& Hooks() {
    static std::array<PhaseHookList, PHASE_COUNT> h;
    return h;
}

void RunHooks(FramePhase phase) {
    auto& list = Hooks()[static_cast<size_t>(phase)];
    // A hook may add another; it runs from the next frame.
    size_t count = list.size();
    for (size_t i = 0; i < count; ++i) {
        std::shared_ptr<const std::function<void()>> fn = list[i];
        Engine::Guard(nullptr, "frame pass", *fn);
    }
}

void RunStarts() {
    auto& e = E();
    // Starts queued while this pass runs (objects made in a Start) run in the same pass.
    for (size_t i = 0; i < e.pendingStart.size(); ++i) {
        Behaviour* b = e.pendingStart[i].Get();
        if (!b || b->HasStarted()) continue;
        // A disabled or inactive behaviour is queued again when it is enabled.
        if (!b->IsAwake() || !b->IsActiveAndEnabled()) continue;
        Engine::Guard(b, "Start", [b] { ComponentHooks::Start(b); });
    }
    for (auto& r : e.pendingStart)
        if (Behaviour* b = r.Get()) ComponentHooks::StartQueued(b) = false;
    e.pendingStart.clear();
}

}  // namespace

// Started, enabled and active in the hierarchy. A live behaviour has a live owner (an object's
// components die with it), so only the active flags up the tree are read.
bool Engine::TakesFrameHooks(const Behaviour* b) {
    if (!b->m_started || !b->m_enabled) return false;
    const SceneObject* o = b->m_owner;
    if (!o) return false;
    for (;;) {
        if (!o->m_activeSelf) return false;
        if (o->m_scene) return true;  // only roots name their scene
        const Transform* p = o->m_transform->Parent();
        if (!p) return true;
        o = p->Owner();
    }
}

void Engine::RunBehaviourPass(bool late) {
    auto& e = E();
    size_t n = e.behaviours.size();
    for (size_t i = 0; i < n; ++i) {
        Behaviour* b = e.behaviours[i].Get();
        if (!b || !TakesFrameHooks(b)) continue;
        if (late)
            Guard(b, "LateUpdate", [b] { ComponentHooks::LateUpdate(b); });
        else
            Guard(b, "Update", [b] { ComponentHooks::Update(b); });
    }
}

namespace {

void CompactBehaviours() {
    auto& v = E().behaviours;
    v.erase(std::remove_if(v.begin(), v.end(), [](const Ref<Behaviour>& r) { return !r; }), v.end());
}

void RunOperations() {
    auto& e = E();
    uint64_t frame = Time::FrameCount();
    // Completion callbacks may schedule more; those are appended and wait for a later frame.
    size_t count = e.ops.size();
    for (size_t i = 0; i < count && i < e.ops.size(); ++i) {
        std::shared_ptr<AsyncOperation> op = e.ops[i];
        if (op->IsDone() || op->StartFrame() >= frame) continue;
        bool done = false;
        Engine::Guard(nullptr, "async operation", [&] { done = op->Advance(); });
        if (done) Engine::Guard(nullptr, "async completion", [&] { op->Finish(); });
    }
    e.ops.erase(std::remove_if(e.ops.begin(), e.ops.end(), [](const auto& o) { return o->IsDone(); }), e.ops.end());
}

void RunDeferredDestroys() {
    auto& e = E();
    double now = Time::GameTime();
    std::vector<DeferredDestroy> keep;
    auto list = std::move(e.deferred);
    e.deferred.clear();
    for (auto& d : list) {
        if (d.due > now + 1e-7) {
            keep.push_back(std::move(d));
            continue;
        }
        if (Object* o = d.obj.Get()) Object::DestroyImmediate(o);
    }
    // Destroys requested by destruction hooks run in this pass too.
    for (auto& d : e.deferred) keep.push_back(std::move(d));
    e.deferred = std::move(keep);
}

}  // namespace

void Engine::ReportFailure(const Object* context, const char* hook, const char* what) {
    Log::Exception(std::string(hook) + ": " + (what ? what : "unknown exception"), context);
}

void Engine::Step(float unscaledDelta) {
    auto& e = E();
    if (e.quitting) return;
    e.inFrame = true;
    Time::Advance(unscaledDelta);
    RunHooks(FramePhase::Clocks);
    RunHooks(FramePhase::Input);
    RunStarts();
    RunHooks(FramePhase::Start);
    Engine::RunBehaviourPass(false);
    RunHooks(FramePhase::Update);
    Routines::RunFramePass();
    RunHooks(FramePhase::Routines);
    RunHooks(FramePhase::Tweens);
    Engine::RunBehaviourPass(true);
    RunHooks(FramePhase::LateUpdate);
    RunOperations();
    RunHooks(FramePhase::AsyncLoads);
    RunHooks(FramePhase::Render);
    Routines::RunEndOfFramePass();
    RunHooks(FramePhase::EndOfFrame);
    RunDeferredDestroys();
    RunHooks(FramePhase::Destroy);
    if (++e.framesSinceCompact >= 120) {
        CompactBehaviours();
        e.framesSinceCompact = 0;
    }
    e.inFrame = false;
    RunHooks(FramePhase::Finish);
}

void Engine::StepFrames(int frames, float unscaledDelta) {
    for (int i = 0; i < frames; ++i) Step(unscaledDelta);
}

void Engine::StepSeconds(double seconds, float fps) {
    if (fps <= 0) fps = 60;
    double end = Time::UnscaledTime() + seconds - 1e-9;
    float dt = 1.0f / fps;
    while (Time::UnscaledTime() < end && !E().quitting) Step(dt);
}

void Engine::Quit() {
    auto& e = E();
    if (e.quitting) return;
    // Behaviours that have come to life (templates and never-active objects are not told).
    size_t count = e.behaviours.size();
    for (size_t i = 0; i < count && i < e.behaviours.size(); ++i) {
        Behaviour* b = e.behaviours[i].Get();
        if (b && b->IsAwake() && b->Owner() && b->Owner()->ActiveInHierarchy())
            Guard(b, "OnApplicationQuit", [b] { ComponentHooks::Quit(b); });
    }
    e.quitting = true;
    for (Scene* s : SceneManager::LoadedScenes()) {
        auto roots = s->GetRootGameObjects();
        std::vector<Ref<SceneObject>> refs(roots.begin(), roots.end());
        for (auto& r : refs)
            if (SceneObject* o = r.Get()) Object::DestroyImmediate(o);
    }
    // Objects outside any scene (being built) go too.
    std::vector<Ref<SceneObject>> rest;
    for (auto& [p, o] : e.objects) rest.emplace_back(p);
    for (auto& r : rest)
        if (SceneObject* o = r.Get(); o && !o->Parent()) Object::DestroyImmediate(o);
}

bool Engine::IsQuitting() { return E().quitting; }
bool Engine::InFrame() { return E().inFrame; }

void Engine::AddPhaseHook(FramePhase phase, std::function<void()> hook) {
    if (hook)
        Hooks()[static_cast<size_t>(phase)].push_back(std::make_shared<const std::function<void()>>(std::move(hook)));
}

void Engine::RegisterBehaviour(Behaviour* b) { E().behaviours.emplace_back(b); }

void Engine::QueueStart(Behaviour* b) {
    if (!b || b->m_started || b->m_startQueued) return;
    b->m_startQueued = true;
    E().pendingStart.emplace_back(b);
}

void Engine::QueueDestroy(Object* obj, float delaySeconds) {
    E().deferred.push_back({Ref<Object>(obj), Time::GameTime() + std::max(0.0f, delaySeconds)});
}

void Engine::AddSceneObject(std::unique_ptr<SceneObject> obj) {
    SceneObject* raw = obj.get();
    E().objects[raw] = std::move(obj);
}

std::unique_ptr<SceneObject> Engine::ReleaseSceneObject(SceneObject* obj) {
    if (!obj) return nullptr;
    auto& objs = E().objects;
    auto it = objs.find(obj);
    if (it == objs.end()) return nullptr;
    auto out = std::move(it->second);
    objs.erase(it);
    return out;
}

void Engine::ScheduleOperation(const std::shared_ptr<AsyncOperation>& op) {
    if (!op || op->IsDone()) return;
    op->SetStartFrame(Time::FrameCount());
    E().ops.push_back(op);
}

bool Engine::Resetting() { return E().resetting; }

void Engine::ResetState() {
    auto& e = E();
    e.resetting = true;
    Routines::ResetAll();
    auto objects = std::move(e.objects);
    e.objects.clear();
    objects.clear();
    e.behaviours.clear();
    e.pendingStart.clear();
    e.deferred.clear();
    e.ops.clear();
    e.framesSinceCompact = 0;
    e.inFrame = false;
    e.quitting = false;
    SceneManager::ResetScenes();
    Time::ResetClocks();
    e.resetting = false;
}

}  // namespace Platform
