/*
 * Checks the parts of a notebook without its manager: the sums that map pages to papers and marks,
 * the component that flips a book to a far paper, and a page that shows its item pictures by key.
 * The flipper tests step the engine and note when papers start and finish turning, as timing is
 * what they are after. The page test builds its pictures by hand and calls Init first, because
 * Init is what gathers them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/ui/Book.h"
#include "platform/ui/Graphic.h"
#include "ui/notebook/AutoFlip_Tovasi.h"
#include "ui/notebook/NotebookPage.h"
#include "ui/notebook/NotebookTab.h"
#include "ui/notebook/NotebookTypes.h"

using namespace Tovasi::UI;
using Platform::Book;
using Platform::SceneObject;

namespace {

TEST(NotebookPagesArithmetic, PapersMarksAndPagesOfTheBook) {
    struct Case {
        int page, paper, mark;
    };
    // Two neighbouring pages share a paper, and the mark is the odd one of the pair. Page 8 gives
    // 8 / 2 + 1 = 5 with mark 9, the same as page 9; -1 counts like page 0.
    const Case cases[] = {{-1, 1, 1}, {0, 1, 1}, {1, 1, 1}, {2, 2, 3}, {3, 2, 3}, {8, 5, 9}, {9, 5, 9}, {10, 6, 11}};
    for (const Case& c : cases) {
        EXPECT_EQ(NotebookPages::PaperOf(c.page), c.paper) << c.page;
        EXPECT_EQ(NotebookPages::MarkOf(c.page), c.mark) << c.page;
    }
    // The way back gives the odd page: 2 * 5 - 1 = 9.
    EXPECT_EQ(NotebookPages::PageOfPaper(5), 9);
}

// A book of six papers with the flipper beside it, turned to paper 1.
class FlipperTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::Reset();
        SceneObject* o = SceneObject::Create("Book");
        book = o->AddComponent<Book>();
        for (int i = 0; i < 6; ++i)
            book->papers.push_back({SceneObject::Create("F" + std::to_string(i)), SceneObject::Create("B")});
        book->SetCurrentPaper(1);
        flipper = o->AddComponent<AutoFlip_Tovasi>();
        flipper->PageFilpTime = 0.4f;
        // A curve that halves the later flips, so their times show.
        flipper->m_curve.keys = {{0, 1, -0.5f, -0.5f}, {1, 0.5f, -0.5f, -0.5f}};
        // Adds one time for each paper turned, so the list gives both the number of turns and
        // their moments.
        book->onFlip.AddLambda([this] { turns.push_back(static_cast<float>(Platform::Time::GameTime())); });
    }
    Book* book = nullptr;
    AutoFlip_Tovasi* flipper = nullptr;
    std::vector<float> turns;
};

TEST_F(FlipperTest, AFarTurnFlipsEachPaperOneFlipTimeAfterTheLast) {
    int finals = 0, completes = 0;
    flipper->StartFlipping(
        5, [&] { ++finals; }, [&] { ++completes; });
    EXPECT_FALSE(book->interactable);
    // The moments each paper starts to turn.
    std::vector<float> starts;
    // 240 frames of a sixtieth make four seconds, well over the four flips of at most 0.4 seconds
    // each.
    for (int frame = 0; frame < 240; ++frame) {
        // The counter changes when a paper starts to turn, so comparing it around each step finds
        // the start to within a frame.
        const int before = flipper->m_filpCurrentPapers;
        Platform::Engine::Step(1 / 60.0f);
        if (flipper->m_filpCurrentPapers != before) starts.push_back(static_cast<float>(Platform::Time::GameTime()));
        // By the frame in which the fourth paper starts, the final-page callback must have run; it
        // does not wait for that paper to finish.
        if (starts.size() == 4 && finals == 0) ADD_FAILURE() << "the final-page callback waits for the last paper";
    }
    EXPECT_EQ(book->CurrentPaper(), 5);
    EXPECT_EQ((std::pair{finals, completes}), (std::pair{1, 1}));
    EXPECT_TRUE(book->interactable);
    EXPECT_FALSE(flipper->Enabled());
    ASSERT_EQ(starts.size(), 4u);
    ASSERT_EQ(turns.size(), 4u);
    for (int i = 0; i < 4; ++i) {
        // The curve falls in a straight line from 1 to 0.5, so the four papers take about 0.4,
        // 0.33, 0.27 and 0.2 seconds.
        const float t = 0.4f * flipper->m_curve.Evaluate(i / 3.0f);
        // The last paper has no successor whose start would end its span, so its own finished turn
        // is used.
        const float next = i < 3 ? starts[i + 1] : turns[3];
        EXPECT_NEAR(next - starts[i], t, 2.5f / 60) << "paper " << i;
    }
}

TEST_F(FlipperTest, AOnePaperTurnTakesTheFlipTimeAndATurnToTheCurrentPaperEndsAtOnce) {
    int completes = 0;
    const float start = static_cast<float>(Platform::Time::GameTime());
    flipper->StartFlipping(0, {}, [&] { ++completes; });
    Platform::Engine::StepSeconds(1);
    ASSERT_EQ(turns.size(), 1u);
    EXPECT_NEAR(turns[0] - start, 0.4f, 0.05f);
    EXPECT_EQ(completes, 1);

    int finals = 0;
    // The book already shows this paper, so both callbacks run inside the call. The extra second
    // afterwards shows that neither comes again.
    flipper->StartFlipping(
        0, [&] { ++finals; }, [&] { ++completes; });
    EXPECT_EQ((std::pair{finals, completes}), (std::pair{1, 2}));
    EXPECT_TRUE(book->interactable);
    Platform::Engine::StepSeconds(1);
    EXPECT_EQ((std::pair{finals, completes}), (std::pair{1, 2}));
}

TEST(NotebookPageTest, PicturesShowPerKeyAndTheTabFollowsThem) {
    Platform::Reset();
    SceneObject* pageObject = SceneObject::Create("Page");
    NotebookPage* page = pageObject->AddComponent<NotebookPage>();
    auto picture = [&](const char* key) {
        SceneObject* o = SceneObject::Create(key);
        o->GetTransform()->SetParent(pageObject->GetTransform(), false);
        NotebookItem* item = o->AddComponent<NotebookItem>();
        item->Key = key;
        return item;
    };
    NotebookItem* a1 = picture("A");
    NotebookItem* a2 = picture("A");
    NotebookItem* b = picture("B");
    int firsts = 0, shows = 0;
    a1->GetItemFirstEvent.AddLambda([&] { ++firsts; });
    a1->GetItemEvent.AddLambda([&] { ++shows; });
    a2->GetItemEvent.AddLambda([&] { ++shows; });
    // Hidden before Init on purpose: inactive pictures must be gathered too.
    b->Owner()->SetActive(false);

    const auto& items = page->Init(4);
    EXPECT_EQ(page->PageNumber, 4);
    EXPECT_EQ(items.at("A").size(), 2u);
    EXPECT_EQ(items.at("B").size(), 1u);
    EXPECT_FALSE(a1->Owner()->ActiveSelf());

    EXPECT_FALSE(page->CheckItem("C", true));
    EXPECT_TRUE(page->CheckItem("A", false));
    // Both pictures of A are shown and counted, but the event fires on the first one alone. The
    // first-time event stays silent because the second argument is false.
    EXPECT_EQ(page->ItemCount(), 2);
    EXPECT_TRUE(a2->Owner()->ActiveSelf());
    EXPECT_EQ((std::pair{firsts, shows}), (std::pair{0, 1}));  // only the first picture tells
    EXPECT_TRUE(page->CheckItem("B", true));
    EXPECT_TRUE(page->UsingItem("A"));
    // The count is no running total: after B it is 1 and not 3, although A is still in use.
    EXPECT_EQ(page->ItemCount(), 1);
    EXPECT_TRUE(page->IsUnlock());
    EXPECT_FALSE(page->UsingItem("C"));
    page->SetIsFlip(true);  // no collider: ignored
    EXPECT_FALSE(page->IsFlip());
}

}  // namespace
