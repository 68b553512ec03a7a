/*
 * Pins down when behaviour hooks run: on creation, activation, disabling, copying, destruction,
 * quitting and reset, and where they fall among the passes of a frame. Probes write to the Journal
 * and the tests compare it line by line, clearing it between stages so that each expectation
 * covers one stage. Creation and activation hooks run inside the call that causes them, while
 * Start, Update and LateUpdate need a stepped frame. A plain destroy also waits for the frame's
 * last pass.
 */
#include <algorithm>

#include "platform/core/AsyncOperation.h"
#include "tests/platform/core/CoreTestSupport.h"

namespace CoreTests {
namespace {

using namespace Platform;
using Lines = std::vector<std::string>;

using LifecycleTest = CoreTest;

TEST_F(LifecycleTest, HookOrderOverALife) {
    Probe* p = MakeProbe("A");
    EXPECT_EQ(Journal(), (Lines{"A:Awake", "A:OnEnable"})) << "creation hooks run inside AddComponent";
    Frame(2);
    EXPECT_EQ(Journal(),
              (Lines{"A:Awake", "A:OnEnable", "A:Start", "A:Update", "A:LateUpdate", "A:Update", "A:LateUpdate"}));
    Journal().clear();
    p->SetEnabled(false);
    // This frame adds nothing to the journal, since a disabled behaviour gets neither Update nor
    // LateUpdate.
    Frame();
    p->SetEnabled(true);
    Frame();
    EXPECT_EQ(Journal(), (Lines{"A:OnDisable", "A:OnEnable", "A:Update", "A:LateUpdate"})) << "Start runs once";
    Journal().clear();
    p->Owner()->SetActive(false);
    p->Owner()->SetActive(true);
    // The destroy is deferred, so the object still gets Update and LateUpdate in the coming frame
    // before OnDisable and OnDestroy.
    Object::Destroy(p->Owner());
    Frame();
    EXPECT_EQ(Journal(),
              (Lines{"A:OnDisable", "A:OnEnable", "A:Update", "A:LateUpdate", "A:OnDisable", "A:OnDestroy"}));
}

TEST_F(LifecycleTest, InactiveObjectWakesAtFirstActivation) {
    SceneObject* parent = SceneObject::Create("Parent");
    parent->SetActive(false);
    SceneObject* o = SceneObject::Create("B");
    // B is active by its own flag but sits under an inactive parent, which is enough to hold back
    // Awake when the probe is added.
    o->GetTransform()->SetParent(parent->GetTransform());
    Probe* p = o->AddComponent<Probe>();
    Frame();
    EXPECT_TRUE(Journal().empty());
    EXPECT_FALSE(p->IsAwake());
    // Activating the parent wakes the child's components inside this call; Start still waits for
    // the next frame.
    parent->SetActive(true);
    EXPECT_EQ(Journal(), (Lines{"B:Awake", "B:OnEnable"}));
    Frame();
    EXPECT_EQ(p->starts, 1);
    // A behaviour disabled before its first frame starts when it is enabled.
    Probe* q = MakeProbe("C");
    // C has already had Awake and OnEnable at this point; just its Start is outstanding, and it
    // stays so for as long as C is disabled.
    q->SetEnabled(false);
    Frame(2);
    EXPECT_EQ(q->starts, 0);
    q->SetEnabled(true);
    Frame();
    EXPECT_EQ(q->starts, 1);
    // Start and the first Update fall in the same frame.
    EXPECT_EQ(q->updates, 1);
    // A component never awake gets no destruction hook.
    parent->SetActive(false);
    // The parent is inactive again, so this component never gets Awake, and without Awake there is
    // no OnDestroy to balance it.
    Probe* r = o->AddComponent<Probe>();
    Object::DestroyImmediate(r);
    EXPECT_EQ(std::count(Journal().begin(), Journal().end(), "B:OnDestroy"), 0);
}

// Every pass of a frame, in the order Engine::Step runs them.
class OrderOperation : public AsyncOperation {
public:
    // Done at the first advance, so the completion handler runs in the loading pass of the first
    // frame.
    bool Advance() override { return true; }
};

// The phase hooks stay registered once added, so this flag keeps them from writing into the
// journals of other tests.
bool g_recordPhases = false;

void HookPhases() {
    // Guards against adding the hooks twice in one process, which would double each phase line.
    static bool added = false;
    if (added) return;
    added = true;
    for (auto [phase, name] : {std::pair{FramePhase::Clocks, "clocks"}, std::pair{FramePhase::Input, "input"},
                               std::pair{FramePhase::Tweens, "tweens"}, std::pair{FramePhase::AsyncLoads, "loads"},
                               std::pair{FramePhase::Render, "render"}, std::pair{FramePhase::EndOfFrame, "end"},
                               std::pair{FramePhase::Destroy, "destroyed"}}) {
        std::string n = name;
        // The frame number is read when the hook runs, not when it is added.
        Engine::AddPhaseHook(phase, [n] {
            if (g_recordPhases) Journal().push_back(n + "@" + std::to_string(Time::FrameCount()));
        });
    }
}

// Destroys its owner during LateUpdate, so the same frame's destroy pass has an object to take
// away after rendering.
class LateDestroyer : public Probe {
protected:
    void LateUpdate() override {
        Probe::LateUpdate();
        Object::Destroy(Owner());
    }
};

TEST_F(LifecycleTest, FrameRunsPassesInOrder) {
    HookPhases();
    auto* b = SceneObject::Create("F")->AddComponent<LateDestroyer>();
    // The lambda captures nothing, so it does no harm that the closure is gone when the routine
    // resumes. The routine runs to its first wait here, before the journal is cleared.
    b->StartRoutine([]() -> Routine {
        co_await NextFrame{};
        Journal().push_back("routine");
        co_await WaitForEndOfFrame{};
        Journal().push_back("end-of-frame routine");
    }());
    // A delay of 0 does not call at once: the call comes in the next frame, after the routines
    // that waited for it.
    b->Invoke([] { Journal().push_back("invoke"); }, 0);
    auto op = std::make_shared<OrderOperation>();
    op->OnCompleted([](AsyncOperation&) { Journal().push_back("load done"); });
    AsyncOperation::Schedule(op);
    Journal().clear();
    g_recordPhases = true;
    Frame();
    g_recordPhases = false;
    EXPECT_EQ(Journal(), (Lines{"clocks@1", "input@1", "F:Start", "F:Update", "routine", "invoke", "tweens@1",
                                "F:LateUpdate", "load done", "loads@1", "render@1", "end-of-frame routine", "end@1",
                                "F:OnDisable", "F:OnDestroy", "destroyed@1"}));
}

TEST_F(LifecycleTest, HookExceptionIsLoggedAndLoopGoesOn) {
    LogCapture log;
    Probe* bad = MakeProbe("Bad");
    Probe* good = MakeProbe("Good");
    bad->throwIn = "Update";
    Frame(2);
    EXPECT_EQ(good->updates, 2);
    // The exception from Update costs the probe neither its LateUpdate nor its Update in the next
    // frame.
    EXPECT_EQ(bad->lates, 2);
    EXPECT_EQ(log.Count("failed in Update", LogLevel::Exception), 2);
    EXPECT_TRUE(log.Contains("Bad (Probe)", LogLevel::Exception)) << "logged with the component's name";

    // A failing creation hook reaches the caller of AddComponent.
    struct Failing : Probe {
        // Set in the constructor because Awake runs inside AddComponent, before a caller could set
        // the field.
        Failing() { throwIn = "Awake"; }
    };
    SceneObject* o = SceneObject::Create("F");
    EXPECT_THROW(o->AddComponent<Failing>(), std::runtime_error);
    // One during activation is logged instead.
    o->SetActive(false);
    // The object is inactive, so Awake does not run yet and this call does not throw; the failure
    // comes in SetActive below.
    o->AddComponent<Failing>();
    o->SetActive(true);
    EXPECT_TRUE(log.Contains("failed in Awake", LogLevel::Exception));
    Frame();
}

TEST_F(LifecycleTest, InstantiateCopiesTreeAndRemapsReferences) {
    Probe* outside = MakeProbe("Outside");
    Probe* root = MakeProbe("Root");
    SceneObject* childObj = SceneObject::Create("Child");
    childObj->GetTransform()->SetParent(root->GetTransform());
    childObj->GetTransform()->SetLocalPosition({0, 2, 0});
    Probe* child = childObj->AddComponent<Probe>();
    root->Value = 42;
    root->Label = "label";
    root->Target = childObj;
    root->Other = child;
    child->Other = outside;
    // Disabled after its creation hooks ran, so the copy has to carry over the disabled state.
    child->SetEnabled(false);
    root->GetTransform()->SetPosition({3, 0, 0});
    Frame();
    Journal().clear();

    // Given a component, Instantiate copies the whole object with its children and returns the
    // matching component of the copy.
    Probe* copy = SceneObject::Instantiate(root);
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, root);
    SceneObject* copyObj = copy->Owner();
    EXPECT_EQ(copyObj->Name(), "Root(Clone)");
    EXPECT_EQ(copy->Value, 42);
    EXPECT_EQ(copy->Label, "label");
    ASSERT_EQ(copyObj->GetTransform()->ChildCount(), 1);
    SceneObject* copyChild = copyObj->GetTransform()->GetChild(0)->Owner();
    EXPECT_EQ(copyChild->Name(), "Child");
    EXPECT_EQ(copy->Target.Get(), copyChild) << "references inside the tree point at the copies";
    EXPECT_EQ(copy->Other.Get(), copyChild->GetComponent<Probe>());
    EXPECT_EQ(copyChild->GetComponent<Probe>()->Other.Get(), outside) << "references outside stay";
    EXPECT_FALSE(copyChild->GetComponent<Probe>()->Enabled());
    EXPECT_FLOAT_EQ(copyChild->GetTransform()->Position().y, 2);
    EXPECT_FLOAT_EQ(copyObj->GetTransform()->Position().x, 3);
    // The child's copy is awake but disabled, so it has no OnEnable line. These hooks ran inside
    // Instantiate, as no frame has been stepped since.
    EXPECT_EQ(Journal(), (Lines{"Root(Clone):Awake", "Root(Clone):OnEnable", "Child:Awake"}))
        << "creation hooks once, enable only where enabled";
    Frame();
    EXPECT_EQ(copy->starts, 1);
    EXPECT_EQ(root->starts, 1);

    // Under a parent, keeping local placement; an inactive original gives an inactive, unwoken copy.
    root->Owner()->SetActive(false);
    Journal().clear();
    // The false asks for the local placement to be kept under the new parent. The active flag is
    // copied too, so no creation hook runs although the parent is active.
    SceneObject* second = SceneObject::Instantiate(root->Owner(), outside->GetTransform(), false);
    EXPECT_EQ(second->Parent(), outside->Owner());
    EXPECT_FALSE(second->ActiveSelf());
    EXPECT_TRUE(Journal().empty());
}

TEST_F(LifecycleTest, QuitTellsLiveBehavioursThenDestroysAll) {
    Probe* a = MakeProbe("A");
    Ref<Probe> ref(a);
    Frame();
    Journal().clear();
    // Quit destroys at once and needs no further frame; the handle is already empty on return.
    Engine::Quit();
    EXPECT_EQ(Journal(), (Lines{"A:OnApplicationQuit", "A:OnDisable", "A:OnDestroy"}));
    EXPECT_FALSE(ref);
    EXPECT_TRUE(Engine::IsQuitting());
}

TEST_F(LifecycleTest, ResetRestoresFreshRunWithoutHooks) {
    static int resets = 0;
    static bool registered = false;
    // The callback is registered once per process, as a second registration would count each reset
    // twice.
    if (!registered) {
        registered = true;
        RegisterReset([] { ++resets; });
    }
    Probe* a = MakeProbe("A");
    Ref<Probe> ref(a);
    SceneManager::DontDestroyOnLoad(SceneObject::Create("Keep"));
    Time::SetTimeScale(0.5f);
    Frame(3);
    // Compared as a difference, because the resets around other tests or a repeated run raise the
    // same counter.
    int before = resets;
    Journal().clear();
    Platform::Reset();
    EXPECT_EQ(resets, before + 1);
    EXPECT_FALSE(ref);
    EXPECT_TRUE(Journal().empty()) << "no hooks during a reset";
    EXPECT_EQ(Time::FrameCount(), 0u);
    EXPECT_EQ(Time::GameTime(), 0);
    EXPECT_EQ(Time::TimeScale(), 1);
    EXPECT_EQ(SceneObject::Find("Keep"), nullptr);
    // A reset leaves one empty active scene, and objects marked to survive scene loads are gone as
    // well.
    EXPECT_EQ(SceneManager::SceneCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene()->RootCount(), 0);
}

}  // namespace
}  // namespace CoreTests
