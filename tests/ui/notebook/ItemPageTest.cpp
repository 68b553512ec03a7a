/*
 * Runs the item pages and the brush reward on simulated time and checks when their callbacks
 * arrive, whether each comes just once, and what state is left behind. The fixture loads the pages
 * from their own prefab beside the notebook that the base fixture builds, then records the game
 * time of each effect. Tests open a page with Get or Click, step the engine past the expected
 * moments and compare the recorded times with the start. The scale test stands apart and builds
 * only the brush.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/device/Screen.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Selectable.h"
#include "services/input/BackController.h"
#include "tests/ui/notebook/NotebookFixture.h"
#include "ui/notebook/ItemPageHandler.h"
#include "ui/notebook/JackBrushHandler.h"

using namespace NotebookTests;
using Tovasi::ItemClickType;
using Tovasi::ItemGettingType;
using Tovasi::ItemInfo;
using Tovasi::UI::ItemPageHandler;
using Tovasi::UI::JackBrushHandler;

namespace {

class ItemPageTest : public NotebookTest {
protected:
    // The base Build must come first: it sets the content root from which the item page prefab is
    // then loaded. Rebuild calls this override too, so a table of cases gets new pages along with
    // its new notebook.
    void Build() override {
        NotebookTest::Build();
        auto prefab = Platform::Resources::Load<Platform::Prefab>("UI/ItemPages");
        ASSERT_TRUE(prefab);
        pages = prefab->Instantiate()->GetComponent<ItemPageHandler>();
        ASSERT_TRUE(pages);
        pages->Init();
        pages->SetTargetPosition({800, -400, 0});
        // The effect's completion callback is ignored and never called, so a page that waited for
        // it would never close in these tests.
        pages->PlayEffectEvent = [this](bool isShine, std::function<void()>) {
            effects.push_back(static_cast<float>(Platform::Time::GameTime()));
            shine = isShine;
        };
    }
    static ItemInfo Info(ItemGettingType getting, ItemClickType click = ItemClickType::None) {
        ItemInfo info;
        info.Key = "Key";
        info.GettingType = getting;
        info.ClickType = click;
        return info;
    }
    static float Now() { return static_cast<float>(Platform::Time::GameTime()); }
    ItemPageHandler* pages = nullptr;
    std::vector<float> effects;
    bool shine = false;
};

TEST_F(ItemPageTest, AnIconPageClosesItselfAndFliesIntoTheNotebook) {
    Platform::Transform* root = pages->Chip()->ImageRoot()->GetTransform();
    const Platform::Vector3 home = root->Position();
    const float start = Now();
    // Game time does not go below zero here, so -1 marks a callback that has not come yet.
    float moveStart = -1, moveEnd = -1, closed = -1;
    pages->Get(
        Info(ItemGettingType::OnlyIcon), [&] { closed = Now(); }, [&] { moveStart = Now(); }, [&] { moveEnd = Now(); });
    EXPECT_TRUE(pages->IsRunning());
    Platform::Engine::StepSeconds(0.5f);
    EXPECT_LT(moveStart, 0);
    Platform::Engine::StepSeconds(3);
    // The sequence in seconds after Get: the flight starts at 1, the effect plays at 1.9, and the
    // flight's end and the close both come at 2.
    EXPECT_NEAR(moveStart - start, 1, 0.1f);
    EXPECT_NEAR(moveEnd - start, 2, 0.1f);
    EXPECT_NEAR(closed - start, 2, 0.1f);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_NEAR(effects[0] - start, 1.9f, 0.1f);
    EXPECT_TRUE(shine);
    EXPECT_FALSE(pages->IsRunning());
    // Ready for the next item: back home, full size, invisible.
    EXPECT_EQ(root->Position(), home);
    EXPECT_EQ(root->LocalScale(), Platform::Vector3(1, 1, 1));
    EXPECT_EQ(pages->Chip()->ImageRoot()->Alpha(), 0);
}

TEST_F(ItemPageTest, ADescriptionPageWaitsForATapOrTheBackKeyAndClosesOnce) {
    for (bool byBack : {false, true}) {
        SCOPED_TRACE(byBack ? "back key" : "tap");
        Rebuild();
        int closed = 0;
        pages->Get(Info(ItemGettingType::DescPage), [&] { ++closed; });
        EXPECT_TRUE(Tovasi::Inputs::BackController::I()->IsRegistered(Tovasi::Inputs::BackPriority::ItemPage));
        Platform::Engine::StepSeconds(3);
        EXPECT_EQ(closed, 0);
        if (byBack) {
            Platform::Input::TapKey(Platform::KeyCode::Escape);
        } else {
            // The second tap lands while the page is already closing; if it were not ignored, the
            // count below would be 2.
            pages->Desc()->TriggerClose();
            pages->Desc()->TriggerClose();
        }
        Platform::Engine::StepSeconds(3);
        EXPECT_EQ(closed, 1);
        EXPECT_FALSE(pages->IsRunning());
        EXPECT_FALSE(Tovasi::Inputs::BackController::I()->IsRegistered(Tovasi::Inputs::BackPriority::ItemPage));
    }
}

TEST_F(ItemPageTest, AnOwnedItemsPageClosesWithoutFlyingAndOtherKindsShowNothing) {
    int closed = 0;
    // Neither of these two calls opens a page or reports a close: the final count of 1 belongs to
    // the third call alone. Click goes by ClickType, as that third call shows: its getting type is
    // OnlyIcon, yet the description page is what opens and has to be closed.
    pages->Click(Info(ItemGettingType::OnlyIcon, ItemClickType::OS), [&] { ++closed; });
    pages->Get(Info(ItemGettingType::None), [&] { ++closed; });
    EXPECT_FALSE(pages->IsRunning());
    pages->Click(Info(ItemGettingType::OnlyIcon, ItemClickType::DescPage), [&] { ++closed; });
    Platform::Engine::StepSeconds(1.5f);
    pages->Desc()->TriggerClose();
    Platform::Engine::StepSeconds(1.5f);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(effects.empty());
}

TEST_F(ItemPageTest, TheSubImageFollowsTheLanguage) {
    Own({"Letter"});
    const ItemInfo* letter = notebook->GetItemInfo("Letter");
    ASSERT_TRUE(letter);
    auto sprite = notebook->GetItemSubImage("Letter");
    ASSERT_TRUE(sprite);
    // The width tells which of the fixture's pictures was chosen. An item without a sub-image and
    // an unknown key both give an empty result.
    EXPECT_EQ(sprite->GetTexture()->Width(), 8);
    EXPECT_FALSE(notebook->GetItemSubImage("Key"));
    EXPECT_FALSE(notebook->GetItemSubImage("Nothing"));
    EXPECT_EQ(notebook->GetItemInfo("Nothing"), nullptr);
}

TEST_F(ItemPageTest, TheBrushRewardHidesTheNotebookAndEndsAfterItsBlackOut) {
    Own({"Key"});
    Settle(NotebookState::Icon);
    notebook->SwitchState(NotebookState::Puzzle, true);
    int closed = 0, upper = 0;
    float closedAt = 0;
    notebook->CloseEvents.push_back([&] {
        ++closed;
        closedAt = Now();
    });
    NotebookManager::Hooks.ShowUpperMaskBlack = [&] { ++upper; };
    const float start = Now();
    notebook->TriggerGettingJackBrush();
    // Checked against the time since the trigger: still locked at 3 s, unlocked but hidden at 4 s,
    // not yet closed at 11 s, and closed once by 12.5 s, at about 11.6 s.
    Platform::Engine::StepSeconds(3);
    EXPECT_TRUE(notebook->IsLock());
    Platform::Engine::StepSeconds(1);
    EXPECT_FALSE(notebook->IsLock());
    EXPECT_TRUE(notebook->IsHidden());
    Platform::Engine::StepSeconds(7);
    EXPECT_EQ(closed, 0);
    Platform::Engine::StepSeconds(1.5f);
    EXPECT_EQ((std::pair{closed, upper}), (std::pair{1, 1}));
    EXPECT_NEAR(closedAt - start, 11.6f, 0.15f);
    EXPECT_EQ(Platform::SceneObject::Find("JackBrush(Clone)"), nullptr);
}

TEST(JackBrushScale, FitsTheWidthTheHeightOrTheirMean) {
    Platform::Reset();
    Platform::Resources::SetContentRoot(TOVASI_TEST_FIXTURES "/notebook");
    Platform::Screen::SetResolution(3840, 1080);
    auto prefab = Platform::Resources::Load<Platform::Prefab>("UI/JackBrush");
    ASSERT_TRUE(prefab);
    JackBrushHandler* brush = prefab->Instantiate()->GetComponent<JackBrushHandler>();
    ASSERT_TRUE(brush);
    // 3840x1080 is twice as wide as 1920x1080 and just as high, so match 0 gives 2 and match 1
    // gives 1. Halfway, the mean is geometric: the square root of 2 times 1, about 1.414, not 1.5.
    // Values outside 0 to 1 are clamped, so -3 acts as 0 and 7 as 1.
    const std::pair<float, float> cases[] = {{0, 2}, {1, 1}, {0.5f, std::sqrt(2.0f)}, {-3, 2}, {7, 1}};
    for (auto [match, scale] : cases) {
        brush->m_MatchWidthOrHeight = match;
        EXPECT_NEAR(brush->GetFittingScale(), scale, 1e-4f) << match;
    }
    // The resolution is global and this test has no fixture to tear down, so it is put back by
    // hand.
    Platform::Screen::SetResolution(1920, 1080);
}

}  // namespace
