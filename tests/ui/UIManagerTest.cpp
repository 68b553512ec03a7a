#include <string>
#include <vector>

#include "UITestSupport.h"
#include "platform/log/Log.h"
#include "ui/root/UIManager.h"

using namespace Platform;
using namespace Tovasi::UI;
using Tovasi::GameFlow::Chapter;

namespace {

class UIManagerTest : public UITest::UIFixture {};

// Modes arrive on a later frame, in request order, under the root, drawn by the UI camera; the
// out-of-game flag follows the requests, not their arrival.
TEST_F(UIManagerTest, ModesLoadOnALaterFrameInOrderUnderTheRoot) {
    std::vector<std::string> arrived;
    ui->LoadCommon([&] { arrived.push_back("Common"); });
    ui->LoadOutgame([&] { arrived.push_back("Outgame"); });
    EXPECT_TRUE(ui->IsOutgame);
    EXPECT_FALSE(ui->CommonUI);
    EXPECT_FALSE(ui->Outgame);
    EXPECT_TRUE(arrived.empty());
    Frames(10);
    ASSERT_EQ(arrived, (std::vector<std::string>{"Common", "Outgame"}));
    ASSERT_TRUE(ui->CommonUI);
    ASSERT_TRUE(ui->Outgame);
    EXPECT_EQ(ui->CommonUI->GetTransform()->Parent(), root->GetTransform());
    EXPECT_EQ(ui->Outgame->Canvas()->WorldCamera(), camera);
    EXPECT_TRUE(ui->Dialog());
    EXPECT_TRUE(ui->Loading());
    EXPECT_TRUE(ui->LetterBox());

    ui->LoadIngame();
    EXPECT_FALSE(ui->IsOutgame);
    EXPECT_FALSE(ui->Ingame);
    Frames(10);
    ASSERT_TRUE(ui->Ingame);
    EXPECT_EQ(ui->Ingame->Canvas()->WorldCamera(), camera);
}

// Unloading destroys the mode and clears its field; a second unload, or one of a mode never
// loaded, does nothing.
TEST_F(UIManagerTest, UnloadDestroysTheModeOnce) {
    LoadAndWait(&UIManager::LoadOutgame);
    Ref<SceneObject> placed(ui->Outgame->Owner());
    ui->UnloadOutgame();
    EXPECT_FALSE(ui->Outgame);
    Frames(1);
    EXPECT_FALSE(placed);
    ui->UnloadOutgame();
    ui->UnloadDebug();
    ui->UnloadIngame();
    EXPECT_FALSE(ui->Outgame);
    EXPECT_TRUE(ui->IsOutgame);
    EXPECT_EQ(ui->Dialog(), nullptr);
}

// A path that names no template, or a template without the mode's root component, places
// nothing and is logged; the caller still hears back (so start-up never waits for ever) and the
// queue goes on with the next request.
TEST_F(UIManagerTest, ABadPathPlacesNothingAndStillCallsBack) {
    LogCapture log;
    ui->m_pathDebug = "UI/NoSuchTemplate";
    ui->m_pathIngame = "UI/Menu";
    bool debugDone = false, ingameDone = false, commonDone = false;
    ui->LoadDebug([&] { debugDone = true; });
    ui->LoadIngame([&] { ingameDone = true; });
    ui->LoadCommon([&] { commonDone = true; });
    Frames(10);
    EXPECT_TRUE(debugDone);
    EXPECT_TRUE(ingameDone);
    EXPECT_FALSE(ui->DebugUI);
    EXPECT_FALSE(ui->Ingame);
    EXPECT_TRUE(commonDone);
    EXPECT_TRUE(log.Contains("UI/NoSuchTemplate"));
    EXPECT_TRUE(log.Contains("has no IngameUI"));
}

// The out-of-game initialisation clears the mask, places the menu under its own object, keeps
// the start callbacks and calls back; the debug root shows its panel.
TEST_F(UIManagerTest, OutgameInitPlacesTheMenuAndDebugShowsItsPanel) {
    LoadAndWait(&UIManager::LoadOutgame);
    OutgameUI* outgame = ui->Outgame.Get();
    EXPECT_TRUE(outgame->Mask()->IsActive());
    Chapter started = Chapter::Unknown;
    bool done = false;
    outgame->Init(
        Chapter::Ch3, [&](Chapter c, float) { started = c; }, [] {}, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_FALSE(outgame->Mask()->IsActive());
    ASSERT_TRUE(outgame->Menu());
    EXPECT_EQ(outgame->Menu()->GetTransform()->Parent(), outgame->GetTransform());
    EXPECT_EQ(outgame->StartChapter(), Chapter::Ch3);
    outgame->NewChapterStart()(Chapter::Ch2, 0.5f);
    EXPECT_EQ(started, Chapter::Ch2);

    LoadAndWait(&UIManager::LoadDebug);
    EXPECT_TRUE(ui->IsOutgame);
    SceneObject* panel = Find(ui->DebugUI.Get(), "Panel");
    EXPECT_FALSE(panel->ActiveSelf());
    ui->DebugUI->Show();
    EXPECT_TRUE(panel->ActiveSelf());
}

}  // namespace
