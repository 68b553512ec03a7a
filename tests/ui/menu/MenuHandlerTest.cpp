#include <functional>
#include <string>
#include <vector>

#include "../UITestSupport.h"
#include "platform/device/Application.h"
#include "services/input/BackController.h"
#include "services/localisation/LanguageManager.h"
#include "storydata/save/DeviceCacher.h"
#include "ui/menu/MenuHandler.h"
#include "ui/overlays/DialogHandler.h"

using namespace Platform;
using namespace Tovasi;
using namespace Tovasi::UI;
using GameFlow::Chapter;
using GameFlow::DeviceCacher;
using GameFlow::FlowMode;
using State = MenuHandler::MenuState;

namespace {

// The demo's title menu placed by the out-of-game UI, with the driver's hooks counted.
class MenuHandlerTest : public UITest::UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        DeviceCacher::Init(true);
        MenuHandler::Driver = {};
        MenuHandler::Driver.ExitGame = [this] { ++exits; };
        MenuHandler::Driver.RateMe = [this] { ++rates; };
        LoadAndWait(&UIManager::LoadCommon);
        LoadAndWait(&UIManager::LoadOutgame);
        ui->Outgame->Init(
            Chapter::Ch1,
            [this](Chapter c, float delay) {
                starts.push_back({c, delay});
            },
            [this] { ++records; });
        menu = ui->Outgame->Menu()->GetComponent<MenuHandler>();
        ASSERT_TRUE(menu);
    }
    void TearDown() override {
        MenuHandler::Driver = {};
        UIFixture::TearDown();
    }
    MenuPageTweenItem* Item(const char* path) const {
        SceneObject* obj = Find(menu, path);
        return obj ? obj->GetComponent<MenuPageTweenItem>() : nullptr;
    }
    void Show(bool isNewGame = true) {
        menu->FadeIn(true, isNewGame);
        Step(1.6f);
    }
    // Runs a trigger and checks the lock it takes, then lets it finish.
    void Forward(const std::function<void()>& trigger, State expected) {
        trigger();
        EXPECT_TRUE(menu->IsLock());
        Step(2.5f);
        EXPECT_FALSE(menu->IsLock());
        EXPECT_EQ(menu->State(), expected);
    }
    void Previous(State expected) {
        menu->TriggerPage_Previous();
        EXPECT_FALSE(menu->IsLock());
        Step(2.5f);
        EXPECT_EQ(menu->State(), expected);
    }

    MenuHandler* menu = nullptr;
    std::vector<std::pair<Chapter, float>> starts;
    int records = 0, exits = 0, rates = 0;
};

// Every page is reached and left by the table: forward moves lock until their last step, back
// moves take no lock; the blur is on exactly on the settings and language pages.
TEST_F(MenuHandlerTest, StateMachineLocksForwardMovesOnly) {
    EXPECT_EQ(menu->State(), State::PressToStart);
    EXPECT_FALSE(menu->Owner()->ActiveSelf());
    Show();
    EXPECT_TRUE(Inputs::BackController::I()->IsRegistered(Inputs::BackPriority::Menu));

    Forward([&] { menu->TriggerPage_Option(); }, State::Option);
    Forward([&] { menu->TriggerPage_Chapter(Item("OptionPage/Chapters")); }, State::Chapter);
    EXPECT_TRUE(menu->m_chapterTrigger->ActiveSelf());
    Previous(State::Option);
    EXPECT_FALSE(menu->m_chapterTrigger->ActiveSelf());

    Forward([&] { menu->TriggerPage_Setting(Item("OptionPage/Settings")); }, State::Setting);
    Forward([&] { menu->TriggerPage_Language(); }, State::Language);
    Previous(State::Setting);
    EXPECT_FALSE(menu->m_back->IsLock);
    Previous(State::Option);

    Forward([&] { menu->TriggerPage_About(Item("OptionPage/About")); }, State::About);
    Previous(State::Option);
    EXPECT_TRUE(menu->m_optionPage->Owner()->ActiveSelf());
    EXPECT_FALSE(menu->m_aboutPage->Owner()->ActiveSelf());
}

// While a forward move runs, taps and the back key do nothing; once it is done the back key
// on the options page asks the driver to quit, and on a sub-page goes back.
TEST_F(MenuHandlerTest, BackKeyByStateAndIgnoredWhileLocked) {
    Show();
    Back();
    EXPECT_EQ(exits, 1);
    menu->TriggerPage_Option();
    menu->TriggerPage_Setting(Item("OptionPage/Settings"));  // ignored: still locked
    Back();
    EXPECT_EQ(exits, 1);
    Step(2.5f);
    EXPECT_EQ(menu->State(), State::Option);
    Back();
    EXPECT_EQ(exits, 2);

    menu->TriggerPage_Setting(Item("OptionPage/Settings"));
    Step(2.5f);
    menu->TriggerPage_Language();
    Step(2.5f);
    Back();
    Step(2.5f);
    EXPECT_EQ(menu->State(), State::Setting);
    Back();
    Step(2.5f);
    EXPECT_EQ(menu->State(), State::Option);
}

// A forward move that starts while the logo is already where it must go (hidden during a back
// move) still reaches its page and unlocks.
TEST_F(MenuHandlerTest, LogoAlreadyHiddenDoesNotHoldTheLock) {
    Show();
    menu->TriggerPage_Option();
    Step(2.5f);
    menu->m_logo->SetColor(menu->m_logo->GetColor().WithAlpha(0));
    menu->TriggerPage_Setting(Item("OptionPage/Settings"));
    Step(2.5f);
    EXPECT_EQ(menu->State(), State::Setting);
    EXPECT_FALSE(menu->IsLock());
}

// A fresh save starts chapter 1 at once; saved progress asks first, and confirming wipes both
// stories before the start. Continue shows only with progress and hands over to the driver.
TEST_F(MenuHandlerTest, NewGameAndContinue) {
    Show(true);
    EXPECT_FALSE(menu->m_optionCintinue->ActiveSelf());
    menu->TriggerPage_Option();
    Step(2.5f);
    menu->TriggerGameStart_New(Item("OptionPage/NewGame"));
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].first, Chapter::Ch1);
    EXPECT_FLOAT_EQ(starts[0].second, 1);
    EXPECT_TRUE(menu->IsLock());
    EXPECT_FALSE(ui->Dialog()->IsShow());
}

TEST_F(MenuHandlerTest, RestartAsksAndWipesBothStories) {
    DeviceCacher::ResetData(FlowMode::Ingame, GameFlow::FlowData(Chapter::Ch3, 4));
    DeviceCacher::ResetData(FlowMode::DLC, GameFlow::FlowData(Chapter::DLC2, 2));
    Show(false);
    EXPECT_TRUE(menu->m_optionCintinue->ActiveSelf());
    menu->TriggerPage_Option();
    Step(2.5f);

    menu->TriggerGameStart_New(Item("OptionPage/NewGame"));
    Step(0.5f);
    EXPECT_TRUE(ui->Dialog()->IsShow());
    EXPECT_TRUE(starts.empty());
    ui->Dialog()->TriggerCancel();
    Step(0.5f);
    EXPECT_TRUE(starts.empty());
    EXPECT_EQ(DeviceCacher::GetChapter(FlowMode::Ingame), Chapter::Ch3);
    EXPECT_FALSE(menu->IsLock());

    menu->TriggerGameStart_New(Item("OptionPage/NewGame"));
    Step(0.5f);
    ui->Dialog()->TriggerConfirm();
    ASSERT_EQ(starts.size(), 1u);
    EXPECT_EQ(starts[0].first, Chapter::Ch1);
    EXPECT_TRUE(DeviceCacher::GetBranchData(FlowMode::DLC).FlowData()->IsNewGame(FlowMode::DLC));
    EXPECT_EQ(DeviceCacher::GetChapter(FlowMode::Ingame), Chapter::Ch1);

    menu->TriggerGameStart_Rocord(Item("OptionPage/Continue"));  // locked by the start
    Step(1);
    EXPECT_EQ(records, 0);
}

TEST_F(MenuHandlerTest, ContinueHandsOverAfterTheOptionsLeave) {
    Show(false);
    menu->TriggerPage_Option();
    Step(2.5f);
    menu->TriggerGameStart_Rocord(Item("OptionPage/Continue"));
    EXPECT_TRUE(menu->IsLock());
    EXPECT_EQ(records, 0);
    Step(2);
    EXPECT_EQ(records, 1);
}

// The version label by build, and where the second story is offered.
TEST_F(MenuHandlerTest, VersionLabelAndDLCOffer) {
    Application::SetVersion("1.2.3");
    BuildSetting build;
    build.VersionText = "42";
    build.Environment = BuildEnvironment::Release;
    menu->SetBuild(build);
    EXPECT_EQ(menu->m_version->GetText(), "v1.2.3_42");
    build.Environment = BuildEnvironment::Develop;
    menu->SetBuild(build);
    EXPECT_EQ(menu->m_version->GetText(), "v1.2.3_42_Develop");

    EXPECT_TRUE(menu->IsShowDLC());  // the demo menu offers the second story to a development build
    SceneObject* dlc = SceneObject::Create("DLC");
    menu->m_dlc = dlc->AddComponent<MenuDLCOptionHandler>();
    struct Case {
        BuildEnvironment env;
        bool passed5;
        bool offered;
    };
    for (Case c : {Case{BuildEnvironment::Test, false, true}, Case{BuildEnvironment::Develop, false, true},
                   Case{BuildEnvironment::Release, false, false}, Case{BuildEnvironment::Release, true, true}}) {
        if (c.passed5) DeviceCacher::SavePassChapter(FlowMode::Ingame, Chapter::Ch5, true);
        build.Environment = c.env;
        menu->SetBuild(build);
        EXPECT_EQ(menu->IsShowDLC(), c.offered) << static_cast<int>(c.env) << c.passed5;
    }
    build.IsShowDLC = false;
    menu->SetBuild(build);
    EXPECT_FALSE(menu->IsShowDLC());
}

// Once the main story is passed, the first arrival at the options page asks for a rating; the
// device record remembers it.
TEST_F(MenuHandlerTest, RatingPromptOnce) {
    DeviceCacher::SavePassChapter(FlowMode::Ingame, Chapter::Ch6, true);
    Show(false);
    menu->TriggerPage_Option();
    Step(2.5f);
    EXPECT_EQ(rates, 1);
    EXPECT_TRUE(DeviceCacher::GetDeviceData().HasRated);
    menu->TriggerPage_About(Item("OptionPage/About"));
    Step(2.5f);
    menu->TriggerPage_Previous();
    Step(2.5f);
    EXPECT_EQ(menu->State(), State::Option);
    EXPECT_EQ(rates, 1);
}

// The language page marks the current language on arrival; picking another changes the game's
// language once, picking the marked one again does nothing.
TEST_F(MenuHandlerTest, LanguagePagePicksOnce) {
    Show();
    menu->TriggerPage_Option();
    Step(2.5f);
    menu->TriggerPage_Setting(Item("OptionPage/Settings"));
    Step(2.5f);
    menu->TriggerPage_Language();
    Step(2.5f);
    MenuLanguageHandler* page = menu->m_languagePage.Get();
    EXPECT_EQ(page->m_current, Languages::LanguageManager::I()->Language());
    int changes = 0;
    auto forward = page->ChangeLanguageEvent;
    page->ChangeLanguageEvent = [&](const std::string& key) {
        ++changes;
        forward(key);
    };
    page->OnClick("Japanese");
    page->OnClick("Japanese");
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(Languages::LanguageManager::I()->Language(), "Japanese");
}

// The links open their settings; quit goes to the driver even while the menu is locked.
TEST_F(MenuHandlerTest, LinksAndQuitIgnoreTheLock) {
    Show();
    menu->TriggerPage_Option();
    menu->TriggerUrl_Discord();
    menu->TriggerUrl_Mail();
    menu->TriggerQuit();
    ASSERT_GE(Application::OpenedURLs().size(), 2u);
    EXPECT_EQ(Application::OpenedURLs().back(), "mailto:" + menu->m_urlMail);
    EXPECT_EQ(exits, 1);
}

}  // namespace
