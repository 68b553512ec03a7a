#include <string>
#include <vector>

#include "UITestSupport.h"
#include "services/input/BackController.h"
#include "services/input/InputEvents.h"
#include "services/input/InputManager.h"
#include "storydata/events/DomainEvents.h"
#include "storydata/save/DeviceCacher.h"
#include "scenes/cinema/CinemaManager.h"
#include "ui/ingame/IngameUI.h"
#include "ui/notebook/NotebookManager.h"

using namespace Platform;
using namespace Tovasi::UI;
using Tovasi::DomainEvents;
using Tovasi::TextFadeState;
using Tovasi::GameFlow::Chapter;
using Tovasi::GameFlow::FlowMode;
using Tovasi::Inputs::InputManager;
using Tovasi::Inputs::LockType;

namespace {

// Line timings of the demo template: fade in 0.5 s, hold (the line's own time, else 2 s), fade
// out 0.5 s. "Ch1_OS_01" holds 3.5 s, "Ch1_OS_02" 2.5 s.
class IngameUITest : public UITest::UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        LoadAndWait(&UIManager::LoadIngame);
        ingame = ui->Ingame.Get();
        ingame->Init(FlowMode::Ingame);
        Step(0.1f);  // the notebook arrives
        lower = ingame->m_os->m_lower->Target();
        upper = ingame->m_os->m_upper->Target();
    }
    static float Alpha(const Graphic* g) { return g->Owner()->ActiveInHierarchy() ? g->GetColor().a : 0.0f; }

    IngameUI* ingame = nullptr;
    Text* lower = nullptr;
    Text* upper = nullptr;
};

// Both layers show at once, each for its own time; the state follows the layer used last.
TEST_F(IngameUITest, LinesShowInBothLayersForTheirOwnTimes) {
    EXPECT_EQ(Alpha(lower), 0);
    int lowerDone = 0, upperDone = 0;
    ingame->ShowOS("Ch1_OS_01", OSLayer::Lower, 0, [&] { ++lowerDone; });
    ingame->ShowOS("Ch1_OS_02", OSLayer::Upper, 0, [&] { ++upperDone; });
    Step(0.6f);
    EXPECT_EQ(lower->GetText().rfind("Where am I?", 0), 0u);
    EXPECT_EQ(upper->GetText(), "I should find something to paint with.");
    EXPECT_FLOAT_EQ(Alpha(lower), 1);
    EXPECT_FLOAT_EQ(Alpha(upper), 1);
    EXPECT_EQ(ingame->OSState(), TextFadeState::Display);
    Step(3.1f);
    EXPECT_EQ(upperDone, 1);
    EXPECT_EQ(lowerDone, 0);
    EXPECT_EQ(Alpha(upper), 0);
    EXPECT_EQ(ingame->OSState(), TextFadeState::NoContent);
    Step(1.0f);
    EXPECT_EQ(lowerDone, 1);
    EXPECT_EQ(Alpha(lower), 0);
}

// A key without text shows nothing and completes at once; a second line on the same layer
// restarts it and the first line's completion never comes; a fade-out ends a line early without
// its completion.
TEST_F(IngameUITest, EmptyRestartedAndFadedLines) {
    int done = 0;
    ingame->ShowOS("No/Such/Line", OSLayer::Upper, 0, [&] { ++done; });
    EXPECT_EQ(done, 1);
    Frames(2);
    EXPECT_EQ(Alpha(upper), 0);

    int first = 0, second = 0;
    ingame->ShowOS("Ch1_OS_01", OSLayer::Lower, 0, [&] { ++first; });
    Step(1.0f);
    ingame->ShowOS("Ch1_OS_02", OSLayer::Lower, 0, [&] { ++second; });
    Step(5.0f);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);

    int faded = 0;
    ingame->ShowOS("Ch1_OS_01", OSLayer::Lower, 0, [&] { ++faded; });
    Step(1.0f);
    ingame->FadeOutOS();
    Step(0.6f);
    EXPECT_EQ(Alpha(lower), 0);
    Step(5.0f);
    EXPECT_EQ(faded, 0);
}

// With a delay the text waits; the layer counts as used from the request on.
TEST_F(IngameUITest, DelayedLineWaitsForItsDelay) {
    int done = 0;
    ingame->ShowOS("Ch1_OS_02", OSLayer::Upper, 1.0f, [&] { ++done; });
    Step(0.9f);
    EXPECT_EQ(Alpha(upper), 0);
    EXPECT_EQ(ingame->m_os->Layer(), OSLayer::Upper);
    Step(0.7f);
    EXPECT_GT(Alpha(upper), 0);
    Step(3.5f);
    EXPECT_EQ(done, 1);
}

// A quote completes once faded in and then goes by itself; a key without text shows an empty
// quote for the same time.
TEST_F(IngameUITest, QuoteCompletesWhenFadedIn) {
    Text* quote = ingame->m_quote->Target();
    for (const char* key : {"Quote/Ch1/Opening", "Quote/Ch1/Missing"}) {
        SCOPED_TRACE(key);
        int done = 0;
        ingame->PlayQuote(key, [&] { ++done; });
        Step(0.4f);
        EXPECT_EQ(done, 0);
        Step(0.2f);
        EXPECT_EQ(done, 1);
        EXPECT_FLOAT_EQ(Alpha(quote), 1);
        Step(2.6f);
        EXPECT_EQ(Alpha(quote), 0);
        EXPECT_EQ(done, 1);
    }
    EXPECT_EQ(quote->GetText(), "");
}

// The chapter title fades in, holds and fades out (1 + 2 + 1 s in the demo), without a sprite for
// a chapter that has none; its fade action blacks the upper mask.
TEST_F(IngameUITest, ChapterTitleAndItsFade) {
    Image* title = ingame->ChapterTitle()->Image();
    EXPECT_FALSE(title->Owner()->ActiveSelf());
    int done = 0;
    ingame->PlayChapterTitle(Chapter::Ch4, [&] { ++done; });
    EXPECT_TRUE(title->Owner()->ActiveSelf());
    EXPECT_FALSE(title->GetSprite());
    Step(1.5f);
    EXPECT_FLOAT_EQ(title->GetColor().a, 1);
    Step(2.0f);
    EXPECT_EQ(done, 0);
    Step(0.6f);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(title->Owner()->ActiveSelf());

    int faded = 0;
    ingame->FadeChapterTitle(true, 0.5f, 0, Ease::Linear, [&] { ++faded; });
    Step(0.6f);
    EXPECT_EQ(faded, 1);
    EXPECT_FLOAT_EQ(ingame->Mask()->Alpha(), 1);
    ingame->FadeQuote(false, 0.5f, 0, Ease::Linear, [&] { ++faded; });
    Step(0.6f);
    EXPECT_EQ(faded, 2);
    EXPECT_FALSE(ingame->Mask()->IsActive());
}

// The end of a story blacks the screen over the game-over time, then switches the puzzle
// camera's effect off and calls back.
TEST_F(IngameUITest, GameOverBlacksOutThenCallsBack) {
    int effectOff = 0, done = 0;
    IngameUI::DisablePuzzleCameraEffect = [&] { ++effectOff; };
    ingame->GameOver([&] {
        EXPECT_EQ(effectOff, 1);
        ++done;
    });
    Step(0.5f);
    EXPECT_NEAR(ingame->Mask()->Alpha(), 0.5f, 0.05f);
    EXPECT_EQ(done, 0);
    Step(0.6f);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(ingame->Mask()->Alpha(), 1);
    IngameUI::DisablePuzzleCameraEffect = nullptr;
}

// The block mask locks taps and pinches once however often it is shown, its tap calls back
// once, and hiding it removes the lock whole.
TEST_F(IngameUITest, BlockMaskLocksAndCatchesOneTap) {
    InputManager* input = InputManager::I();
    input->AddLock(LockType::Drag);
    int taps = 0;
    ingame->ShowBlockMask([&] { ++taps; });
    ingame->ShowBlockMask([&] { ++taps; });
    EXPECT_EQ(input->GetLockType(), LockType::Click | LockType::Zoom | LockType::Drag);
    EXPECT_TRUE(ingame->LowerMask()->IsActive());
    EXPECT_EQ(ingame->LowerMask()->Alpha(), 0);
    Tap(ingame->LowerMask()->Owner());
    Tap(ingame->LowerMask()->Owner());
    EXPECT_EQ(taps, 1);
    ingame->HiddenBlockMask();
    EXPECT_EQ(input->GetLockType(), LockType::Drag);
    EXPECT_FALSE(ingame->LowerMask()->IsActive());
}

// Initialisation clears both masks, places the notebook of the mode with its item pages and calls
// back once the notebook is initialised; a second Init replaces the notebook.
TEST_F(IngameUITest, InitHidesMasksAndLoadsTheModesNotebook) {
    ingame->Mask()->OnBlack(true);
    int done = 0;
    ingame->Init(FlowMode::DLC, [&] { ++done; });
    EXPECT_FALSE(ingame->Mask()->IsActive());
    EXPECT_EQ(done, 0);  // the template arrives on a later frame
    Step(0.2f);
    EXPECT_EQ(done, 1);
    ASSERT_TRUE(ingame->Notebook);
    EXPECT_EQ(ingame->Notebook->Owner()->Parent(), ingame->m_notebookRoot.Get());
    ASSERT_TRUE(ingame->ItemPage);
    EXPECT_FALSE(ingame->IsRunningItemPage());
    Tovasi::UI::NotebookManager* first = ingame->Notebook.Get();

    ingame->Init(FlowMode::Ingame, [&] { ++done; });
    Step(0.2f);
    EXPECT_EQ(done, 2);
    ASSERT_TRUE(ingame->Notebook);
    EXPECT_NE(ingame->Notebook.Get(), first);
    EXPECT_EQ(ingame->m_notebookRoot->GetTransform()->ChildCount(), 1);

    // A story without a notebook template still goes on.
    ingame->m_notebookDLCPath = "UI/Notebook/Missing";
    ingame->Init(FlowMode::DLC, [&] { ++done; });
    Step(0.2f);
    EXPECT_EQ(done, 3);
    EXPECT_FALSE(ingame->Notebook);

    ingame->ShowUI(false);
    EXPECT_FALSE(ingame->m_notebookRoot->ActiveSelf());
}

// The look-around hint ignores small device turns and ends on the first real one or on a drag,
// saving that it has been seen.
TEST_F(IngameUITest, Drag360EndsOnARealTurnOrADrag) {
    TutorialHandler* tutorial = ingame->Tutorial();
    SceneObject* hint = tutorial->m_drag->Owner();
    int done = 0;
    tutorial->ShowDrag360([&] { ++done; });
    EXPECT_TRUE(hint->ActiveSelf());
    Tovasi::Inputs::MotionEvent small;
    small.RotationDelta = {0.05f, 0.05f, 0.05f};  // 0.0075
    DomainEvents::Raise(small);
    EXPECT_EQ(done, 0);
    EXPECT_FALSE(Tovasi::GameFlow::DeviceCacher::IsTutorial360());
    Tovasi::Inputs::MotionEvent turn;
    turn.RotationDelta = {0.1f, 0, 0};
    DomainEvents::Raise(turn);
    EXPECT_EQ(done, 1);
    EXPECT_FALSE(hint->ActiveSelf());
    EXPECT_TRUE(Tovasi::GameFlow::DeviceCacher::IsTutorial360());
    DomainEvents::Raise(turn);
    EXPECT_EQ(done, 1);

    tutorial->ShowDrag360([&] { ++done; });
    DomainEvents::Raise(Tovasi::Inputs::DragEvent{});
    EXPECT_EQ(done, 2);
    EXPECT_FALSE(tutorial->m_drag->IsListening());
}

// The first-painting walk-through: targets in turn, the notebook opened and closed, the back key
// held until the painting pointer shows.
TEST_F(IngameUITest, MainPaintingTutorialWalksThrough) {
    using Tovasi::Inputs::BackController;
    using Tovasi::Inputs::BackPriority;
    TutorialHandler* tutorial = ingame->Tutorial();
    std::vector<bool> notebook;
    tutorial->SwitchNotebook = [&](bool isOpen, std::function<void()> fn) {
        notebook.push_back(isOpen);
        if (fn) fn();
    };
    tutorial->ShowMainPainting();
    EXPECT_TRUE(tutorial->IsRunning);
    EXPECT_TRUE(BackController::I()->IsRegistered(BackPriority::Tutorial));
    EXPECT_TRUE(tutorial->m_mask->ActiveSelf());
    Step(0.9f);
    EXPECT_FALSE(tutorial->m_rightDown->Owner()->ActiveSelf());
    Step(0.2f);
    ASSERT_TRUE(tutorial->m_rightDown->Owner()->ActiveSelf());
    Tap(tutorial->m_rightDown->Owner());
    EXPECT_EQ(notebook, std::vector<bool>{true});
    EXPECT_FALSE(tutorial->m_rightDown->Owner()->ActiveSelf());
    Step(4.6f);
    ASSERT_TRUE(tutorial->m_rightTop->Owner()->ActiveSelf());
    Tap(tutorial->m_rightTop->Owner());
    EXPECT_EQ(notebook, (std::vector<bool>{true, false}));
    EXPECT_TRUE(BackController::I()->IsRegistered(BackPriority::Tutorial));
    Step(1.1f);
    EXPECT_FALSE(BackController::I()->IsRegistered(BackPriority::Tutorial));
    EXPECT_TRUE(tutorial->m_paint->Owner()->ActiveSelf());
    EXPECT_FALSE(tutorial->m_mask->ActiveSelf());
    tutorial->HiddenMainPainting();
    EXPECT_FALSE(tutorial->m_paint->Owner()->ActiveSelf());
    EXPECT_TRUE(tutorial->IsRunning);
}

// The back button's tap calls its one-shot listener unless it or the active puzzle holds it.
TEST_F(IngameUITest, BackButtonTapRespectsItsLocks) {
    BackHandler* back = ingame->Back();
    int clicks = 0, events = 0;
    back->ClickEvent.AddLambda([&] { ++events; });
    back->Show([&] { ++clicks; });
    EXPECT_TRUE(back->m_animator->GetBool("IsShow"));
    bool puzzleHolds = true;
    BackHandler::PuzzleLockQuery = [&] { return puzzleHolds; };
    Tap(back->Owner());
    EXPECT_EQ(clicks + events, 0);
    puzzleHolds = false;
    back->IsLock = true;
    Tap(back->Owner());
    EXPECT_EQ(clicks + events, 0);
    back->IsLock = false;
    Tap(back->Owner());
    Tap(back->Owner());
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(events, 2);
    BackHandler::PuzzleLockQuery = nullptr;
}

}  // namespace

namespace {

// Cut-scenes show their picture texts through the in-game UI: its picture-text image runs the
// pictures of the current language; the hook goes with the UI.
TEST_F(IngameUITest, CutScenePictureTextsShowOnTheIngameUI) {
    ASSERT_TRUE(Tovasi::Cinemas::CinemaUI::ShowDynamicText);
    ASSERT_TRUE(ingame->m_dynamicText);
    Tovasi::DynamicTextInfo info;
    info.TimeTotal = 1;
    Tovasi::CinemaLanguageSprite english("English");
    english.Paths = {"Cinemas/Texts/Opening_Title_English_1", "Cinemas/Texts/Opening_Title_English_2"};
    info.Languages = {english};
    Tovasi::Cinemas::CinemaUI::ShowDynamicText(info);
    Step(0.05f);
    Image* image = ingame->m_dynamicText->ShownImage();
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(ingame->m_dynamicText->SpriteCount(), 2u);
    EXPECT_NE(image->GetSprite(), nullptr);
    EXPECT_GT(Alpha(image), 0.9f);
    Step(1.5f);
    EXPECT_LT(Alpha(image), 0.1f);

    ui->UnloadIngame();
    Step(0.1f);
    EXPECT_FALSE(Tovasi::Cinemas::CinemaUI::ShowDynamicText);
}

}  // namespace
