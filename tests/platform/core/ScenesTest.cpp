/*
 * Checks how scenes load, activate and unload by driving SceneManager against scene files and then
 * stepping the engine. A single synchronous load made from a test body is complete when the call
 * returns, while additive loads, async loads and loads made from a hook create their objects only
 * once the engine advances. The tests of those therefore assert the state on both sides of a
 * Frame() or StepSeconds() call. Probe counters and the journal show which hooks ran, and Ref
 * handles show whether an object survived an unload.
 */
#include "platform/core/Find.h"
#include "platform/serial/Register.h"
#include "tests/platform/core/CoreTestSupport.h"

namespace CoreTests {
namespace {

using namespace Platform;

using ScenesTest = CoreTest;

// Loads Beta from its creation hook.
class LoaderProbe : public Platform::Behaviour {
public:
    // Static because the hook runs inside LoadScene, before a test could reach the instance to
    // configure it; set it before loading.
    static inline LoadSceneMode mode = LoadSceneMode::Additive;
    template <class V>
    void Reflect(V&) {}

protected:
    void Awake() override { SceneManager::LoadScene("Beta", mode); }
};
PLATFORM_REGISTER_COMPONENT(LoaderProbe)

TEST_F(ScenesTest, LoadsSceneFileWithComponentsAndReferences) {
    Scene* s = SceneManager::LoadScene("Alpha");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene(), s);
    EXPECT_EQ(s->Name(), "Alpha");
    ASSERT_EQ(s->RootCount(), 2);
    SceneObject* root = s->GetRootGameObjects()[0];
    auto* probe = root->GetComponent<Probe>();
    ASSERT_NE(probe, nullptr);
    EXPECT_EQ(probe->Value, 7);
    EXPECT_EQ(probe->Label, "root");
    EXPECT_FLOAT_EQ(root->GetTransform()->Position().z, 3);
    // Find yields the child's transform, so Owner() is needed to compare with the object that
    // Target refers to.
    SceneObject* child = root->GetTransform()->Find("Child")->Owner();
    EXPECT_EQ(probe->Target.Get(), child);
    SceneObject* side = s->GetRootGameObjects()[1];
    EXPECT_EQ(probe->Other.Get(), side->GetComponent<Probe>()) << "\"Path:Type\" names a component";
    // Hooks ran for the active ones only, with fields already read.
    EXPECT_EQ(probe->awakes, 1);
    EXPECT_FALSE(child->GetComponent<Probe>()->IsAwake());
    EXPECT_FALSE(side->GetComponent<Probe>()->Enabled());
    EXPECT_EQ(side->GetComponent<Probe>()->enables, 0);
    // The creation hook has run inside LoadScene, but the start hook waits for the first frame.
    Frame();
    EXPECT_EQ(probe->starts, 1);
}

TEST_F(ScenesTest, SingleLoadKeepsPersistentObjectsAndAdditiveAddsScenes) {
    SceneManager::LoadScene("Alpha");
    // Held through Ref because the load below destroys this probe; the handle then tests false
    // where a raw pointer would dangle.
    Ref<Probe> alphaProbe(SceneObject::Find("Root")->GetComponent<Probe>());
    SceneObject* keep = SceneObject::Create("Keeper");
    Ref<Probe> kept(keep->AddComponent<Probe>());
    // Must come before the single load: Keeper would otherwise be unloaded together with the scene
    // it was created in.
    SceneManager::DontDestroyOnLoad(keep);
    Scene* beta = SceneManager::LoadScene("Beta");
    EXPECT_FALSE(alphaProbe) << "a single load unloads the other scenes";
    EXPECT_TRUE(kept);
    EXPECT_EQ(kept->destroys, 0);
    EXPECT_EQ(keep->GetScene(), SceneManager::PersistentScene());
    // The persistent scene is left out of the count: Keeper still lives there, yet only Beta is
    // counted.
    EXPECT_EQ(SceneManager::SceneCount(), 1);
    EXPECT_EQ(SceneManager::GetActiveScene(), beta);

    Scene* alpha = SceneManager::LoadScene("Alpha", LoadSceneMode::Additive);
    Frame();  // an additive load creates its objects on the next frame
    EXPECT_EQ(SceneManager::SceneCount(), 2);
    EXPECT_EQ(SceneManager::GetActiveScene(), beta) << "an additive load keeps the active scene";
    EXPECT_EQ(SceneManager::GetSceneByName("Alpha"), alpha);
    // New objects go to the active scene.
    EXPECT_EQ(SceneObject::Create("New")->GetScene(), beta);

    // Finding by type across loaded scenes, the persistent one included.
    EXPECT_EQ(FindObjectsOfType<Probe>().size(), 4u);      // BetaRoot, Alpha Root and Side, Keeper
    EXPECT_EQ(FindObjectsOfType<Probe>(true).size(), 5u);  // and Alpha's inactive Child
    // Keeper is older than BetaRoot but is not the first result, so the search does not simply
    // follow creation order.
    EXPECT_EQ(FindObjectOfType<Probe>()->ObjectName(), "BetaRoot");

    Ref<SceneObject> betaRoot(SceneObject::Find("BetaRoot"));
    // Unloading the active scene takes effect within the call and passes the active role to Alpha,
    // the remaining loaded scene. The Scene object itself can still be asked for IsLoaded()
    // afterwards.
    EXPECT_TRUE(SceneManager::UnloadScene(beta));
    EXPECT_FALSE(betaRoot);
    EXPECT_FALSE(beta->IsLoaded());
    EXPECT_EQ(SceneManager::GetActiveScene(), alpha);
    EXPECT_FALSE(SceneManager::UnloadScene(SceneManager::PersistentScene()));
}

TEST_F(ScenesTest, AsyncLoadCompletesOnLaterFrameAndHoldsActivation) {
    auto op = SceneManager::LoadSceneAsync("Beta");
    ASSERT_NE(op, nullptr);
    // Set before any frame runs; a load that is not held would finish in the very next one, as the
    // second half of this test shows.
    op->allowSceneActivation = false;
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(SceneObject::Find("BetaRoot"), nullptr);
    // Several frames, so that the result shows a real hold and not just a one-frame delay.
    // Progress stops at 0.9 while activation is held, and only activation brings it to 1.
    Frame(3);
    EXPECT_FALSE(op->IsDone());
    EXPECT_FLOAT_EQ(op->Progress(), 0.9f);
    op->allowSceneActivation = true;
    Frame();
    EXPECT_TRUE(op->IsDone());
    EXPECT_FLOAT_EQ(op->Progress(), 1.0f);
    EXPECT_NE(SceneObject::Find("BetaRoot"), nullptr);
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Beta");

    // Without holding, done in the next frame, not before.
    auto add = SceneManager::LoadSceneAsync("Alpha", LoadSceneMode::Additive);
    int loaded = 0;
    // The comparison adds 1 for Alpha and 0 for another scene. The handler captures a local by
    // reference, so it must not fire after this test body ends.
    SceneManager::SceneLoaded.AddLambda([&](Scene* s, LoadSceneMode) { loaded += s->Name() == "Alpha"; });
    EXPECT_FALSE(add->IsDone());
    Frame();
    EXPECT_TRUE(add->IsDone());
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(SceneManager::SceneCount(), 2);
}

TEST_F(ScenesTest, SynchronousAdditiveLoadCreatesItsObjectsOnTheNextFrame) {
    int loaded = 0;
    SceneManager::SceneLoaded.AddLambda([&](Scene*, LoadSceneMode) { ++loaded; });
    Scene* alpha = SceneManager::LoadScene("Alpha", LoadSceneMode::Additive);
    ASSERT_NE(alpha, nullptr);
    // The returned scene is a valid handle before it is loaded: its objects, its loaded flag and
    // the SceneLoaded event all come with the next frame.
    EXPECT_FALSE(alpha->IsLoaded());
    EXPECT_EQ(SceneObject::Find("Root"), nullptr);
    EXPECT_EQ(loaded, 0);
    Frame();
    EXPECT_TRUE(alpha->IsLoaded());
    EXPECT_NE(SceneObject::Find("Root"), nullptr);
    EXPECT_EQ(SceneManager::GetSceneByName("Alpha"), alpha);
    EXPECT_EQ(loaded, 1);

    // Unloading by name over a frame.
    EXPECT_EQ(SceneManager::UnloadSceneAsync("Nowhere"), nullptr);
    // A known name gives an operation and leaves the scene loaded until the next frame; an unknown
    // name gives null instead.
    auto op = SceneManager::UnloadSceneAsync("Alpha");
    ASSERT_NE(op, nullptr);
    EXPECT_TRUE(alpha->IsLoaded());
    Frame();
    EXPECT_TRUE(op->IsDone());
    EXPECT_FALSE(alpha->IsLoaded());
    EXPECT_EQ(SceneObject::Find("Root"), nullptr);
}

// A scene whose first object loads another scene from its creation hook: the other scene wakes
// only after the whole outer scene has, on the next frame.
TEST_F(ScenesTest, LoadFromCreationHookWaitsForTheOuterScene) {
    for (LoadSceneMode mode : {LoadSceneMode::Additive, LoadSceneMode::Single}) {
        // Called by hand so the second mode starts afresh; the journal is compared as a whole, and
        // entries from the first pass would break the match.
        SetUp();
        LoaderProbe::mode = mode;
        ASSERT_NE(SceneManager::LoadScene("Nested"), nullptr);
        EXPECT_EQ(Journal(), (std::vector<std::string>{"Last:Awake", "Last:OnEnable"}));
        EXPECT_EQ(SceneObject::Find("BetaRoot"), nullptr);
        Frame();
        EXPECT_NE(SceneObject::Find("BetaRoot"), nullptr);
        // The outer scene's object stays when Beta is added, but is gone when Beta replaces the
        // outer scene.
        EXPECT_EQ(SceneObject::Find("Last") != nullptr, mode == LoadSceneMode::Additive);
    }
}

TEST_F(ScenesTest, AsyncProgressRisesOverTheLoadTime) {
    SceneManager::SetLoadTime(3);
    auto op = SceneManager::LoadSceneAsync("Beta");
    // Progress spreads 0.9 over the load time: 1.5 of 3 seconds gives 0.9 * 1.5 / 3 = 0.45.
    Platform::Engine::StepSeconds(1.5);
    EXPECT_NEAR(op->Progress(), 0.45f, 0.01f);
    EXPECT_FALSE(op->IsDone());
    EXPECT_EQ(SceneObject::Find("BetaRoot"), nullptr);
    // Now at 2.95 seconds, about 0.885, so still short of the end; the 0.1 step after it passes 3
    // and completes the load.
    Platform::Engine::StepSeconds(1.45);
    EXPECT_LT(op->Progress(), 0.9f);
    Platform::Engine::StepSeconds(0.1);
    EXPECT_TRUE(op->IsDone());
    EXPECT_NE(SceneObject::Find("BetaRoot"), nullptr);

    // Held: rises to 0.9 and stays there.
    auto held = SceneManager::LoadSceneAsync("Alpha", LoadSceneMode::Additive);
    held->allowSceneActivation = false;
    // Longer than the 3 seconds set above, so only the hold can keep this load unfinished.
    Platform::Engine::StepSeconds(4);
    EXPECT_FLOAT_EQ(held->Progress(), 0.9f);
    EXPECT_FALSE(held->IsDone());
}

TEST_F(ScenesTest, MissingOrBrokenSceneGivesErrorAndNull) {
    LogCapture log;
    // Alpha loads by its plain name in other tests, so the last entry is refused for being written
    // as a path.
    for (const char* name : {"Nowhere", "Broken", "../Scenes/Alpha"}) {
        SCOPED_TRACE(name);
        // The log is shared by the three names, so growth is measured from here to prove that this
        // name added a line.
        size_t before = log.lines.size();
        EXPECT_EQ(SceneManager::LoadScene(name), nullptr);
        EXPECT_EQ(SceneManager::LoadSceneAsync(name), nullptr);
        ASSERT_GT(log.lines.size(), before);
        EXPECT_NE(log.lines.back().second.find(name), std::string::npos);
        EXPECT_EQ(log.lines.back().first, LogLevel::Error);
    }
    // Values of the wrong kind are logged and defaulted; the rest loads.
    Scene* s = SceneManager::LoadScene("BadKinds");
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(s->RootCount(), 1);
    SceneObject* odd = s->GetRootGameObjects()[0];
    EXPECT_TRUE(odd->ActiveSelf());
    EXPECT_EQ(odd->Layer(), 0);
    auto* p = odd->GetComponent<Probe>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->Value, 0);
    EXPECT_EQ(p->Label, "kept");
    // An unknown component type is an error and a wrong field kind only a warning; neither stops
    // the scene, and Label is still read after Value fell back to 0.
    EXPECT_TRUE(log.Contains("NoSuchType", LogLevel::Error));
    EXPECT_TRUE(log.Contains("'Value'", LogLevel::Warning));
}

}  // namespace
}  // namespace CoreTests
