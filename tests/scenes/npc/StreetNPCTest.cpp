#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "online/achievements/AchievementManager.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/ui/SpriteRenderer.h"
#include "scenes/npc/NPCManager.h"
#include "scenes/npc/street/StreetNPC.h"
#include "scenes/npc/street/StreetNPCPerformers.h"
#include "scenes/npc/street/StreetSceneComponents.h"
#include "services/input/BackController.h"
#include "storydata/events/DomainEvents.h"
#include "storydata/events/UpdateManager.h"
#include "storydata/save/DeviceCacher.h"
#include "storydata/settings/SettingManager.h"
#include "support/DataFolderTest.h"

using namespace Platform;
using namespace Tovasi;
using namespace Tovasi::Panoramics;
using Tovasi::GameFlow::ActionEvent;
using Tovasi::GameFlow::ActionType;
using Tovasi::GameFlow::DeviceCacher;

namespace {

// A performer that counts its plays and lasts a given time.
class CountingPerformer : public StreetNPCPerformBase {
public:
    int plays = 0;
    float length = 0.2f;
    TweenPtr Play() override {
        ++plays;
        auto s = Sequence::Create();
        s->AppendInterval(length);
        return s;
    }
};

class StreetNPCTest : public TestSupport::DataFolderTest {
protected:
    StreetNPCTest() : DataFolderTest("tovasi-street") {}
    void SetUp() override {
        DataFolderTest::SetUp();
        KeepStreetRecords();
        DeviceCacher::Init(true);
        UpdateManager::I();
        // The demo's baker has a line in the second story's first chapter, so it is shown.
        NPCs::NPCManager::I()->Init(GameFlow::Chapter::DLC1);
        m_listener =
            DomainListener<ActionEvent>::Lambda([this](const ActionEvent& e) { actions.push_back(e); }, &m_owner);
        DomainEvents::Register(m_listener);
    }
    void TearDown() override {
        DomainEvents::Unregister(m_listener);
        DataFolderTest::TearDown();
    }
    static void KeepStreetRecords() {
        SettingManager::I()->RecordSetting()->Infos = {
            {GameFlow::RecordType::StreetNPC, GameFlow::FlowMode::DLC, 0, 999999, "", GameFlow::RecordClearMode::None}};
    }
    // The baker on `graph`, made inactive first so its blackboard can be filled before it wakes.
    StreetNPC* Make(std::shared_ptr<StreetNPCHolder> graph, bool isReset = false,
                    std::vector<BlackboardContent> contents = {}) {
        auto* o = SceneObject::Create("NPC_Street");
        o->SetActive(false);
        auto* npc = o->AddComponent<StreetNPC>();
        npc->SetKey("Street/Baker");
        npc->IsReset = isReset;
        npc->Holder = std::move(graph);
        npc->Blackboard.Contents = std::move(contents);
        npc->Blackboard.ContentsStr = {{"line", "Line/Walker"}};
        o->SetActive(true);
        return npc;
    }
    static void Frames(int n = 1) { Engine::StepFrames(n, 1.0f / 60); }
    static int Id(const StreetNPC* npc) { return npc->Current ? npc->Current->UniqueId : 0; }
    static const int* Saved() { return DeviceCacher::GameDataDLC().StreetNPCDataDLC.GetState("Street/Baker"); }

    template <class T>
    static T* Node(StreetNPCHolder& h, int id, bool savable = true) {
        auto node = std::make_shared<T>();
        node->UniqueId = id;
        node->IsSavable = savable;
        return h.Add(node);
    }

    std::vector<ActionEvent> actions;
    Trackable m_owner;
    DomainListener<ActionEvent> m_listener;
};

// One graph with every node kind: start -> click -> action -> perform -> stare -> scene event ->
// switch counter -> back to the start, which now leads to its `Current`.
TEST_F(StreetNPCTest, AGraphWalksThroughEveryNodeKind) {
    auto graph = std::make_shared<StreetNPCHolder>();
    auto* start = Node<StreetNPCOnStartNode>(*graph, 1);
    start->Next.Id = 2;
    start->Current.Id = 8;
    Node<StreetNPCClickNode>(*graph, 2)->Next.Id = 3;
    auto* action = Node<StreetNPCActionEventNode>(*graph, 3, false);
    action->Type = ActionType::OS_Lower;
    action->ValueKey = "line";
    action->Next.Id = 4;
    auto* perform = Node<StreetNPCPerformNode>(*graph, 4);
    perform->PerformObjectKey = "show";
    perform->Next.Id = 5;
    auto* stare = Node<StreetNPCStareNode>(*graph, 5);
    stare->StareNPCKey = "gaze";
    stare->TargetStareTime = 5;
    stare->Exceed.Id = 9;
    stare->Interrupted.Id = 6;
    auto* event = Node<StreetNPCSceneEventNode>(*graph, 6, false);
    event->SceneEventKey = "fired";
    event->Next.Id = 7;
    Node<StreetNPCSwitchSceneAchievementCountNode>(*graph, 7, false)->Next.Id = 1;
    Node<StreetNPCClickNode>(*graph, 8)->Next.Id = 2;
    Node<StreetNPCClickNode>(*graph, 9);
    graph->StartNodeId = 1;
    graph->Link();

    auto* performerObject = SceneObject::Create("Performer");
    auto* performer = performerObject->AddComponent<CountingPerformer>();
    auto* tracker = SceneObject::Create("Gaze")->AddComponent<StreetNPCStare>();
    tracker->SetEnabled(false);
    StreetNPC* npc = Make(graph, false, {{"show", performer}, {"gaze", tracker}});
    int fired = 0;
    npc->Blackboard.ContentsEvent.push_back({"fired", {}});
    npc->Blackboard.Init();
    npc->Blackboard.GetEvent("fired")->AddLambda([&fired] { ++fired; });
    DeviceCacher::GameDataDLC().StreetSwitchSceneCount = 2;
    Frames(3);
    EXPECT_EQ(Id(npc), 2);  // the first start entry leads to Next; the click node waits
    Frames(10);
    EXPECT_EQ(Id(npc), 2);
    npc->OnClick();
    Frames(2);  // the tap is seen, then the action node is entered
    EXPECT_EQ(Id(npc), 3);
    ASSERT_FALSE(actions.empty());
    EXPECT_EQ(actions.back(), ActionEvent(ActionType::OS_Lower, "Line/Walker"));
    Frames(1);  // no delay: it moved on in the tick that raised the action
    EXPECT_EQ(Id(npc), 4);
    EXPECT_EQ(performer->plays, 1);
    Frames(6);
    EXPECT_EQ(Id(npc), 4);  // the performance still plays
    Frames(12);
    EXPECT_EQ(Id(npc), 5);
    EXPECT_TRUE(tracker->Enabled());  // the stare switches its tracker on
    Frames(30);
    EXPECT_EQ(Id(npc), 5);
    npc->OnClick();  // a tap ends the stare before its time: interrupted
    Frames(3);
    EXPECT_EQ(Id(npc), 7);
    EXPECT_FALSE(tracker->Enabled());
    EXPECT_EQ(fired, 1);
    EXPECT_EQ(DeviceCacher::GameDataDLC().StreetSwitchSceneCount, 3);
    // Back at the start, which now leads to its Current; that click node takes the tap the
    // stare left unconsumed and passes at once.
    Frames(1);
    EXPECT_EQ(Id(npc), 1);
    Frames(1);
    EXPECT_EQ(Id(npc), 8);
    Frames(1);
    EXPECT_EQ(Id(npc), 2);
    EXPECT_FALSE(npc->IsClicked());
    EXPECT_EQ(*Saved(), 2);  // each savable node is stored as it is entered
}

TEST_F(StreetNPCTest, AStareReachedExactlyLeadsToExceed) {
    auto graph = std::make_shared<StreetNPCHolder>();
    auto* stare = Node<StreetNPCStareNode>(*graph, 1);
    stare->TargetStareTime = 0;
    stare->StareNPCKey = "gaze";
    stare->Exceed.Id = 2;
    stare->Interrupted.Id = 3;
    Node<StreetNPCClickNode>(*graph, 2);
    Node<StreetNPCClickNode>(*graph, 3);
    graph->StartNodeId = 1;
    graph->Link();
    auto* tracker = SceneObject::Create("Gaze")->AddComponent<StreetNPCStare>();
    StreetNPC* npc = Make(graph, true, {{"gaze", tracker}});
    Frames(3);
    EXPECT_EQ(Id(npc), 2);
    EXPECT_EQ(Saved(), nullptr);  // a character that always starts anew stores nothing
}

// Saving walks from the current node to the first savable one, at most 101 nodes.
TEST_F(StreetNPCTest, SavingFindsTheFirstSavableNodeWithinOneHundredAndOneSteps) {
    struct Case {
        int unsavable;  // non-savable nodes before the savable one
        bool found;
    };
    for (const Case c : {Case{0, true}, Case{100, true}, Case{101, false}}) {
        DeviceCacher::GameDataDLC().StreetNPCDataDLC = {};
        auto graph = std::make_shared<StreetNPCHolder>();
        const int last = c.unsavable + 1;
        for (int id = 1; id <= last; ++id)
            Node<StreetNPCSceneEventNode>(*graph, id, id == last)->Next.Id = id == last ? 1 : id + 1;
        graph->StartNodeId = 1;
        graph->Link();
        StreetNPC* npc = Make(graph, false);
        Frames(1);  // enters the start node (and moves on from it next tick)
        ASSERT_EQ(Id(npc), 1);
        if (c.found) {
            npc->SaveNPCState();
            ASSERT_NE(Saved(), nullptr) << c.unsavable;
            EXPECT_EQ(*Saved(), last) << c.unsavable;
        } else {
            EXPECT_THROW(
                {
                    try {
                        npc->SaveNPCState();
                    } catch (const std::runtime_error& e) {
                        EXPECT_STREQ(e.what(), "Infinite Loop Detected");
                        throw;
                    }
                },
                std::runtime_error);
        }
        npc->IsReset = true;  // leaves without saving again
        Object::DestroyImmediate(npc->Owner());
    }
}

// The node a character was destroyed on comes back in the next run; an id the graph lost
// falls back to the start.
TEST_F(StreetNPCTest, TheSavedNodeIsTheFirstNodeOfTheNextRun) {
    auto build = [] {
        auto graph = std::make_shared<StreetNPCHolder>();
        Node<StreetNPCClickNode>(*graph, 10)->Next.Id = 20;
        Node<StreetNPCSceneEventNode>(*graph, 20, false)->Next.Id = 30;  // not savable: 30 is stored
        Node<StreetNPCClickNode>(*graph, 30)->Next.Id = 10;
        graph->StartNodeId = 10;
        graph->Link();
        return graph;
    };
    StreetNPC* npc = Make(build());
    Frames(2);
    npc->OnClick();
    Frames(3);  // the tap is seen, the scene event passes, the second click node waits
    EXPECT_EQ(Id(npc), 30);
    Object::DestroyImmediate(npc->Owner());
    ASSERT_NE(Saved(), nullptr);
    EXPECT_EQ(*Saved(), 30);

    // A new launch: memory is gone, the save file stays.
    Platform::Reset();
    Application::SetPersistentDataPath(m_dir.string());
    KeepStreetRecords();
    DeviceCacher::Init(true);
    UpdateManager::I();
    NPCs::NPCManager::I()->Init(GameFlow::Chapter::DLC1);
    ASSERT_NE(Saved(), nullptr);
    npc = Make(build());
    Frames(1);
    EXPECT_EQ(Id(npc), 30);
    Object::DestroyImmediate(npc->Owner());

    auto shrunk = std::make_shared<StreetNPCHolder>();
    Node<StreetNPCClickNode>(*shrunk, 10);
    shrunk->StartNodeId = 10;
    shrunk->Link();
    npc = Make(shrunk);
    Frames(1);
    EXPECT_EQ(Id(npc), 10);
}

TEST_F(StreetNPCTest, TheSceneSwitchCounterSetsItsAchievementOnce) {
    auto* setting = SettingManager::I()->AchievementSetting();
    setting->StreetSwitchSceneKey = "Achievement/RegularCustomer";
    setting->StreetSwitchSceneTargetCount = 3;
    auto* achievements = Achievement::AchievementManager::I();
    achievements->Init();
    StreetNPCSwitchSceneAchievementCountNode counter;
    int& count = DeviceCacher::GameDataDLC().StreetSwitchSceneCount;
    count = 1;
    counter.GetNextNode();
    EXPECT_EQ(count, 2);
    EXPECT_FALSE(achievements->Find("Achievement/RegularCustomer")->IsCompleted);
    counter.GetNextNode();
    EXPECT_EQ(count, StreetNPCSwitchSceneAchievementCountNode::FINISHED_FLAG);
    EXPECT_TRUE(achievements->Find("Achievement/RegularCustomer")->IsCompleted);
    counter.GetNextNode();
    EXPECT_EQ(count, -1);  // stays finished
}

TEST_F(StreetNPCTest, ACrossFadePlaysEachFiguresPerformersOncePerFade) {
    auto* root = SceneObject::Create("Fade");
    auto* fade = root->AddComponent<StreetNPCCrossFade>();
    std::vector<CountingPerformer*> outs;
    for (const char* name : {"Baker", "Ghost"}) {
        auto* figure = SceneObject::Create(name);
        figure->GetTransform()->SetParent(root->GetTransform(), false);
        auto* sprite = figure->AddComponent<SpriteRenderer>();
        // Two more sprites under each figure: a performer still plays once per figure.
        for (int i = 0; i < 2; ++i) {
            auto* piece = SceneObject::Create("Piece");
            piece->GetTransform()->SetParent(figure->GetTransform(), false);
            piece->AddComponent<SpriteRenderer>();
        }
        auto* out = figure->AddComponent<CountingPerformer>();
        outs.push_back(out);
        StreetNPCPair pair;
        pair.Sprite = sprite;
        pair.OS = std::string("Line/") + name;
        pair.OnFadeOutPerform = {out};
        fade->NPCs.push_back(pair);
    }
    fade->FadeIn.Time = fade->FadeOut.Time = 0.1f;
    int crossed = 0;
    fade->OnCrossNPC.AddLambda([&crossed] { ++crossed; });
    Frames(1);
    EXPECT_EQ(fade->NPCs[0].Sprite->GetColor().a, 1);
    EXPECT_EQ(fade->NPCs[1].Sprite->GetColor().a, 0);

    fade->Play();
    EXPECT_EQ(crossed, 1);  // at once
    EXPECT_EQ(outs[0]->plays, 1);
    EXPECT_EQ(outs[1]->plays, 0);
    Frames(30);
    EXPECT_EQ(fade->NPCs[0].Sprite->GetColor().a, 0);
    EXPECT_EQ(fade->NPCs[1].Sprite->GetColor().a, 1);
    ASSERT_FALSE(actions.empty());
    EXPECT_EQ(actions.back(), ActionEvent(ActionType::OS_Lower, "Line/Ghost"));
    fade->Play();  // wraps to the first figure
    Frames(30);
    EXPECT_EQ(outs[1]->plays, 1);
    EXPECT_EQ(fade->NPCs[0].Sprite->GetColor().a, 1);
    EXPECT_EQ(fade->CurrentIndex(), 0);

    // One figure only: no fade, still the line and the event.
    fade->NPCs.resize(1);
    actions.clear();
    fade->Play();
    Frames(2);
    EXPECT_EQ(crossed, 3);
    EXPECT_EQ(outs[0]->plays, 1);
    ASSERT_EQ(actions.size(), 1u);
    EXPECT_EQ(actions[0].Value, "Line/Baker");
}

TEST_F(StreetNPCTest, TheEighthPhantomSetsItsAchievementAndLaterOnesDoNothing) {
    auto* achievements = Achievement::AchievementManager::I();
    achievements->Init();
    auto* phantom = SceneObject::Create("Phantom")->AddComponent<CafeStreetPhantomAchievement>();
    phantom->AchievementKey = "Achievement/PainterAdmirer";
    for (int i = 0; i < 7; ++i) phantom->OnPhantomTrigger();
    EXPECT_FALSE(achievements->Find("Achievement/PainterAdmirer")->IsCompleted);
    phantom->OnPhantomTrigger();
    EXPECT_TRUE(achievements->Find("Achievement/PainterAdmirer")->IsCompleted);
    EXPECT_EQ(phantom->CurrentCount, -1);
    phantom->OnPhantomTrigger();
    EXPECT_EQ(phantom->CurrentCount, -1);
}

TEST_F(StreetNPCTest, TheBlackboardRefusesReadsBeforeItIsInitialised) {
    StreetNPCBlackboard board;
    board.ContentsStr = {{"a", "b"}};
    EXPECT_THROW(board.GetString("a"), std::logic_error);
    EXPECT_THROW(board.GetEvent("a"), std::logic_error);
    board.Init();
    EXPECT_EQ(board.GetString("a"), "b");
    EXPECT_EQ(board.GetString(""), "");
    EXPECT_EQ(board.GetString("missing"), "");
    EXPECT_EQ(board.Get<StreetNPCStare>("missing"), nullptr);
}

}  // namespace

namespace {

TEST_F(StreetNPCTest, TheBackLockSwallowsTheBackKeyUntilUnlockedOrDestroyed) {
    auto* back = Tovasi::Inputs::BackController::I();
    auto* lock = SceneObject::Create("Lock")->AddComponent<StreetBackcontrollerLock>();
    lock->Lock();
    EXPECT_TRUE(back->IsRegistered(Tovasi::Inputs::BackPriority::Cinema));
    lock->Unlock();
    EXPECT_FALSE(back->IsRegistered(Tovasi::Inputs::BackPriority::Cinema));
    lock->Lock();
    Object::DestroyImmediate(lock->Owner());
    EXPECT_FALSE(back->IsRegistered(Tovasi::Inputs::BackPriority::Cinema));
}

}  // namespace
