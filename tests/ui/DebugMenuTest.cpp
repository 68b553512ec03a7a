/*
 * Drives the debug panel, the tabbed debug menu, the orientation switcher and two timed effects on
 * scene objects built by hand. The tests fill the component members directly, in place of a loaded
 * scene, then call the handlers a button would trigger or step the engine for a set time. Results
 * are read from the objects' active state, alpha, position and scaler, and from the debugger
 * setting. Components read their members when shown, initialised or enabled, so the wiring comes
 * before those calls.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/RectTransform.h"
#include "storydata/settings/SettingManager.h"
#include "ui/debug/DebugMenu.h"
#include "ui/root/DebugGameFlowUI.h"
#include "ui/scenes/SceneScripts.h"

using namespace Tovasi::UI;
using Platform::SceneObject;
using Tovasi::GameFlow::FlowMode;

namespace {

// FlowKeys and StartGame are static and outlive a test. They are cleared afterwards because a
// callback may refer to the test's locals, as the one counting starts does.
class DebugMenuTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::Reset(); }
    void TearDown() override {
        DebugGameFlowUI::FlowKeys = nullptr;
        DebugGameFlowUI::StartGame = nullptr;
    }
};

// Show fills the list through FlowKeys, so that hook is installed first. The panel opens with the
// three ingame steps, and switching to DLC replaces them rather than adding to them.
TEST_F(DebugMenuTest, ThePanelListsTheChosenStorysStepsAndStartsAtTheSelectedOne) {
    DebugGameFlowUI::FlowKeys = [](FlowMode m) {
        return m == FlowMode::DLC ? std::vector<std::string>{"2001", "2002"}
                                  : std::vector<std::string>{"101", "102", "103"};
    };
    int starts = 0;
    DebugGameFlowUI::StartGame = [&] { ++starts; };
    SceneObject* root = SceneObject::Create("Debug");
    auto* ui = root->AddComponent<DebugGameFlowUI>();
    SceneObject* panel = SceneObject::Create("Panel");
    ui->m_panel = panel;
    ui->m_dropdown = panel->AddComponent<Platform::Dropdown>();
    ui->Show();
    EXPECT_TRUE(panel->ActiveSelf());
    EXPECT_EQ(ui->m_datas.size(), 3u);
    ui->TriggerChangeMode_DLC();
    EXPECT_EQ(ui->m_datas, (std::vector<std::string>{"2001", "2002"}));
    // The dropdown value is a zero-based index into the listed steps, so 1 picks "2002" from
    // {"2001", "2002"}.
    ui->m_dropdown->SetValue(1);
    ui->TriggerEnterGame();
    EXPECT_FALSE(panel->ActiveSelf());
    EXPECT_EQ(starts, 1);
    // StartGame takes no arguments; the chosen mode and step are passed on through the debugger
    // setting.
    auto* debugger = Tovasi::SettingManager::I()->Debugger();
    EXPECT_EQ(debugger->Mode, FlowMode::DLC);
    EXPECT_EQ(debugger->DebugGameFlowId, "2002");
}

TEST_F(DebugMenuTest, TabsSelectOneAtATimeAndAMenuWithoutTabsStillOpens) {
    SceneObject* root = SceneObject::Create("Menu");
    auto* menu = root->AddComponent<DebugUI>();
    SceneObject* panel = SceneObject::Create("Panel");
    menu->m_panel = panel;
    SceneObject* tabs = SceneObject::Create("Tabs");
    menu->m_rootTab = tabs->GetTransform();
    // With no tabs under the root, Init leaves no current tab and hides the panel. TriggerOpenPage
    // is a toggle, so the second call closes it again.
    menu->Init();
    EXPECT_EQ(menu->Current(), nullptr);
    EXPECT_FALSE(panel->ActiveSelf());
    menu->TriggerOpenPage();
    EXPECT_TRUE(panel->ActiveSelf());
    menu->TriggerOpenPage();
    EXPECT_FALSE(panel->ActiveSelf());

    std::vector<DebugTab*> made;
    for (const char* name : {"A", "B"}) {
        SceneObject* t = SceneObject::Create(name);
        // Parenting under the tab root is what makes a tab belong to the menu; nothing else
        // registers it.
        t->GetTransform()->SetParent(tabs->GetTransform());
        auto* tab = t->AddComponent<DebugTab>();
        tab->m_page = SceneObject::Create(std::string("Page") + name);
        made.push_back(tab);
    }
    // Init runs again to pick up the tabs added since, and the first child becomes the current
    // one. A click on the second must then deselect the first and hide its page.
    menu->Init();
    EXPECT_EQ(menu->Current(), made[0]);
    EXPECT_TRUE(made[0]->m_page->ActiveSelf());
    Platform::PointerEventData e;
    made[1]->OnPointerClick(e);
    EXPECT_EQ(menu->Current(), made[1]);
    EXPECT_FALSE(made[0]->Selected());
    EXPECT_FALSE(made[0]->m_page->ActiveSelf());
    EXPECT_TRUE(made[1]->m_page->ActiveSelf());
}

TEST_F(DebugMenuTest, TheOrientationSwitcherPicksTheLayoutForTheCanvasShape) {
    struct Case {
        float w, h;
        const char* shown;
        Platform::Vector2 rr;
        float match;
    };
    // 2048x1536 has a ratio of about 1.33 and counts as a tablet, while 2400x1080 at about 2.22
    // does not. Both wide shapes share one reference size and match value; the tall one has its
    // own.
    const Case cases[] = {
        {2048, 1536, "LandscapeTablet", {1920, 1080}, 0.2f},
        {2400, 1080, "Landscape", {1920, 1080}, 0.2f},
        {1080, 2400, "Portrait", {1080, 1980}, 0.8f},
    };
    for (const Case& c : cases) {
        // Each shape gets its own run, so the canvas and layouts of the previous pass are not left
        // behind.
        Platform::Reset();
        SceneObject* canvas = SceneObject::Create("Canvas");
        canvas->SetActive(false);  // the switcher wakes once its layouts stand
        Platform::RectTransform* rect = Platform::RectTransform::Ensure(canvas);
        rect->SetSizeDelta({c.w, c.h});
        auto* scaler = canvas->AddComponent<Platform::CanvasScaler>();
        std::vector<SceneObject*> layouts;
        for (const char* name : {"Landscape", "Portrait", "LandscapeTablet", "PortraitTablet"}) {
            SceneObject* l = SceneObject::Create(name);
            l->GetTransform()->SetParent(rect);
            layouts.push_back(l);
        }
        canvas->AddComponent<OrientationSwitcher>();
        canvas->SetActive(true);
        Platform::Engine::Step(1 / 60.0f);
        // Each of the four layouts is checked, so exactly one may be active, and the message names
        // the canvas size and the layout that failed.
        for (SceneObject* l : layouts) EXPECT_EQ(l->ActiveSelf(), l->Name() == c.shown) << c.w << "x" << c.h << " " << l->Name();
        EXPECT_EQ(scaler->referenceResolution.x, c.rr.x);
        EXPECT_EQ(scaler->referenceResolution.y, c.rr.y);
        EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, c.match);
    }
}

TEST_F(DebugMenuTest, TheFaderStartsAgainFromTransparentWhenReEnabled) {
    SceneObject* o = SceneObject::Create("Fade");
    auto* group = o->AddComponent<Platform::CanvasGroup>();
    auto* fader = o->AddComponent<UIFader>();
    fader->_canvasGroup = group;
    fader->_fadeInDuration = 1;
    // The members are set after AddComponent, so switching the component off and on starts the
    // fade with those values.
    fader->SetEnabled(false);
    fader->SetEnabled(true);
    Platform::Engine::StepSeconds(0.5f);
    EXPECT_NEAR(group->Alpha(), 0.5f, 0.05f);
    fader->SetEnabled(false);
    fader->SetEnabled(true);
    // No step runs between enabling and this check, so enabling itself must set the alpha to 0,
    // discarding the half-finished fade.
    EXPECT_EQ(group->Alpha(), 0);
    // 1.2 s goes past the 1 s fade, so the alpha must stop at 1.
    Platform::Engine::StepSeconds(1.2f);
    EXPECT_FLOAT_EQ(group->Alpha(), 1);

    SceneObject* m = SceneObject::Create("Move");
    auto* mover = m->AddComponent<UIObjectMover>();
    mover->_startPoint = {0, 0, 0};
    mover->_endPoint = {100, 0, 0};
    mover->_movementDuration = 1;
    mover->SetEnabled(false);
    mover->SetEnabled(true);
    // A quadratic ease-out covers 1 - 0.5 * 0.5 = 0.75 of the way at half time, giving 75 of 100.
    // The tolerance of 3 allows for the size of the steps.
    Platform::Engine::StepSeconds(0.5f);
    EXPECT_NEAR(m->GetTransform()->LocalPosition().x, 75, 3);  // ease-out: three quarters at half time
    // In total 1.1 s have passed for a 1 s move, so the object must rest exactly on the end point
    // without overshooting.
    Platform::Engine::StepSeconds(0.6f);
    EXPECT_EQ(m->GetTransform()->LocalPosition().x, 100);
}

}  // namespace
