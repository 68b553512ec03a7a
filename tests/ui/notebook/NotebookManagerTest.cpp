/*
 * Plays a NotebookManager through its states, page turns, item deliveries and puzzles, and checks
 * state, lock, mask, sounds and callbacks after simulated time has run. Most tests first give
 * items and then settle the notebook in a state, since without items it stays hidden.
 * NotebookItemsTest puts a recorder in the place of the item page: it keeps the callbacks the
 * notebook hands out, and a test fires them by hand to act out the move and the close. The last
 * test uses no fixture; it loads the two demo prefabs and presses their own buttons.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/ui/Book.h"
#include "platform/ui/Selectable.h"
#include "services/input/BackController.h"
#include "storydata/events/DomainEvents.h"
#include "storydata/records/ActionEvent.h"
#include "tests/ui/notebook/NotebookFixture.h"
#include "ui/notebook/NotebookPage.h"
#include "ui/notebook/NotebookTab.h"

using namespace NotebookTests;
using Tovasi::ItemInfo;
using Tovasi::GameFlow::ActionEvent;
using Tovasi::GameFlow::ActionType;
using Tovasi::UI::NotebookButton;
using Tovasi::UI::NotebookPage;
using Tovasi::UI::NotebookTab;

namespace {

// True while something holds the NotebookOpen priority in the back controller, which the first
// test expects of an open book and not of a closed one.
bool Registered() {
    return Tovasi::Inputs::BackController::I()->IsRegistered(Tovasi::Inputs::BackPriority::NotebookOpen);
}

TEST_F(NotebookTest, StartsHiddenAndOpensOrShowsTheIconOnlyWithItems) {
    EXPECT_TRUE(notebook->IsHidden());
    EXPECT_FALSE(notebook->IsLock());
    int called = 0;
    // With no items both requests are refused, yet each calls back inside the call, before any
    // time runs, so a caller waiting on the callback is not left hanging.
    notebook->SwitchState(NotebookState::Icon, true, [&] { ++called; });
    notebook->SwitchState(NotebookState::Open, true, [&] { ++called; });
    EXPECT_EQ(called, 2);
    EXPECT_TRUE(notebook->IsHidden());
    EXPECT_FALSE(notebook->IsLock());

    Own({"Key"});
    Settle(NotebookState::Icon);
    EXPECT_EQ(notebook->State(), NotebookState::Icon);
    EXPECT_TRUE(notebook->IsTriggerOpen());
    Settle(NotebookState::Open);
    EXPECT_TRUE(notebook->IsOpening());
    // The mask and the back registration go with the open book: both are present here and both
    // must be gone once it is an icon again.
    EXPECT_TRUE(blockMask);
    EXPECT_TRUE(Registered());
    // The tap outside the open book closes it like the close button.
    ASSERT_TRUE(maskClick);
    maskClick();
    Run(1.5f);
    EXPECT_EQ(notebook->State(), NotebookState::Icon);
    EXPECT_FALSE(blockMask);
    EXPECT_FALSE(Registered());
}

// Every move, tweened or not, from every place: the notebook is locked while it moves, unlocked
// after, ends where it was sent and calls back once.
TEST_F(NotebookTest, EveryMoveLocksWhileMovingAndReleasesAtTheEnd) {
    // Without an item the moves to Icon and Open would leave the notebook hidden, and the check on
    // the starting place below would fail.
    Own({"Key"});
    const NotebookState places[] = {NotebookState::Icon, NotebookState::Open, NotebookState::Hidden,
                                    NotebookState::Getting};
    // Two kinds of move, four starts and four targets make 32 combinations, including those where
    // the notebook is already at its target.
    for (bool tween : {true, false})
        for (NotebookState from : places)
            for (NotebookState to : places) {
                SCOPED_TRACE(std::string(tween ? "tweened " : "untweened ") + Platform::EnumToString(from) + " -> " +
                             Platform::EnumToString(to));
                // An untweened move reaches its place within the call, so the state can be
                // asserted with no time run. The same notebook serves every combination, so each
                // one starts from wherever the last one ended.
                notebook->SwitchState(from, false);
                ASSERT_EQ(notebook->State(), from);
                int called = 0;
                notebook->SwitchState(to, tween, [&] { ++called; });
                // The lock is demanded just for a tweened move between two different places; the
                // other cases may be finished by the time the call returns.
                if (tween && from != to) {
                    EXPECT_TRUE(notebook->IsLock());
                }
                Run(2);
                EXPECT_EQ(notebook->State(), to);
                EXPECT_FALSE(notebook->IsLock());
                // Exactly one: a lost callback and a repeated one both fail, also when start and
                // target are the same.
                EXPECT_EQ(called, 1);
                if (to == NotebookState::Open) {
                    EXPECT_TRUE(blockMask);
                }
                if (to == NotebookState::Icon || to == NotebookState::Hidden) {
                    EXPECT_FALSE(blockMask);
                }
            }
}

TEST_F(NotebookTest, APlayingMoveAnswersItsOwnStateAndIsCutShortByAnother) {
    Own({"Key"});
    Settle(NotebookState::Icon);
    int opened = 0, again = 0, closed = 0;
    notebook->SwitchState(NotebookState::Open, true, [&] { ++opened; });
    // A tenth of a second leaves the opening tween under way, so the next two requests meet a
    // notebook in motion.
    Run(0.1f);
    // Asking for the state already being moved to calls back at once, although the move itself
    // goes on and keeps its lock.
    notebook->SwitchState(NotebookState::Open, true, [&] { ++again; });
    EXPECT_EQ(again, 1);
    EXPECT_TRUE(notebook->IsLock());
    // The lock of a running move does not refuse a different target. This request takes over and
    // calls back when its own tween ends, while the first request's callback is dropped, so code
    // that must run in any case cannot hang on it.
    notebook->SwitchState(NotebookState::Icon, true, [&] { ++closed; });
    Run(2);
    EXPECT_EQ(opened, 0);  // the cut move never completes
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(notebook->State(), NotebookState::Icon);
    EXPECT_FALSE(notebook->IsLock());
}

TEST_F(NotebookTest, APuzzleRequestLocksInPlaceAndRefusedMovesCallBackOnRelease) {
    Own({"Key"});
    Settle(NotebookState::Icon);
    // Puzzle is not a place to move to: the request sets the lock and the notebook's state stays
    // Icon.
    notebook->SwitchState(NotebookState::Puzzle, true);
    EXPECT_TRUE(notebook->IsLock());
    EXPECT_EQ(notebook->State(), NotebookState::Icon);
    int called = 0;
    // Under the puzzle's lock the move is refused but its callback is kept. Releasing the lock
    // runs it, although the book never opened, so the callback means that the request is settled
    // and not that the state was reached.
    notebook->SwitchState(NotebookState::Open, true, [&] { ++called; });
    notebook->TriggerToOpen();
    Run(1);
    EXPECT_EQ(notebook->State(), NotebookState::Icon);
    EXPECT_EQ(called, 0);
    notebook->SetIsLock(false);
    EXPECT_EQ(called, 1);
    // The first release emptied the list of waiting callbacks, so a second one finds nothing to
    // run and the count stays 1.
    notebook->SetIsLock(false);
    EXPECT_EQ(called, 1);
    Settle(NotebookState::Open);
    EXPECT_TRUE(notebook->IsOpening());
}

TEST_F(NotebookTest, InitItemsShowsTheLastOwnedPageAndLimitsDragging) {
    struct Case {
        std::vector<std::string> items;
        int maxPage;
        int paper;
    };
    // The expected paper follows from the last page: pages 2 and 3 both lie on paper 2, and page
    // 10 lies on paper 6.
    const Case cases[] = {
        {{"Key", "Photo"}, 3, 2},   // last page is a right page: it cannot be dragged
        {{"Key", "Letter"}, 2, 2},  // last page is a left page: it can
        {{"Coin"}, 10, 6},
    };
    for (const Case& c : cases) {
        // A fresh notebook for each case, so that the last page 3 of the first case cannot linger
        // in the second, which expects 2.
        Rebuild();
        Own(c.items);
        EXPECT_EQ(notebook->MaxPageNumber(), c.maxPage);
        EXPECT_EQ(notebook->GetBook()->CurrentPaper(), c.paper);
        // Tabs go by the odd page of a spread, and setting the lowest bit rounds an even page up
        // to it: 2 gives 3, 3 stays 3 and 10 gives 11.
        const int mark = c.maxPage | 1;
        EXPECT_EQ(notebook->CurrentTab(), mark);
        ASSERT_TRUE(notebook->TabAt(mark));
        // The current tab is already known while the book is closed, but its mark is not out yet.
        EXPECT_FALSE(notebook->TabAt(mark)->IsMark);
        for (int page = 1; page <= 10; ++page) {
            const bool left = page % 2 == 0;
            // Pages before the last one can be dragged, and the last one can if it is even. With
            // last page 3, pages 1 and 2 flip and 3 does not; with last page 2, both 1 and 2 flip.
            EXPECT_EQ(notebook->PageAt(page)->IsFlip(), page < c.maxPage || (page == c.maxPage && left))
                << "page " << page;
        }
    }
    // Opening brings the hidden mark in.
    Settle(NotebookState::Icon);
    Settle(NotebookState::Open);
    // The notebook still holds the last case, whose last page 10 belongs to tab 11.
    NotebookTab* tab = notebook->TabAt(11);
    EXPECT_TRUE(tab->IsMark);
    EXPECT_TRUE(tab->MarkFront()->Owner()->ActiveSelf());
    // Closing takes the mark out with a tween; both layers end inactive.
    Settle(NotebookState::Icon);
    EXPECT_FALSE(tab->IsMark);
    EXPECT_FALSE(tab->MarkBack()->Owner()->ActiveSelf());
    EXPECT_FALSE(tab->MarkFront()->Owner()->ActiveSelf());
}

TEST_F(NotebookTest, TabTapTurnsFarWithItsSoundAndLocksUntilTheLastPaper) {
    Own({"Key", "Coin"});
    // Owning Coin shows paper 6, so the book is first put back to paper 1 to give the tap a long
    // way to go.
    notebook->GotoPage(1, false);
    Settle(NotebookState::Icon);
    Settle(NotebookState::Open);
    ASSERT_EQ(notebook->GetBook()->CurrentPaper(), 1);
    // Drops the sounds made while opening, so that the checks below hear just those of the tap.
    sounds.clear();
    notebook->ClickGotoPage(9);
    EXPECT_TRUE(notebook->IsLock());
    // Page 9 lies on paper 5, four papers on from paper 1, which matches the 4 in the sound's
    // name.
    EXPECT_NE(std::find(sounds.begin(), sounds.end(), "SFX/Notebook/TurnPage_4"), sounds.end());
    EXPECT_EQ(sounds.back(), "SFX/Notebook/Tab");
    // Half a second is too short for four papers, so the lock must still be held; it may not be
    // released after the first paper.
    Run(0.5f);
    EXPECT_TRUE(notebook->IsLock());
    Run(2);
    EXPECT_EQ(notebook->GetBook()->CurrentPaper(), 5);
    EXPECT_FALSE(notebook->IsLock());
    EXPECT_EQ(notebook->CurrentTab(), 9);
    EXPECT_TRUE(notebook->TabAt(9)->IsMark);
    EXPECT_FALSE(notebook->TabAt(1)->IsMark);

    // Not open, or a puzzle running: no tweened turn.
    notebook->SetButtonMode(NotebookButton::Hidden, false);
    // Checked without running time: a turn that had started would have locked the notebook at
    // once, as the tap on tab 9 did.
    notebook->ClickGotoPage(1);
    EXPECT_FALSE(notebook->IsLock());
    EXPECT_EQ(notebook->GetBook()->CurrentPaper(), 5);
}

// A turn whose page lies on the paper already shown has nothing to flip; it must still end and
// let the notebook go.
TEST_F(NotebookTest, ATurnToTheCurrentPaperEndsAtOnce) {
    Own({"Key"});
    Settle(NotebookState::Icon);
    Settle(NotebookState::Open);
    ASSERT_EQ(notebook->CurrentTab(), 1);
    notebook->GotoPage(0, true);  // page 0 is the left page of paper 1
    Run(1);
    EXPECT_FALSE(notebook->IsLock());
    EXPECT_EQ(notebook->GetBook()->CurrentPaper(), 1);
    // A second sign that the turn has let go: the notebook still takes the move back to its icon.
    Settle(NotebookState::Icon);
    EXPECT_EQ(notebook->State(), NotebookState::Icon);
}

TEST_F(NotebookTest, GotoPageClampsAndIgnoresTheCurrentTab) {
    // 99 lies past the end and lands on the last paper, 6, with tab 11; -5 below lands on paper 1
    // with tab 1.
    notebook->GotoPage(99, false);
    EXPECT_EQ(notebook->GetBook()->CurrentPaper(), 6);
    EXPECT_EQ(notebook->CurrentTab(), 11);
    notebook->GotoPage(-5, false);
    EXPECT_EQ(notebook->GetBook()->CurrentPaper(), 1);
    EXPECT_EQ(notebook->CurrentTab(), 1);
    // Moves the book without telling the notebook, so paper 4 and tab 1 disagree. If the next call
    // did any turning, the paper would go back to 1.
    notebook->GetBook()->SetCurrentPaper(4);
    notebook->GotoPage(1, false);  // already the current tab: nothing happens
    EXPECT_EQ(notebook->GetBook()->CurrentPaper(), 4);

    Platform::LogCapture log;
    int called = 0;
    // No tab has the number 42. The call logs that and still calls back at once, so a chain
    // waiting on the mark goes on.
    notebook->TweenMark(42, true, false, [&] { ++called; });
    EXPECT_EQ(called, 1);
    // Has to be an ASSERT, because reading the last element of an empty list below would be
    // undefined.
    ASSERT_FALSE(log.lines.empty());
    EXPECT_NE(log.lines.back().second.find("Not contain tab : 42"), std::string::npos);
}

// What the notebook passed to its item page in the latest delivery. The callbacks are empty until
// then, and calling an empty std::function throws.
struct Delivery {
    int gets = 0;
    ItemInfo info;
    std::function<void()> close, moveStart, moveEnd;
};

// Starts each test as an icon with Coin already owned, which gives the tests a duplicate key to
// deliver.
class NotebookItemsTest : public NotebookTest {
protected:
    // The base must build the notebook before the event can be set on it. The record is cleared
    // here too, because tests that rebuild in a loop count deliveries from zero for each case.
    void Build() override {
        NotebookTest::Build();
        got = Delivery{};
        // Records and does nothing else, so a delivery stays at whatever stage the test has played
        // it to.
        notebook->GetItemEvent = [this](const ItemInfo& info, std::function<void()> fnClose,
                                        std::function<void()> fnMoveStart, std::function<void()> fnMoveEnd) {
            ++got.gets;
            got.info = info;
            got.close = fnClose;
            got.moveStart = fnMoveStart;
            got.moveEnd = fnMoveEnd;
        };
        Own({"Coin"});
        Settle(NotebookState::Icon);
    }
    Delivery got;
};

TEST_F(NotebookItemsTest, TheEndTypeDecidesWhenTheDeliveryReportsItsEnd) {
    struct Case {
        const char* key;
        int gets;            // presented on an item page
        const char* endsAt;  // "now", "start" (the move starts) or "end" (the move ends)
        NotebookState afterClose;
        bool lockedAfterClose;
    };
    const Case cases[] = {
        {"Key", 1, "end", NotebookState::Open, false},     // icon page
        {"Photo", 1, "start", NotebookState::Open, true},  // close-up: open and locked
        {"Letter", 1, "now", NotebookState::Icon, false},  // description page
        {"Note", 0, "now", NotebookState::Icon, false},    // not presented
        {"Secret", 0, "now", NotebookState::Icon, false},  // on no page
        {"Coin", 0, "now", NotebookState::Icon, false},    // already owned
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        Rebuild();
        int ended = 0;
        notebook->AddItem(c.key, [&] { ++ended; });
        EXPECT_TRUE(notebook->HasItem(c.key));
        EXPECT_EQ(got.gets, c.gets);
        const std::string endsAt = c.endsAt;
        // Read before any time has run, so "now" means that the callback came from within AddItem.
        EXPECT_EQ(ended, endsAt == "now" ? 1 : 0);
        // A key that was not presented has handed over no callbacks, so there is nothing more to
        // play.
        if (c.gets == 0) continue;
        EXPECT_EQ(got.info.Key, c.key);
        EXPECT_EQ(notebook->State(), NotebookState::Getting);
        Run(1);
        if (got.moveStart) got.moveStart();
        // By now the "now" and "start" cases have reported. Photo goes from 0 to 1 at this point,
        // while Key stays at 0 until the move ends.
        EXPECT_EQ(ended, endsAt == "end" ? 0 : 1);
        if (got.moveEnd) got.moveEnd();
        // The total is 1 whichever stage reported, so the later stages must not report a second
        // time.
        EXPECT_EQ(ended, 1);
        got.close();
        Run(2);
        EXPECT_EQ(notebook->State(), c.afterClose);
        EXPECT_EQ(notebook->IsLock(), c.lockedAfterClose);
    }
}

// The story goes on while an item page is still up (its delivery ended at the move); the step it
// starts asks the notebook away, and the page's close does not bring the notebook back over it.
TEST_F(NotebookItemsTest, TheStorysNextStepWinsOverTheItemPagesClose) {
    for (const char* key : {"Key", "Photo", "Letter"}) {
        SCOPED_TRACE(key);
        Rebuild();
        bool ended = false;
        notebook->AddItem(key, [&] {
            ended = true;
            notebook->SwitchStateForStory(NotebookState::Hidden, true);
        });
        Run(1);
        // Which of the two callbacks ends the delivery depends on the key, so both are fired in
        // their natural order.
        if (got.moveStart) got.moveStart();
        if (got.moveEnd) got.moveEnd();
        // If the callback had not run, nobody would have asked for Hidden and the last check would
        // prove nothing.
        ASSERT_TRUE(ended);
        got.close();
        Run(2);
        EXPECT_EQ(notebook->State(), NotebookState::Hidden);
    }
}

TEST_F(NotebookItemsTest, AnEmptyOrOwnedDeliveryRunsEveryQueuedCloseAtOnce) {
    int first = 0, second = 0;
    notebook->AddItem("Key", [&] { ++first; });
    EXPECT_EQ(first, 0);
    // Key still waits for the end of its move here. Coin is owned and gives nothing to present, so
    // the whole queue is run, Key's callback included.
    notebook->AddItem(std::vector<std::string>{"Coin"}, [&] { ++second; });
    EXPECT_EQ((std::pair{first, second}), (std::pair{1, 1}));
    // A callback leaves the queue once it has run: the count goes from 1 to 2 and not to 3. The
    // vector type is written out because AddItem also takes a single key.
    notebook->AddItem(std::vector<std::string>{}, [&] { ++second; });
    EXPECT_EQ(second, 2);
}

// A key that is not presented never reports the end of a move, so it must not hold back the
// delivery of the keys given with it.
TEST_F(NotebookItemsTest, AKeyThatIsNotPresentedDoesNotHoldTheDeliveryBack) {
    int ended = 0;
    notebook->AddItem(std::vector<std::string>{"Letter", "Note"}, [&] { ++ended; });
    // Both keys go in with one call, but just Letter reaches the item page. Its kind of page
    // reports at once, so the delivery is over before any time runs.
    EXPECT_EQ(got.gets, 1);
    EXPECT_EQ(ended, 1);
}

TEST_F(NotebookItemsTest, APigmentItemMarksItsCutSceneAsNotYetShown) {
    using Tovasi::GameFlow::DeviceCacher;
    // Sets the flag to shown beforehand, so that the delivery has something to clear; the
    // assertion after it makes sure the starting point holds.
    DeviceCacher::SavePigmentData(Tovasi::GameFlow::FlowMode::Ingame, Tovasi::PigmentColor::Yellow, true);
    ASSERT_TRUE(
        DeviceCacher::GetPigmentData(Tovasi::GameFlow::FlowMode::Ingame).IsShowCinema(Tovasi::PigmentColor::Yellow));
    EXPECT_FALSE(Tovasi::PigmentCacher::HasPigment(Tovasi::PigmentColor::Yellow));
    notebook->AddItem("Pigment_Yellow");
    EXPECT_FALSE(
        DeviceCacher::GetPigmentData(Tovasi::GameFlow::FlowMode::Ingame).IsShowCinema(Tovasi::PigmentColor::Yellow));
    EXPECT_TRUE(Tovasi::PigmentCacher::HasPigment(Tovasi::PigmentColor::Yellow));
}

TEST_F(NotebookItemsTest, RemovingAnItemHidesItsPicturesAndEmptyTabs) {
    notebook->AddItem(std::vector<std::string>{"Ticket", "Coin"});
    NotebookPage* six = notebook->PageAt(6);
    NotebookPage* nine = notebook->PageAt(9);
    EXPECT_EQ(six->ItemCount(), 1);
    EXPECT_EQ(nine->ItemCount(), 2);
    // Removal reaches each page that pictures the key: page 6 had one picture of Ticket and page 9
    // had two, and both counts fall to 0.
    notebook->RemoveItem({"Ticket"});
    EXPECT_FALSE(notebook->HasItem("Ticket"));
    EXPECT_EQ(six->ItemCount(), 0);
    EXPECT_EQ(nine->ItemCount(), 0);
    EXPECT_FALSE(six->Tab()->Owner()->ActiveSelf());
    EXPECT_TRUE(notebook->PageAt(10)->Tab()->Owner()->ActiveSelf());  // Coin is still on its spread
    EXPECT_FALSE(notebook->PageAt(10)->UsingItem("Ticket"));
}

TEST_F(NotebookItemsTest, TappingAnOwnedItemOpensItsPageOrSaysItsLine) {
    std::vector<ActionEvent> raised;
    auto listener =
        Tovasi::DomainListener<ActionEvent>::Lambda([&](const ActionEvent& e) { raised.push_back(e); }, notebook);
    Tovasi::DomainEvents::Register(listener);
    int clicks = 0;
    std::function<void()> clickClose;
    notebook->ClickItemEvent = [&](const ItemInfo&, std::function<void()> fnClose) {
        ++clicks;
        clickClose = fnClose;
    };
    Own({"Key", "Letter"});
    Settle(NotebookState::Icon);
    Settle(NotebookState::Open);
    Tovasi::UI::NotebookItem* key =
        notebook->PageAt(1)->Owner()->GetComponentInChildren<Tovasi::UI::NotebookItem>(true);
    Tovasi::UI::NotebookItem* letter =
        notebook->PageAt(2)->Owner()->GetComponentInChildren<Tovasi::UI::NotebookItem>(true);
    ASSERT_TRUE(key && letter);
    // Key has a page to show, so its tap goes to ClickItemEvent. Letter's tap raises a lower line
    // instead, with a text key built around the item's own key.
    key->TriggerClick();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(sounds.back(), "SFX/Item/Check");
    letter->TriggerClick();
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0], ActionEvent(ActionType::OS_Lower, "Item/Letter/Desc"));
    // The puzzle request locks the notebook, and a tap on an item is then ignored: the count stays
    // at 1.
    notebook->SwitchState(NotebookState::Puzzle, true);
    key->TriggerClick();
    EXPECT_EQ(clicks, 1);
    // The listener writes into a local vector by reference, so it has to be unregistered before
    // that vector goes out of scope.
    Tovasi::DomainEvents::Unregister(listener);
}

TEST_F(NotebookItemsTest, ANotebookPuzzleTakesOverTheCloseButtonAndTheOutsideTap) {
    Settle(NotebookState::Open);
    Platform::SceneObject* puzzle = Platform::SceneObject::Create("Puzzle");
    int left = 0;
    // Started with false, the puzzle offers no way out: the button is hidden and an outside tap
    // neither leaves the puzzle nor closes the book.
    notebook->PuzzleStart(puzzle, false, [&] { ++left; });
    EXPECT_EQ(notebook->ButtonMode(), NotebookButton::Hidden);
    EXPECT_EQ(puzzle->GetTransform()->Parent()->Owner()->Name(), "PuzzleRoot");
    maskClick();  // swallowed: the puzzle cannot be left
    EXPECT_EQ(left, 0);
    EXPECT_TRUE(blockMask);
    EXPECT_TRUE(notebook->IsOpening());

    // With the exit button showing, leaving is allowed, and the leave callback runs once. The
    // button then goes back to Close even before PuzzleEnd detaches the puzzle object.
    notebook->SetButtonMode(NotebookButton::PuzzleExit, false);
    notebook->ClickGotoPage(3);  // a tab tap leaves the puzzle
    EXPECT_EQ(left, 1);
    EXPECT_EQ(notebook->ButtonMode(), NotebookButton::Close);
    notebook->PuzzleEnd(puzzle, true);
    EXPECT_EQ(puzzle->GetTransform()->Parent(), nullptr);

    std::vector<ActionEvent> raised;
    auto listener =
        Tovasi::DomainListener<ActionEvent>::Lambda([&](const ActionEvent& e) { raised.push_back(e); }, notebook);
    Tovasi::DomainEvents::Register(listener);
    notebook->PuzzleStart(puzzle, true, {});
    // Ended with false, the puzzle is detached at once but its closing event is held back until
    // the player closes the book.
    notebook->PuzzleEnd(puzzle, false, {ActionEvent(ActionType::Puzzle_End, "Notebook/Jigsaw")});
    EXPECT_EQ(puzzle->GetTransform()->Parent(), nullptr);
    EXPECT_EQ(notebook->ButtonMode(), NotebookButton::Close);
    EXPECT_TRUE(raised.empty());
    notebook->TriggerClick_CloseButton();
    // Checked before time runs: the event goes out with the press and does not wait for the
    // closing tween.
    ASSERT_EQ(raised.size(), 1u);
    EXPECT_EQ(raised[0].Type, ActionType::Puzzle_End);
    Run(2);
    EXPECT_EQ(notebook->State(), NotebookState::Icon);
    Tovasi::DomainEvents::Unregister(listener);
}

}  // namespace

namespace {

// The demo's two notebooks start, take the saved items and open.
TEST(DemoNotebookTest, BothStoryModesHaveAWorkingNotebook) {
    const std::pair<const char*, Tovasi::GameFlow::FlowMode> notebooks[] = {
        {"UI/Notebook/NotebookIngame", Tovasi::GameFlow::FlowMode::Ingame},
        {"UI/Notebook/NotebookDLC", Tovasi::GameFlow::FlowMode::DLC},
    };
    for (auto [path, mode] : notebooks) {
        SCOPED_TRACE(path);
        // Each pass starts from a reset platform, so the second notebook cannot lean on what the
        // first left behind; the content root is then set again.
        Platform::Reset();
        Platform::Resources::SetContentRoot(TOVASI_SOURCE_DIR "/content/demo");
        // Starts listening before the prefab is loaded, so errors from loading count as well.
        Platform::LogCapture log;
        auto prefab = Platform::Resources::Load<Platform::Prefab>(path);
        ASSERT_TRUE(prefab);
        NotebookManager* notebook = prefab->Instantiate()->GetComponent<NotebookManager>();
        ASSERT_TRUE(notebook);
        notebook->Init();
        EXPECT_EQ(notebook->Mode(), mode);
        EXPECT_TRUE(notebook->IsHidden());
        // The items must be in before the move to Icon, which a notebook without items refuses.
        notebook->InitItems(std::make_shared<std::vector<std::string>>(std::vector<std::string>{"Brush", "Ticket"}));
        notebook->SwitchState(NotebookState::Icon, false);
        // The authored taps: the icon opens the book, a tab turns it, the close button shuts it.
        Platform::Transform* root = notebook->GetTransform();
        // Presses the button at a path below the root and runs four seconds, enough for the tween
        // or page turn to finish before the next press. The ASSERT leaves just this lambda, which
        // is why it returns nothing.
        auto press = [&](const char* child) {
            Platform::Transform* t = root->Find(child);
            ASSERT_TRUE(t) << child;
            t->Owner()->GetComponent<Platform::Button>()->Press();
            Platform::Engine::StepSeconds(4);
        };
        press("MoveRoot/Icon");
        EXPECT_TRUE(notebook->IsOpening());
        press("MoveRoot/BookRoot/Tabs/Tab1");
        EXPECT_EQ(notebook->CurrentTab(), 1);
        EXPECT_EQ(notebook->GetBook()->CurrentPaper(), 1);
        press("MoveRoot/BookRoot/CloseButton");
        EXPECT_EQ(notebook->State(), NotebookState::Icon);
        press("MoveRoot/Icon");
        EXPECT_TRUE(notebook->IsOpening());
        EXPECT_FALSE(notebook->IsLock());
        EXPECT_EQ(notebook->GetItemInfo("Ticket")->GettingType, Tovasi::ItemGettingType::None);
        // Fails on any logged error, and on any line with the word "operation" whatever its level.
        for (const auto& [level, line] : log.lines) {
            EXPECT_NE(level, Platform::LogLevel::Error) << line;
            EXPECT_EQ(line.find("operation"), std::string::npos) << line;
        }
    }
}

}  // namespace
