/*
 * Tests events whose calls are authored in JSON, together with the object trees that carry them.
 * Receiver's operations write what they were given into one shared list, Calls(), which the tests
 * compare with the order and arguments they expect. Trees come from prefab files or from JSON in
 * the test; the latter go through ObjectTree::Build and, where references or events are used, then
 * through Resolve with the same read context. The later tests feed in trees that are too deep, out
 * of range, self-copying or misspelt, and check both the result and the log.
 */
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/serial/ObjectTree.h"
#include "platform/serial/Register.h"
#include "tests/platform/core/CoreTestSupport.h"

namespace EventTests {

using Platform::LogLevel;

// What the authored calls reach, in order.
std::vector<std::string>& Calls() {
    // One list for all receivers, so the order of calls across different objects is kept. It
    // outlives a test, which is why SetUp clears it.
    static std::vector<std::string> c;
    return c;
}

// A component with one bindable operation per kind of argument.
class Receiver : public Platform::Behaviour {
public:
    void Ping() { Calls().push_back("Ping"); }
    void SetFlag(bool b) { Calls().push_back(std::string("Flag ") + (b ? "true" : "false")); }
    void SetCount(int n) { Calls().push_back("Count " + std::to_string(n)); }
    // std::to_string prints six decimals, so 0.25 is recorded as "Scale 0.250000".
    void SetScale(float f) { Calls().push_back("Scale " + std::to_string(f)); }
    void SetLabel(const std::string& s) { Calls().push_back("Label " + s); }
    // Records the full path from the root, which tells a copy's object from the template's.
    void SetTarget(Platform::SceneObject* o) { Calls().push_back("Target " + (o ? o->HierarchyPath() : "none")); }

    // The names given here are what "operation" refers to in the JSON. Renaming one breaks the
    // authored files that use it: the entry is then logged and dropped.
    static void Bind(Platform::BindTable& b) {
        b("Ping", &Receiver::Ping);
        b("SetFlag", &Receiver::SetFlag);
        b("SetCount", &Receiver::SetCount);
        b("SetScale", &Receiver::SetScale);
        b("SetLabel", &Receiver::SetLabel);
        b("SetTarget", &Receiver::SetTarget);
    }
};

// Holds an authored event, as the game's relays and triggers do.
class Switchboard : public Platform::Behaviour {
public:
    // The int goes to run-time listeners. Authored entries carry their own argument, so Invoke(3)
    // still records "Count 7".
    Platform::Event<int> Fired;
    template <class V>
    void Reflect(V& v) {
        // The JSON key of the event. A key that Reflect does not visit is reported as an unknown
        // field, as "Fird" is in the last test.
        v("Fired", Fired);
    }
    // Destroys the object that holds the event, possibly while that event is being raised, so
    // nothing here may touch a member afterwards.
    void Vanish() { Platform::Object::DestroyImmediate(Owner()); }
    static void Bind(Platform::BindTable& b) { b("Vanish", &Switchboard::Vanish); }
};

// Copies the tree it is part of when it wakes: a template that contains the object cloning it.
class Cloner : public Platform::Behaviour {
public:
    Platform::Ref<Platform::SceneObject> source;
    static int copies;
    template <class V>
    void Reflect(V& v) {
        v("source", source);
    }

protected:
    void Awake() override {
        Behaviour::Awake();
        // With no source there is nothing to copy, and the component wakes without effect.
        if (!source) return;
        // Counted before the call, so an attempt that Instantiate refuses is included.
        ++copies;
        Platform::SceneObject::Instantiate(source.Get());
    }
};
int Cloner::copies = 0;

}  // namespace EventTests

// JSON names these types without their namespace: "type": "Receiver" creates an
// EventTests::Receiver.
PLATFORM_REGISTER_COMPONENT(EventTests::Receiver)
PLATFORM_REGISTER_COMPONENT(EventTests::Switchboard)
PLATFORM_REGISTER_COMPONENT(EventTests::Cloner)

namespace EventTests {

using Platform::Json;
using Platform::SceneObject;

class AuthoredEventTest : public CoreTests::CoreTest {
protected:
    void SetUp() override {
        CoreTest::SetUp();
        Calls().clear();
    }
    // Passes null on, so a tree that failed to build ends in the caller's ASSERT and not in a
    // crash.
    static Switchboard* BoardOf(SceneObject* root) { return root ? root->GetComponent<Switchboard>() : nullptr; }
};

TEST_F(AuthoredEventTest, TemplateEntriesRunInOrderBeforeRunTimeListenersWithTheirArguments) {
    auto prefab = Platform::Resources::Load<Platform::Prefab>("Events/Switchboard");
    ASSERT_TRUE(prefab);
    SceneObject* copy = prefab->Instantiate();
    Switchboard* board = BoardOf(copy);
    ASSERT_TRUE(board);
    // Added after the template's entries were read, and expected after all of them in the list
    // below.
    board->Fired.AddLambda([](int n) { Calls().push_back("listener " + std::to_string(n)); });
    EXPECT_EQ(board->Fired.AuthoredCount(), 8u);
    EXPECT_EQ(board->Fired.Count(), 9u);

    SceneObject* lamp = copy->GetTransform()->Find("Panel/Lamp")->Owner();
    ASSERT_TRUE(lamp->ActiveSelf());
    board->Fired.Invoke(3);
    EXPECT_FALSE(lamp->ActiveSelf());  // scene-object operation, with its bool
    // Eight entries leave seven records, because the first one switches the lamp off through
    // SetActive and does not touch Calls(). The raised value 3 reaches the listener alone.
    EXPECT_EQ(Calls(), (std::vector<std::string>{"Ping", "Flag true", "Count 7", "Scale 0.250000", "Label lit",
                                                 "Target Board(Clone)/Panel", "Ping", "listener 3"}));

    // The copy's entries reach the copy's objects, never the template's.
    SceneObject* templateLamp = prefab->Root()->GetTransform()->Find("Panel/Lamp")->Owner();
    EXPECT_TRUE(templateLamp->ActiveSelf());

    // Clearing takes the run-time listeners only; a destroyed target is skipped.
    board->Fired.Clear();
    Calls().clear();
    Platform::Object::DestroyImmediate(lamp);
    // With the lamp gone no entry records anything, yet the authored count stays at 8: dead
    // entries are passed over during the raise, not removed.
    board->Fired.Invoke(4);
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(board->Fired.AuthoredCount(), 8u);
}

TEST_F(AuthoredEventTest, EntriesWithUnknownTargetsOperationsOrArgumentsAreLoggedAndSkipped) {
    // Has to exist before the load, since the entries are checked while the template is read.
    Platform::LogCapture log;
    auto prefab = Platform::Resources::Load<Platform::Prefab>("Events/BadEntries");
    ASSERT_TRUE(prefab);
    Switchboard* board = BoardOf(prefab->Root());
    ASSERT_TRUE(board);
    EXPECT_EQ(board->Fired.AuthoredCount(), 1u);  // only the last entry is sound

    // The last two values have the right kind but do not fit. 4294967296 is 2^32 and would turn
    // into 0 if cut to 32 bits; 1e+300 is far above the largest float, about 3.4e38.
    struct Case {
        const char* text;
    } cases[] = {
        {"no object at 'Nowhere'"},
        {"'Lamp' has no operation 'Explode'"},
        {"operation 'SetCount' of 'Lamp' takes an integer, not \"seven\""},
        {"operation 'SetFlag' of 'Lamp' takes a boolean, not nothing"},
        {"operation 'Ping' of 'Lamp' takes no argument, not 3"},
        {"operation 'SetTarget' of 'Lamp' takes an object path, not \"Missing\""},
        {"operation 'SetCount' of 'Lamp' takes an integer, not 4294967296"},
        {"operation 'SetScale' of 'Lamp' takes a number, not 1e+300"},
        {"an entry is not {\"target\", \"operation\"}"},
    };
    for (const Case& c : cases) {
        bool found = false;
        for (const auto& [level, line] : log.lines)
            if (level == LogLevel::Warning && line.find(c.text) != std::string::npos) {
                found = true;
                // Every line names the file and the object that holds the event.
                EXPECT_NE(line.find("in Events/BadEntries, object 'Bad:Switchboard'"), std::string::npos) << line;
            }
        EXPECT_TRUE(found) << c.text;
    }
    // Raised on the template itself. The faulty entries were dropped at load, so the one sound
    // Ping is all that runs.
    board->Fired.Invoke(0);
    EXPECT_EQ(Calls(), std::vector<std::string>{"Ping"});
}

// An entry may destroy the object that holds the event: the raise goes on with the lists it took.
TEST_F(AuthoredEventTest, AnEntryThatDestroysTheEventsOwnerEndsTheRaiseSafely) {
    // The first entry destroys the board together with its child Lamp, which the second entry aims
    // at. In ":Switchboard" the path before the colon is empty, so the target is a component on
    // the object itself.
    Json tree = Json::parse(R"({"name": "Board", "components": [{"type": "Switchboard", "Fired": [
        {"target": ":Switchboard", "operation": "Vanish"}, {"target": "Lamp", "operation": "Ping"}]}],
        "children": [{"name": "Lamp", "components": [{"type": "Receiver"}]}]})");
    Platform::JsonReadContext ctx;
    SceneObject* board = Platform::ObjectTree::Build(tree, ctx);
    // Entries name their targets by path, so they are resolved once the whole tree stands; here
    // the board refers to its own child.
    Platform::ObjectTree::Resolve(ctx, {board}, true);
    board->AttachToScene(Platform::SceneManager::GetActiveScene());
    // Follows the board that the copies are made from. Their entries must destroy the copies, so
    // this reference still has to hold at the end.
    Platform::Ref<SceneObject> ref(board);
    // Each round needs its own copy, because the raise destroys the object it is fired on.
    for (int listeners : {1, 2}) {
        SceneObject* copy = SceneObject::Instantiate(board);
        auto* sw = copy->GetComponent<Switchboard>();
        for (int i = 0; i < listeners; ++i) sw->Fired.AddLambda([](int) { Calls().push_back("listener"); });
        Calls().clear();
        sw->Fired.Invoke(1);
        // The listeners still run after their event's owner is gone, once each, and the Ping for
        // the destroyed lamp is skipped.
        EXPECT_EQ(Calls(), std::vector<std::string>(listeners, "listener"));  // the lamp went with its board
    }
    EXPECT_TRUE(ref);
}

TEST_F(AuthoredEventTest, EntriesWriteBackAsTheyWereAuthored) {
    auto prefab = Platform::Resources::Load<Platform::Prefab>("Events/Switchboard");
    ASSERT_TRUE(prefab);
    Json tree = Platform::ObjectTree::Write(prefab->Root());
    const Json& fired = tree["components"][0]["Fired"];
    ASSERT_EQ(fired.size(), 8u);
    EXPECT_EQ(fired[0], Json::parse(R"({"target": "Panel/Lamp", "operation": "SetActive", "argument": false})"));
    // 0.25 is exact in binary, so it passes through a float and back unchanged and can be compared
    // for equality.
    EXPECT_EQ(fired[4]["argument"], 0.25);
    // An operation without an argument writes no "argument" key at all, not a null one.
    EXPECT_FALSE(fired[1].contains("argument"));

    // Read back into a new tree, the entries call the same operations.
    Platform::JsonReadContext ctx;
    SceneObject* again = Platform::ObjectTree::Build(tree, ctx);
    Platform::ObjectTree::Resolve(ctx, {again}, true);
    again->AttachToScene(Platform::SceneManager::GetActiveScene());
    BoardOf(again)->Fired.Invoke(0);
    // Seven, not eight: SetActive leaves no record, and this new tree has no run-time listeners.
    EXPECT_EQ(Calls().size(), 7u);
}

// Hostile object trees: each is refused or mended with an error, never used as it stands.
TEST_F(AuthoredEventTest, HostileTreesAreRefusedWithAClearError) {
    // Builds a single chain of children under "Top": two levels give Top, L0, L1. The depth cases
    // take the limit itself and one step beyond it.
    auto deep = [](int levels) {
        Json root = {{"name", "Top"}};
        Json* at = &root;
        for (int i = 0; i < levels; ++i) {
            (*at)["children"] = Json::array({Json{{"name", "L" + std::to_string(i)}}});
            // Steps down to the child just added. The pointer stays valid because later rounds
            // change only what lies beneath it.
            at = &(*at)["children"][0];
        }
        return root;
    };
    // "built" tells whether Build returns a tree at all. A null "error" means that nothing may be
    // logged. A layer out of range does not stop the build; the object gets layer 0. The huge
    // value is 2^40, whose low 32 bits are zero, so a plain cut to int would pass unnoticed as
    // layer 0.
    struct Case {
        const char* name;
        Json tree;
        bool built;
        const char* error;
        int layer;
    } cases[] = {
        {"deepest allowed", deep(Platform::ObjectTree::MaxDepth), true, nullptr, 0},
        {"too deep", deep(Platform::ObjectTree::MaxDepth + 1), false, "nests children deeper than 64 levels", 0},
        {"very deep", deep(3000), false, "nests children deeper than 64 levels", 0},
        {"layer 31", Json{{"name", "A"}, {"layer", 31}}, true, nullptr, 31},
        {"layer 32", Json{{"name", "A"}, {"layer", 32}}, true, "layer 32 of 'A' in hostile is outside 0..31", 0},
        {"layer -1", Json{{"name", "A"}, {"layer", -1}}, true, "layer -1 of 'A' in hostile is outside 0..31", 0},
        {"layer huge", Json{{"name", "A"}, {"layer", 1099511627776LL}}, true,
         "'layer' of 'A' in hostile is out of range", 0},
        {"layer of a child", Json{{"name", "A"}, {"children", Json::array({Json{{"name", "B"}, {"layer", 77}}})}}, true,
         "layer 77 of 'A/B' in hostile", 0},
    };
    for (Case& c : cases) {
        Platform::LogCapture log;
        Platform::JsonReadContext ctx;
        // The source name that the messages quote, as in "layer 32 of 'A' in hostile".
        ctx.where = "hostile";
        SceneObject* o = Platform::ObjectTree::Build(c.tree, ctx);
        EXPECT_EQ(o != nullptr, c.built) << c.name;
        if (c.error)
            EXPECT_TRUE(log.Contains(c.error, LogLevel::Warning)) << c.name;
        else
            EXPECT_TRUE(log.lines.empty()) << c.name;
        // Trees with children are left out: their roots set no layer, and the child with layer 77
        // has its own check below.
        if (o && o->GetTransform()->ChildCount() == 0) {
            EXPECT_EQ(o->Layer(), c.layer) << c.name;
        }
        if (o && std::string(c.name) == "layer of a child") {
            EXPECT_EQ(o->GetTransform()->GetChild(0)->Owner()->Layer(), 0);
        }
        // The tree was never attached to a scene, so the test has to destroy it itself.
        if (o) Platform::Object::DestroyImmediate(o);
    }

    // A scene file with such a tree is refused whole, at once and over frames.
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / "tovasi-hostile-scene";
    fs::remove_all(dir);
    fs::create_directories(dir / "Scenes");
    // A sound object comes first and the deep one second. Finding "Fine" afterwards would mean
    // that part of a refused file had been loaded.
    std::ofstream(dir / "Scenes/Deep.scene.json")
        << Json{{"objects", Json::array({Json{{"name", "Fine"}}, deep(Platform::ObjectTree::MaxDepth + 1)})}}.dump();
    Platform::Resources::SetContentRoot(dir.string());
    {
        Platform::LogCapture log;
        EXPECT_EQ(Platform::SceneManager::LoadScene("Deep", Platform::LoadSceneMode::Additive), nullptr);
        EXPECT_EQ(Platform::SceneManager::LoadSceneAsync("Deep", Platform::LoadSceneMode::Additive), nullptr);
        // One error for each way of loading. The asynchronous call also refuses at once, returning
        // null, and does not fail some frames later.
        EXPECT_EQ(log.Count("Scenes/Deep.scene.json nests children deeper than 64 levels", LogLevel::Error), 2);
        EXPECT_EQ(SceneObject::Find("Fine"), nullptr);
    }
    fs::remove_all(dir);

    // Code cannot set such a layer either.
    SceneObject* o = SceneObject::Create("Guarded");
    // Set to 5 first, so that a refused value shows as no change: falling back to 0, as the JSON
    // reader does, or clamping to 31 would fail the check.
    o->SetLayer(5);
    Platform::LogCapture log;
    o->SetLayer(32);
    o->SetLayer(-3);
    EXPECT_EQ(o->Layer(), 5);
    EXPECT_EQ(log.Count("range [0...31]", LogLevel::Error), 2);
}

TEST_F(AuthoredEventTest, ATemplateThatCopiesItselfWhenWokenIsCopiedOnce) {
    // An empty source path names the object itself, so the woken copy tries to copy its own tree.
    Json tree = Json::parse(R"({"name": "Spawner", "components": [{"type": "Cloner", "source": ""}]})");
    Platform::JsonReadContext ctx;
    SceneObject* original = Platform::ObjectTree::Build(tree, ctx);
    Platform::ObjectTree::Resolve(ctx, {original}, true);
    // The counter is static and keeps its value between tests.
    Cloner::copies = 0;
    Platform::LogCapture log;
    SceneObject* copy = SceneObject::Instantiate(original);
    ASSERT_TRUE(copy);
    EXPECT_EQ(Cloner::copies, 1);  // the copy's own attempt was refused
    EXPECT_EQ(log.Count("a template cannot copy the tree that contains it", LogLevel::Error), 1);
    // The copy is the only root: the original was never attached to the scene, and the refused
    // attempt left nothing behind.
    EXPECT_EQ(Platform::SceneManager::GetActiveScene()->RootCount(), 1);
    // Outside the wake, the same tree copies as usual.
    EXPECT_TRUE(SceneObject::Instantiate(copy));
    Platform::Object::DestroyImmediate(original);
}

TEST_F(AuthoredEventTest, UnknownFieldsAndTypesAreLoggedWithFileAndObjectPath) {
    // None of these mistakes stops the build. A stray key and a misspelt field are logged as
    // warnings, an unknown component type as an error.
    Json tree = Json::parse(R"({"name": "Root", "colour": 1, "children": [{"name": "Leaf",
        "components": [{"type": "Switchboard", "Fird": []}, {"type": "NoSuchThing"}]}]})");
    Platform::LogCapture log;
    Platform::JsonReadContext ctx;
    ctx.where = "Scenes/X.scene.json";
    SceneObject* o = Platform::ObjectTree::Build(tree, ctx);
    ASSERT_TRUE(o);
    EXPECT_TRUE(log.Contains("unknown key 'colour' of 'Root' in Scenes/X.scene.json", LogLevel::Warning));
    // Field messages give the object's path and, after the colon, the component type, the same
    // form that event targets use.
    EXPECT_TRUE(
        log.Contains("unknown field 'Fird' in Scenes/X.scene.json, object 'Root/Leaf:Switchboard'", LogLevel::Warning));
    EXPECT_TRUE(
        log.Contains("unknown component type 'NoSuchThing' on 'Root/Leaf' in Scenes/X.scene.json", LogLevel::Error));
    Platform::Object::DestroyImmediate(o);
}

}  // namespace EventTests
