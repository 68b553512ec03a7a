/*
 * Checks how jigsaw pieces snap, join into groups, complete the picture and survive a save, and
 * how a memory page decides whether a tap may open the puzzle. The fixture builds the jigsaw in
 * code, and a set of held keys stands in for the notebook's item lookup. Some tests drag pieces
 * through pointer events and physics steps, others join them directly with CombineItems; both then
 * compare the groups as text, parent first. Table tests reset the platform and call Build again
 * for each case, so no joined piece carries over.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/physics/Physics2D.h"
#include "storydata/events/DomainEvents.h"
#include "storydata/save/DeviceCacher.h"
#include "tests/support/DataFolderTest.h"
#include "ui/notebook/NotebookPage.h"
#include "ui/notebook/NotebookPuzzleJigsaw.h"
#include "ui/notebook/NotebookPuzzlePages.h"
#include "ui/notebook/NotebookPuzzlePageBase.h"

using namespace Tovasi::UI;
using Platform::SceneObject;
using Platform::Vector3;
using Tovasi::GameFlow::ActionEvent;
using Tovasi::GameFlow::ActionType;
using Tovasi::GameFlow::DeviceCacher;

namespace {

// Five pieces A to E of a picture laid out in a row: each piece's place is 100 units right of the
// one before; pieces are 160-unit squares resting 300 units apart, and the drag window is wide.
class JigsawTest : public TestSupport::DataFolderTest {
protected:
    JigsawTest() : DataFolderTest("jigsaw") {}
    void SetUp() override {
        DataFolderTest::SetUp();
        DeviceCacher::Init(true);
        Build();
    }
    // HasItem is static and its lambda captures this fixture, so it must be cleared before the
    // fixture goes away.
    void TearDown() override {
        NotebookPuzzlePageBase::HasItem = nullptr;
        DataFolderTest::TearDown();
    }
    virtual void Build() {
        // After a platform reset the old pointers refer to pieces of the previous run. The held
        // keys and the completion count are not reset here.
        pieces.clear();
        // The set is read at each call, so a test can change the held keys after Build and the
        // jigsaw sees it on its next question.
        NotebookPuzzlePageBase::HasItem = [this](const std::string& k) { return held.count(k) > 0; };
        SceneObject* root = SceneObject::Create("Jigsaw");
        jigsaw = root->AddComponent<NotebookPuzzleMissingCatJigsaw>();
        SceneObject* items = SceneObject::Create("Items");
        items->GetTransform()->SetParent(root->GetTransform());
        jigsaw->m_itemRoot = items->GetTransform();
        jigsaw->m_minEdge = {-10000, -10000};
        jigsaw->m_maxEdge = {10000, 10000};
        const std::string keys = "ABCDE";
        for (int i = 0; i < 5; ++i) {
            const std::string key(1, keys[i]);
            SceneObject* o = SceneObject::Create(key);
            o->GetTransform()->SetParent(items->GetTransform());
            o->GetTransform()->SetLocalPosition({i * 300.0f, -500, 0});
            // At rest, neighbours are 140 units clear of each other (300 - 160), so none touch. In
            // their final places, 100 apart, they overlap by 60, which gives the contact a drop
            // needs.
            o->AddComponent<Platform::PolygonCollider2D>()->points = {{-80, -80}, {80, -80}, {80, 80}, {-80, 80}};
            o->AddComponent<NotebookItem>()->Key = key;
            auto* piece = o->AddComponent<JigsawItemHandler>();
            SceneObject* end = SceneObject::Create("End" + key);
            end->GetTransform()->SetPosition({i * 100.0f, 0, 0});
            // The end markers define the picture. A joined piece is placed by the difference
            // between its marker and its neighbour's, so a group can form away from the markers
            // themselves.
            piece->m_endPos = end->GetTransform();
            SceneObject* start = SceneObject::Create("Start" + key);
            start->GetTransform()->SetPosition({i * 300.0f, 200, 0});
            piece->m_startPos = start->GetTransform();
            pieces.push_back(piece);
        }
        // Init comes after the pieces, their markers and the drag window are in place.
        jigsaw->Init();
        jigsaw->CompletedEvent = [this] { ++completed; };
    }
    // Valid for 'A' to 'E' only; the index is not checked.
    JigsawItemHandler* P(char key) const { return pieces[key - 'A']; }
    // Drags a piece to a world point and drops it there.
    void DropAt(JigsawItemHandler* p, Vector3 at) {
        Platform::PointerEventData e;
        e.dragging = true;
        p->OnPointerDown(e);
        p->OnBeginDrag(e);
        p->GetTransform()->SetPosition(at);
        // One step between the move and the end of the drag lets physics report the overlap with a
        // neighbour before the drop is judged.
        Platform::Engine::Step(1 / 60.0f);
        p->OnEndDrag(e);
        p->OnPointerUp(e);
    }
    // Writes each group as its parent followed by its subs in stored order, so B with sub A gives
    // "[B,A]", and no groups give an empty string.
    static std::string Text(const JigsawGroups& groups) {
        std::string out;
        for (const auto& g : groups) {
            out += "[" + g.Parent;
            for (const auto& s : g.Sub) out += "," + s;
            out += "]";
        }
        return out;
    }

    // E is left out, so by default the picture cannot be completed, even with the other four
    // joined.
    std::set<std::string> held{"A", "B", "C", "D"};
    NotebookPuzzleJigsawBase* jigsaw = nullptr;
    std::vector<JigsawItemHandler*> pieces;
    int completed = 0;
};

TEST_F(JigsawTest, SavedTextsAreReadFieldByField) {
    struct Case {
        std::vector<std::string> texts;
        std::string groups;
    };
    // The last case also shows that a repeated sub is kept once and that a trailing comma adds
    // nothing.
    const Case cases[] = {
        {{"A"}, ""},                 // a key alone is skipped
        {{"A,"}, "[A]"},             // parent without subs
        {{"A,E,C"}, "[A,C]"},        // E is not held: dropped
        {{"E,A,B"}, ""},             // the parent is not held: skipped
        {{"X,A"}, ""},               // not a piece of this jigsaw
        {{"B,A,A,", "C,D"}, "[B,A][C,D]"},
    };
    for (const Case& c : cases) EXPECT_EQ(Text(jigsaw->ListToGroup(c.texts)), c.groups) << c.texts[0];
    // The group with an empty parent is dropped together with S3. Q has no subs and is written
    // without a comma, a form that reading skips, as the first case above shows.
    const JigsawGroups groups{{"P", {"S1", "S2"}}, {"", {"S3"}}, {"Q", {}}};
    EXPECT_EQ(jigsaw->DictionaryToList(groups), (std::vector<std::string>{"P,S1,S2", "Q"}));
}

TEST_F(JigsawTest, ADropSnapsWithinThirtyUnitsOfItsPlaceBesideANeighbour) {
    struct Case {
        float dx, dy;
        bool snaps;
    };
    // The limit of 30 is inclusive and applies to each axis on its own: (30, 30) is about 42 units
    // away and still snaps. With B at x 300, A's place is 200, so a drop at 170 moves to 200. At
    // -30.5 the squares are 130.5 apart and still overlap, so it is the tolerance that refuses the
    // drop, not a lack of contact.
    const Case cases[] = {{-30, 0, true}, {-30.5f, 0, false}, {30, 30, true}, {0, 30.5f, false}};
    for (const Case& c : cases) {
        Platform::Reset();
        DeviceCacher::Init(true);
        Build();
        // A's place is 100 units left of B's.
        const Vector3 b = P('B')->GetTransform()->Position();
        DropAt(P('A'), {b.x - 100 + c.dx, b.y + c.dy, 0});
        EXPECT_EQ(P('A')->IsCompleted, c.snaps) << c.dx << "," << c.dy;
        if (c.snaps) {
            EXPECT_NEAR(P('A')->GetTransform()->Position().x, b.x - 100, 1e-3);
            EXPECT_EQ(P('A')->GetTransform()->Parent(), P('B')->GetTransform());
            EXPECT_EQ(Text(jigsaw->Combines()), "[B,A]");
        } else {
            EXPECT_TRUE(jigsaw->Combines().empty());
        }
    }
}

TEST_F(JigsawTest, CombiningMergesGroupsIntoTheOneDroppedOnto) {
    struct Case {
        const char* what;
        std::vector<std::pair<char, char>> joins;  // (dragged, joined) in order
        std::string groups;
    };
    // A loose piece dropped onto a sub joins that sub's parent, and a dragged group keeps its
    // parent when it meets a loose piece. When two groups meet, the dragged one dissolves: its
    // subs are added first, then its old parent. So [D,C] brought to [B,A] gives [B,A,C,D],
    // whether C or D was dragged.
    const Case cases[] = {
        {"neither in a group", {{'A', 'B'}}, "[B,A]"},
        {"only the joined one in a group", {{'A', 'B'}, {'C', 'A'}}, "[B,A,C]"},
        {"only the dragged one in a group", {{'A', 'B'}, {'A', 'C'}}, "[B,A,C]"},
        {"both in groups", {{'A', 'B'}, {'C', 'D'}, {'C', 'A'}}, "[B,A,C,D]"},
        {"both in groups, dragged parent", {{'A', 'B'}, {'C', 'D'}, {'D', 'B'}}, "[B,A,C,D]"},
    };
    for (const Case& c : cases) {
        Platform::Reset();
        DeviceCacher::Init(true);
        Build();
        // Joining directly skips the drag, the contact and the snap distance, so only the grouping
        // is tested.
        for (auto [a, b] : c.joins) jigsaw->CombineItems(P(a), P(b));
        EXPECT_EQ(Text(jigsaw->Combines()), c.groups) << c.what;
        ASSERT_EQ(jigsaw->Combines().size(), 1u);
        EXPECT_TRUE(P('B')->IsParent);
        for (const std::string& k : jigsaw->Combines()[0].Sub) {
            JigsawItemHandler* sub = P(k[0]);
            EXPECT_EQ(sub->GetTransform()->Parent(), P('B')->GetTransform()) << c.what << " " << k;
            EXPECT_FALSE(sub->IsParent) << c.what << " " << k;
            EXPECT_TRUE(sub->IsCompleted);
            // A joined piece gives up its own body: its area now widens the parent's.
            EXPECT_EQ(sub->GetComponent<Platform::Rigidbody2D>(), nullptr);
        }
        EXPECT_EQ(completed, 0) << "E is not held";
    }
}

TEST_F(JigsawTest, TheLastJoinCompletesOnlyWithEveryPieceHeld) {
    held.insert("E");
    jigsaw->CombineItems(P('A'), P('B'));
    jigsaw->CombineItems(P('C'), P('B'));
    jigsaw->CombineItems(P('D'), P('E'));
    EXPECT_EQ(completed, 0);
    // Before this join there are two groups, [B,A,C] and [E,D]. Only their merge holds all five
    // pieces, and completing also clears the group list.
    jigsaw->CombineItems(P('D'), P('A'));
    EXPECT_EQ(completed, 1);
    EXPECT_TRUE(jigsaw->Combines().empty());
}

TEST_F(JigsawTest, APieceRestingInContactIsListedOnce) {
    // B lies on A and neither is dragged: the contact stays for many frames.
    P('B')->GetTransform()->SetPosition(P('A')->GetTransform()->Position() + Vector3(50, 0, 0));
    // The squares overlap by 110 units (160 - 50). If each frame's contact were added again, the
    // lists would grow with the steps.
    for (int i = 0; i < 10; ++i) Platform::Engine::Step(1 / 60.0f);
    ASSERT_EQ(P('A')->Triggers().size(), 1u);
    EXPECT_EQ(P('A')->Triggers()[0].Get(), P('B'));
    EXPECT_EQ(P('B')->Triggers().size(), 1u);
}

TEST_F(JigsawTest, LeavingSavesTheGroupsAndReopeningRestoresThemInPlace) {
    int opened = 0, left = 0;
    jigsaw->Hidden({});
    jigsaw->TriggerStart([&] { ++opened; });
    Platform::Engine::StepSeconds(0.3f);
    EXPECT_EQ(opened, 1);
    // Opening brings the held pieces to their start markers, at y 200.
    EXPECT_NEAR(P('C')->GetTransform()->Position().y, 200, 1e-3);
    EXPECT_FALSE(P('E')->Owner()->ActiveSelf());  // not held: stays hidden
    const Vector3 b = P('B')->GetTransform()->Position();
    DropAt(P('A'), {b.x - 100, b.y, 0});
    ASSERT_EQ(Text(jigsaw->Combines()), "[B,A]");

    jigsaw->Reposition([&] { ++left; });
    // Leaving is animated: the callback must wait for the move and not come inside the call.
    EXPECT_EQ(left, 0);
    Platform::Engine::StepSeconds(0.8f);
    EXPECT_EQ(left, 1);
    EXPECT_EQ(DeviceCacher::GameData().MissingCatJigsaw, (std::vector<std::string>{"B,A"}));
    // Loose pieces are back at rest with bodies of their own; the group stands at its place.
    EXPECT_NEAR(P('C')->GetTransform()->LocalPosition().x, 600, 1e-3);
    EXPECT_NE(P('C')->GetComponent<Platform::CompositeCollider2D>(), nullptr);
    EXPECT_NEAR(P('B')->GetTransform()->Position().x, 100, 1e-3);

    // A new run reads the record back and puts the group at its place.
    Platform::Reset();
    DeviceCacher::Init(true);
    Build();
    jigsaw->LoadRecord();
    EXPECT_EQ(Text(jigsaw->Combines()), "[B,A]");
    EXPECT_NEAR(P('A')->GetTransform()->Position().x, 0, 1e-3);
    EXPECT_NEAR(P('B')->GetTransform()->Position().x, 100, 1e-3);
    // Counts pieces, not groups: the single group [B,A] gives 2.
    EXPECT_EQ(jigsaw->RecordCount(), 2);
}

// A memory page around the jigsaw, without a notebook.
class MemoryPageTest : public JigsawTest {
protected:
    // The base Build must run first, because the page needs the finished jigsaw. The page's texts
    // and puzzle are set before InitPage.
    void Build() override {
        JigsawTest::Build();
        SceneObject* o = SceneObject::Create("Page");
        page = o->AddComponent<NotebookMemoryPage>();
        page->m_puzzle = jigsaw;
        page->OSPair_NoEnter = {"OneMore", "Some"};
        page->OS_Undone = "Undone";
        page->InitPage();
        listener = Tovasi::DomainListener<ActionEvent>::Lambda(
            [this](const ActionEvent& e) {
                // Keeps only the lower-line texts, so other action events do not disturb the
                // checks.
                if (e.Type == ActionType::OS_Lower) lines.push_back(e.Value);
            },
            page);
        Tovasi::DomainEvents::Register(listener);
        page->PuzzleStartEvent = [this](NotebookPuzzlePageBase*) { ++starts; };
    }
    NotebookMemoryPage* page = nullptr;
    Tovasi::DomainListener<ActionEvent> listener;
    std::vector<std::string> lines;
    int starts = 0;
};

TEST_F(MemoryPageTest, TappingAPageThatCannotOpenYetSaysWhy) {
    // No notebook reports new items here, so each change of the held set is followed by a call to
    // OnGetting by hand.
    held = {"A"};
    page->OnGetting();
    EXPECT_EQ(page->State(), MemoryState::OS);
    page->OnClick();
    EXPECT_EQ(lines, (std::vector<std::string>{"OneMore"}));
    EXPECT_EQ(starts, 0);
    // Two pieces, already joined: nothing new to put together.
    held = {"A", "B"};
    page->OnGetting();
    jigsaw->CombineItems(P('A'), P('B'));
    page->OnClick();
    EXPECT_EQ(lines.back(), "Undone");
    EXPECT_EQ(starts, 0);
    // C is held but not yet joined, so there is something new to put together and the tap starts
    // the puzzle.
    held = {"A", "B", "C"};
    page->OnGetting();
    page->OnClick();
    EXPECT_EQ(starts, 1);
    held = {"A", "B", "C", "D", "E"};
    page->OnGetting();
    EXPECT_EQ(page->State(), MemoryState::GetAllItems);
    page->OnGetting();  // ignored once all are held
    // The count follows the OnGetting calls that were accepted, not the pieces held: four calls
    // counted, the fifth ignored, while five pieces are held.
    EXPECT_EQ(page->ItemCount(), 4);
}

}  // namespace
