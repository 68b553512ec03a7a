/*
 * Exercises the lifetime rules of the singleton bases: when I() creates, finds or loads an
 * instance, which of several is held, and what it returns after destruction, a scene load or a
 * quit. The small probe types supply names, defaults and hooks whose effects can be observed. Each
 * test starts from a platform reset, drives the engine through calls such as Step, LoadScene and
 * Quit, and then compares I() with the live objects and the captured log lines. Statics on the
 * probes outlive a single test, so the fixture puts them back by hand.
 */
#include <stdexcept>
#include <thread>

#include "CoreTestSupport.h"
#include "framework/core/AssetSingleton.h"
#include "framework/core/SceneSingleton.h"
#include "framework/core/Singleton.h"
#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "platform/core/Scene.h"

namespace {

using Platform::LogLevel;
using Platform::SceneManager;
using Platform::SceneObject;

class ProbeManager : public Orvane::SceneSingleton<ProbeManager> {
public:
    // The log notes quote this full name, while the object that I() creates carries only the short
    // name ProbeManager.
    static constexpr const char* TYPE_FULL_NAME = "Tovasi.Tests.ProbeManager";
    static inline int awakeCount = 0;

protected:
    void Awake() override {
        SceneSingleton::Awake();
        ++awakeCount;
    }
};

class LocalManager : public Orvane::SingleSceneSingleton<LocalManager> {};

// Used by one test only: its accessor is never read before the run quits.
class UnreadLocalManager : public Orvane::SingleSceneSingleton<UnreadLocalManager> {};

class FailingManager : public Orvane::SceneSingleton<FailingManager> {
public:
    static inline bool fail = true;

protected:
    // The throw comes after the base hook has run, so the failure strikes an object that already
    // exists and is partly set up.
    void Awake() override {
        SceneSingleton::Awake();
        if (fail) throw std::runtime_error("set-up failed");
    }
};

class Registry : public Orvane::Singleton<Registry> {
    // The constructor is private, so the base template can build the instance only through this
    // friendship.
    friend class Orvane::Singleton<Registry>;
    Registry() = default;

public:
    int value = 7;
};

class ProbeSettings : public Orvane::AssetSingleton<ProbeSettings> {
public:
    std::string AssetPath() const override { return "Config/ProbeSettings"; }
    // These defaults differ from the fixture asset's 1080 and "fixture", which lets the test tell
    // a loaded object from a default one.
    int Width = 640;
    std::string Label = "default";
    // Pairs each key with its member so that a visitor can fill it. A field left out here would
    // keep its class default.
    template <class V>
    void Reflect(V& v) {
        v("Width", Width);
        v("Label", Label);
    }
};

class MissingSettings : public Orvane::AssetSingleton<MissingSettings> {
public:
    std::string AssetPath() const override { return "Config/NoSuchAsset"; }
    int Width = 640;
};

class LoggerProbeSettings : public Orvane::OrvaneAssetSingleton<LoggerProbeSettings> {
public:
    int Level = 1;
    template <class V>
    void Reflect(V& v) {
        v("Level", Level);
    }
};

class EditorProbe : public Orvane::EditorAssetSingleton<EditorProbe> {};

class SingletonTest : public CoreTest::Fixture {
protected:
    void SetUp() override {
        Fixture::SetUp();
        ProbeManager::awakeCount = 0;
        FailingManager::fail = true;
    }
    // Counts components by searching for them instead of asking the accessor, so duplicates and
    // unwanted creations show up.
    static int ProbeCount() { return static_cast<int>(Platform::FindObjectsOfType<ProbeManager>(true).size()); }
};

TEST_F(SingletonTest, FirstAccessCreatesOneNamedInstanceThatSurvivesSceneLoads) {
    ProbeManager* first = ProbeManager::I();
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->ObjectName(), "(singleton) ProbeManager");
    EXPECT_EQ(ProbeManager::I(), first);
    EXPECT_EQ(ProbeCount(), 1);
    // The repeated I() calls above must not have run the hook a second time.
    EXPECT_EQ(ProbeManager::awakeCount, 1);
    EXPECT_TRUE(ProbeManager::HasCreated());

    ASSERT_NE(SceneManager::LoadScene("Next"), nullptr);
    EXPECT_EQ(ProbeManager::I(), first);
    EXPECT_EQ(first->Owner()->GetScene(), SceneManager::PersistentScene());
}

TEST_F(SingletonTest, InstancePlacedBeforeAnyAccessIsHeldAndDuplicatesStayInTheirScene) {
    ProbeManager* placed = SceneObject::Create("Placed")->AddComponent<ProbeManager>();
    EXPECT_EQ(ProbeManager::I(), placed);
    // The object was created in the active scene, so becoming the held instance has moved it.
    EXPECT_EQ(placed->Owner()->GetScene(), SceneManager::PersistentScene());

    ProbeManager* duplicate = SceneObject::Create("Duplicate")->AddComponent<ProbeManager>();
    EXPECT_EQ(ProbeManager::I(), placed);
    // A later instance is neither destroyed nor moved; it is only passed over by I().
    EXPECT_EQ(duplicate->Owner()->GetScene(), SceneManager::GetActiveScene());
    EXPECT_EQ(ProbeCount(), 2);
}

TEST_F(SingletonTest, TwoInstancesWokenTogetherYieldTheFirstAndCreateNothing) {
    // Both sit under an inactive parent, so neither hook has read I() when the parent wakes.
    SceneObject* parent = SceneObject::Create("Parent");
    parent->SetActive(false);
    SceneObject* a = SceneObject::Create("A");
    SceneObject* b = SceneObject::Create("B");
    a->GetTransform()->SetParent(parent->GetTransform());
    b->GetTransform()->SetParent(parent->GetTransform());
    a->AddComponent<ProbeManager>();
    b->AddComponent<ProbeManager>();
    // Switched on before the wake, so that a note is captured whether the wake or the later access
    // writes it.
    ProbeManager::IS_DEBUG_LOG = true;
    parent->SetActive(true);
    ProbeManager* held = ProbeManager::I();
    ASSERT_NE(held, nullptr);
    // A was parented before B, and the first of the two is the one held.
    EXPECT_EQ(held->Owner(), a);
    EXPECT_EQ(ProbeCount(), 2);
    EXPECT_EQ(Count(LogLevel::Info,
                    "[Singleton] Something went really wrong  - there should never be more than 1 singleton! "
                    "Reopenning the scene might fix it."),
              1);
}

TEST_F(SingletonTest, DestroyingADuplicateKeepsTheHeldInstanceReachable) {
    ProbeManager* held = ProbeManager::I();
    ProbeManager* duplicate = SceneObject::Create("Duplicate")->AddComponent<ProbeManager>();
    Platform::Object::Destroy(duplicate->Owner());
    // Destruction gets one engine step to take effect before the result is read.
    Platform::Engine::Step(0.016f);
    EXPECT_EQ(ProbeManager::I(), held);
    EXPECT_EQ(ProbeCount(), 1);
}

TEST_F(SingletonTest, AfterTheHeldInstanceIsDestroyedAccessYieldsNullForTheRestOfTheRun) {
    ProbeManager::IS_DEBUG_LOG = true;
    Platform::Object::Destroy(ProbeManager::I()->Owner());
    Platform::Engine::Step(0.016f);
    EXPECT_EQ(ProbeManager::I(), nullptr);
    ASSERT_NE(SceneManager::LoadScene("Next"), nullptr);
    EXPECT_EQ(ProbeManager::I(), nullptr);
    EXPECT_EQ(ProbeCount(), 0);
    // Two notes, one for each null read: the one before the scene load and the one after it.
    EXPECT_EQ(Count(LogLevel::Info,
                    "[Singleton] Instance 'Tovasi.Tests.ProbeManager' already destroyed on application quit. "
                    "Won't create again - returning null."),
              2);
}

TEST_F(SingletonTest, QuittingClosesTheAccessorAndResetReopensIt) {
    ProbeManager::I();
    Platform::Engine::Quit();
    EXPECT_EQ(ProbeManager::I(), nullptr);
    Platform::Reset();
    EXPECT_NE(ProbeManager::I(), nullptr);
}

TEST_F(SingletonTest, NotesGoToTheLogOnlyWhenAskedFor) {
    ProbeManager::I();
    EXPECT_TRUE(lines.empty());

    // The log capture is expected to survive this reset, since the counts below still rely on it.
    // The debug flag is set anew after each reset.
    Platform::Reset();
    ProbeManager::IS_DEBUG_LOG = true;
    ProbeManager::I();
    EXPECT_EQ(Count(LogLevel::Info,
                    "[Singleton] An instance of Tovasi.Tests.ProbeManager is needed in the scene, so "
                    "'(singleton) ProbeManager (SceneObject)' was created"),
              1);
    // Emptied so that the next check sees only what the second access writes.
    lines.clear();
    ProbeManager::I();
    EXPECT_TRUE(lines.empty());  // held: no search, no note

    Platform::Reset();
    ProbeManager::IS_DEBUG_LOG = true;
    SceneObject* placed = SceneObject::Create("Placed");
    placed->SetActive(false);
    placed->AddComponent<ProbeManager>();
    placed->SetActive(true);
    // This part never calls I() itself, so the note has to come from adding or waking the
    // component.
    EXPECT_EQ(Count(LogLevel::Info, "[Singleton] Using instance already created: Placed"), 1);
}

TEST_F(SingletonTest, SingleSceneInstanceStaysWithItsScene) {
    LocalManager* local = LocalManager::I();
    ASSERT_NE(local, nullptr);
    EXPECT_EQ(local->Owner()->GetScene(), SceneManager::GetActiveScene());
    ASSERT_NE(SceneManager::LoadScene("Next"), nullptr);
    // The instance went away with its scene, and the accessor yields null instead of creating a
    // replacement in the new one.
    EXPECT_EQ(LocalManager::I(), nullptr);
}

TEST_F(SingletonTest, QuitBeforeAnyAccessIsUndoneByReset) {
    SceneObject::Create("Local")->AddComponent<UnreadLocalManager>();
    // The quit reaches a type whose accessor has not been read yet; the reset must reopen that one
    // too.
    Platform::Engine::Quit();
    Platform::Reset();
    EXPECT_NE(UnreadLocalManager::I(), nullptr);
}

TEST_F(SingletonTest, FailingCreationHookReachesTheCallerAndReleasesTheLock) {
    EXPECT_THROW(FailingManager::I(), std::runtime_error);
    FailingManager::fail = false;
    // The half-built object stays and is found; another thread can take the lock.
    FailingManager* found = nullptr;
    // A lock that was left held might still admit its own thread, so only a second thread proves
    // the release. If it were still held, join() would not return.
    std::thread other([&] { found = FailingManager::I(); });
    other.join();
    EXPECT_NE(found, nullptr);
}

TEST_F(SingletonTest, PlainSingletonWithPrivateConstructorIsCreatedOnceAndDroppedByReset) {
    Registry* r = Registry::I();
    ASSERT_NE(r, nullptr);
    r->value = 9;
    EXPECT_EQ(Registry::I(), r);
    Platform::Reset();
    // Compares the value and not the pointer, because a new object may land at the old address.
    // The 9 written above would show if the old object had survived.
    EXPECT_EQ(Registry::I()->value, 7);
}

TEST_F(SingletonTest, AssetSingletonsLoadTheirAssetOrFallBackToClassDefaults) {
    ProbeSettings* loaded = ProbeSettings::I();
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->Width, 1080);
    EXPECT_EQ(loaded->Label, "fixture");
    EXPECT_EQ(ProbeSettings::I(), loaded);

    LoggerProbeSettings* logger = LoggerProbeSettings::I();
    ASSERT_NE(logger, nullptr);
    EXPECT_EQ(logger->Level, 3);

    MissingSettings* missing = MissingSettings::I();
    ASSERT_NE(missing, nullptr);
    EXPECT_EQ(missing->Width, 640);
    // Marks this object, so that reading 640 after Unload shows a newly built one.
    missing->Width = 1;
    MissingSettings::Unload();
    MissingSettings* again = MissingSettings::I();
    EXPECT_EQ(again->Width, 640);
    EXPECT_TRUE(lines.empty());  // a missing asset is not an error

    EXPECT_EQ(EditorProbe::I(), nullptr);
    // An explicit load makes no difference here: the accessor is null before and after it.
    EditorProbe::Load();
    EXPECT_EQ(EditorProbe::I(), nullptr);
}

}  // namespace
