/*
 * Plays the three-slot sort puzzle with pointer calls, colliders and engine steps. A test opens it
 * with a start slot and a solution slot for each piece, drops pieces at chosen places and reads
 * which slot each one then holds. The overlaps heard while the piece lies at the drop point decide
 * the result, so time must run between moving a piece and letting it go. The puzzle asks a static
 * hook which items are held, and the fixture sets and clears that hook around each test.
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
#include "ui/notebook/NotebookPage.h"
#include "ui/notebook/NotebookPuzzlePageBase.h"
#include "ui/notebook/NotebookPuzzleSort.h"

using namespace Tovasi::UI;
using Platform::SceneObject;
using Platform::Vector3;

namespace {

// Slots at x = -100, 0 and 100; pieces are 80-unit boxes named after their item keys.
class SortPuzzleTest : public ::testing::Test {
protected:
    // One test calls this again for every case, so the piece list and the counters have to be
    // cleared here.
    void SetUp() override {
        Platform::Reset();
        pieces.clear();
        completed = opened = 0;
        NotebookPuzzlePageBase::HasItem = [this](const std::string& k) { return held.count(k) > 0; };
        SceneObject* root = SceneObject::Create("Sort");
        puzzle = root->AddComponent<NotebookPuzzleSortHandler>();
        auto* pos = root->AddComponent<SortPosition>();
        auto marker = [&](const char* name, float x) {
            SceneObject* m = SceneObject::Create(name);
            m->GetTransform()->SetPosition({x, 0, 0});
            return m->GetTransform();
        };
        pos->PosLeft = marker("L", -100);
        pos->PosCenter = marker("C", 0);
        pos->PosRight = marker("R", 100);
        puzzle->m_pos = pos;
        const char* names[] = {"A", "B", "C"};
        for (int i = 0; i < 3; ++i) {
            SceneObject* o = SceneObject::Create(names[i]);
            o->GetTransform()->SetParent(root->GetTransform());
            auto* box = o->AddComponent<Platform::BoxCollider2D>();
            // Boxes 80 wide on slots 100 apart leave a gap of 20, so pieces at rest do not touch.
            box->size = {80, 80};
            box->isTrigger = true;
            o->AddComponent<NotebookItem>()->Key = names[i];
            pieces.push_back(o->AddComponent<SortItemHandler>());
        }
        // Runs after the markers and all three pieces are in place, as they are what the puzzle
        // works with.
        puzzle->Init();
        puzzle->CompletedEvent = [this] { ++completed; };
    }
    // The hook is static and captures this fixture, which is destroyed after the test, so it must
    // not outlive it.
    void TearDown() override { NotebookPuzzlePageBase::HasItem = nullptr; }

    // Opens the puzzle with the pieces' start and solution slots (A, B, C in list order).
    void Open(std::vector<SortKey> start, std::vector<SortKey> solution) {
        // The slots must be set before TriggerStart, which places the pieces by them.
        for (int i = 0; i < 3; ++i) {
            pieces[i]->m_startPos = start[i];
            pieces[i]->m_endPos = solution[i];
        }
        puzzle->TriggerStart([this] { ++opened; });
        Platform::Engine::StepSeconds(0.6f);
    }
    // Drags a piece to world x and drops it there.
    void Drop(SortItemHandler* p, float x) {
        Platform::PointerEventData e;
        e.dragging = true;
        p->OnPointerDown(e);
        p->OnBeginDrag(e);
        p->GetTransform()->SetPosition({x, 0, 0});
        Platform::Engine::StepSeconds(0.05f);  // the overlaps are heard
        p->OnEndDrag(e);
        Platform::Engine::StepSeconds(0.2f);
    }
    // Listed by piece and not from left to right: Center, Left, Right means that A is in the
    // centre, B on the left and C on the right.
    std::vector<SortKey> Slots() const {
        std::vector<SortKey> out;
        for (auto* p : pieces) out.push_back(p->Key());
        return out;
    }

    std::set<std::string> held{"A", "B", "C"};
    NotebookPuzzleSortHandler* puzzle = nullptr;
    std::vector<SortItemHandler*> pieces;
    int completed = 0, opened = 0;
};

using K = SortKey;

TEST_F(SortPuzzleTest, OpeningSpreadsThePiecesAndOnlyASwapChecksTheAnswer) {
    EXPECT_TRUE(puzzle->IsGetAllItems());
    held.erase("B");
    EXPECT_FALSE(puzzle->IsGetAllItems());
    // Already in solution order: not complete until a swap happens.
    Open({K::Left, K::Center, K::Right}, {K::Left, K::Center, K::Right});
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(completed, 0);
    EXPECT_NEAR(pieces[2]->GetTransform()->Position().x, 100, 1e-3);
    Drop(pieces[0], 0);  // A onto B: swap
    EXPECT_EQ(Slots(), (std::vector{K::Center, K::Left, K::Right}));
    EXPECT_EQ(completed, 0);
    // After the swap A rests at 0, so dropping B there touches A and nothing else.
    Drop(pieces[1], 0);  // B back onto A: solved after the swap
    EXPECT_EQ(Slots(), (std::vector{K::Left, K::Center, K::Right}));
    EXPECT_EQ(completed, 1);
}

TEST_F(SortPuzzleTest, DropsTouchingOneTwoOrNoPieces) {
    struct Case {
        const char* what;
        int dragged;
        float x;
        std::vector<SortKey> after;
    };
    // Start: A left, B centre, C right; solution: C, A, B.
    const Case cases[] = {
        {"side piece between the two others swaps with the centre one", 0, 50,
         {K::Center, K::Left, K::Right}},
        {"centre piece over both sides stays in the centre", 1, 0.1f, {K::Left, K::Center, K::Right}},
        {"a drop touching nothing goes back", 2, 400, {K::Left, K::Center, K::Right}},
        {"one touched piece swaps", 2, -90, {K::Right, K::Center, K::Left}},
    };
    for (const Case& c : cases) {
        SetUp();
        Open({K::Left, K::Center, K::Right}, {K::Center, K::Right, K::Left});
        // At 150 wide the piece spans about -75 to 75 and passes its neighbours' inner edges at
        // -60 and 60; at 80 it would end at 40.
        if (std::string(c.what).starts_with("centre")) {
            // Widen the centre piece so it reaches over both neighbours.
            pieces[1]->GetComponent<Platform::BoxCollider2D>()->size = {150, 80};
        }
        Drop(pieces[c.dragged], c.x);
        EXPECT_EQ(Slots(), c.after) << c.what;
        // Turns a slot into its marker's place: Left gives (0 - 1) * 100 = -100 and Right gives
        // 100.
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(pieces[i]->GetTransform()->Position().x, (static_cast<int>(c.after[i]) - 1) * 100.0f, 1e-3)
                << c.what;
        // Overlaps left over from this drop would otherwise count in the next one.
        EXPECT_TRUE(pieces[c.dragged]->Triggers().empty());
        // None of the resulting orders is the solution, so even a drop that swaps must not
        // complete the puzzle.
        EXPECT_EQ(completed, 0) << c.what;
    }
}

TEST_F(SortPuzzleTest, APieceWithoutAStartSlotStaysWhereItIs) {
    pieces[1]->GetTransform()->SetPosition({7, 7, 0});
    Open({K::Left, K::Unknown, K::Right}, {K::Left, K::Center, K::Right});
    EXPECT_NEAR(pieces[1]->GetTransform()->Position().x, 7, 1e-3);
    EXPECT_EQ(opened, 1);  // the last piece moved and carried the callback
    // Ending calls back within the call and switches the colliders off. Hiding the pieces is the
    // job of Hidden, which also accepts an empty callback.
    puzzle->TriggerEnd([this] { ++opened; });
    EXPECT_EQ(opened, 2);
    EXPECT_FALSE(pieces[0]->GetComponent<Platform::BoxCollider2D>()->Enabled());
    puzzle->Hidden({});
    EXPECT_FALSE(pieces[0]->Owner()->ActiveSelf());
}

}  // namespace
