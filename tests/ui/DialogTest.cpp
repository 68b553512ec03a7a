#include "UITestSupport.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "services/input/BackController.h"
#include "ui/overlays/ClickEffectTrigger.h"
#include "ui/overlays/DialogHandler.h"

using namespace Platform;
using namespace Tovasi::UI;
using Tovasi::Inputs::BackController;
using Tovasi::Inputs::BackPriority;

namespace {

class DialogTest : public UITest::UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        LoadAndWait(&UIManager::LoadCommon);
        dialog = ui->Dialog();
        ASSERT_TRUE(dialog);
        confirm = Find(dialog, "Panel/Confirm");
        cancel = Find(dialog, "Panel/Cancel");
        refresh = Find(dialog, "Panel/Refresh");
        // Something below the dialog that owns the back key.
        BackController::I()->Register(BackPriority::Panoramic, [this] { ++panoramicBacks; });
    }
    float Alpha() const { return dialog->m_canvas->Alpha(); }

    DialogHandler* dialog = nullptr;
    SceneObject* confirm = nullptr;
    SceneObject* cancel = nullptr;
    SceneObject* refresh = nullptr;
    int panoramicBacks = 0;
};

// The dialog starts hidden; a confirm-or-cancel dialog answers taps and the back key only
// through its callbacks, and the back key reaches it only once it has faded in.
TEST_F(DialogTest, ButtonsAndBackKeyCallBackWithoutClosing) {
    EXPECT_FALSE(dialog->IsShow());
    int confirms = 0, cancels = 0;
    dialog->All(
        "Quit?", [&] { ++confirms; }, [&] { ++cancels; });
    EXPECT_TRUE(confirm->ActiveSelf());
    EXPECT_TRUE(cancel->ActiveSelf());
    EXPECT_FALSE(refresh->ActiveSelf());
    EXPECT_EQ(dialog->m_message->GetText(), "Quit?");

    Back();  // still fading in: the owner below answers
    EXPECT_EQ(panoramicBacks, 1);
    EXPECT_EQ(cancels, 0);
    Step(0.4f);
    EXPECT_FLOAT_EQ(Alpha(), 1);

    Back();
    EXPECT_EQ(cancels, 1);
    Tap(cancel);
    EXPECT_EQ(cancels, 2);
    Tap(confirm);
    EXPECT_EQ(confirms, 1);
    EXPECT_FLOAT_EQ(Alpha(), 1);
    EXPECT_EQ(panoramicBacks, 1);
}

// Hidden while the dialog fades in is dropped; while it fades out the back key is swallowed and
// new requests are dropped; at the end the back key goes back to the owner below.
TEST_F(DialogTest, FadesDropCallsAndHoldTheBackKey) {
    int confirms = 0;
    dialog->Confirm("Saved", [&] { ++confirms; });
    bool canvasEnd = false, maskEnd = false;
    dialog->Hidden(
        true, [&] { canvasEnd = true; }, [&] { maskEnd = true; });
    Step(0.4f);
    EXPECT_TRUE(dialog->IsShow());
    EXPECT_FALSE(canvasEnd);

    dialog->Hidden(
        true, [&] { canvasEnd = true; }, [&] { maskEnd = true; });
    int lateCancels = 0;
    dialog->Cancel("Dropped", [&] { ++lateCancels; });
    Back();
    EXPECT_EQ(confirms, 0);
    EXPECT_EQ(panoramicBacks, 0);
    Tap(confirm);  // its click area is off while the dialog closes
    EXPECT_EQ(confirms, 0);
    Step(0.4f);
    EXPECT_TRUE(canvasEnd);
    EXPECT_TRUE(maskEnd);
    EXPECT_FALSE(dialog->IsShow());
    EXPECT_FALSE(BackController::I()->IsRegistered(BackPriority::Dialog));
    EXPECT_EQ(dialog->m_message->GetText(), "Saved");
    Back();
    EXPECT_EQ(panoramicBacks, 1);
    EXPECT_EQ(lateCancels, 0);
}

// A retry that closes the dialog: a second tap while it closes must not retry again.
TEST_F(DialogTest, RefreshRetriesOnceWhileTheDialogCloses) {
    int retries = 0;
    dialog->Refresh("No network", [&] {
        ++retries;
        dialog->Hidden(false);
    });
    EXPECT_FALSE(confirm->ActiveSelf());
    EXPECT_TRUE(refresh->ActiveSelf());
    Step(0.4f);
    Tap(refresh);
    EXPECT_EQ(retries, 1);
    Tap(refresh);
    Back();
    EXPECT_EQ(retries, 1);
    Step(0.4f);
    EXPECT_FALSE(dialog->IsShow());

    // Shown again, the button answers again.
    dialog->Refresh("No network", [&] { ++retries; });
    Step(0.4f);
    Tap(refresh);
    EXPECT_EQ(retries, 2);
}

// A pressed button shrinks to 0.9 over 0.1 s and springs back on release; with authored timing
// it keeps its depth and uses its own scale.
TEST_F(DialogTest, PressedButtonsShrinkAndSpringBack) {
    dialog->All(
        "?", [] {}, [] {});
    Step(0.4f);
    auto press = [](SceneObject* button, float seconds) {
        auto* graphic = button->GetComponent<Graphic>();
        Rect r = graphic->ScreenRect();
        Input::BeginTouch(0, {r.x + r.width / 2, r.y + r.height / 2});
        Step(seconds);
    };
    press(confirm, 0.2f);
    EXPECT_NEAR(confirm->GetTransform()->LocalScale().x, 0.9f, 1e-4f);
    EXPECT_NEAR(confirm->GetTransform()->LocalScale().z, 0.9f, 1e-4f);
    Input::EndTouch(0);
    Step(0.2f);
    EXPECT_NEAR(confirm->GetTransform()->LocalScale().x, 1.0f, 1e-4f);

    auto* param = cancel->AddComponent<ClickEffectParam>();
    param->Scale = 0.5f;
    param->DownParam.Time = 0.3f;
    cancel->GetComponent<ClickEffectTrigger>()->Param = param;
    press(cancel, 0.15f);
    float midway = cancel->GetTransform()->LocalScale().x;
    EXPECT_GT(midway, 0.5f);
    EXPECT_LT(midway, 0.9f);
    Step(0.2f);
    EXPECT_NEAR(cancel->GetTransform()->LocalScale().x, 0.5f, 1e-4f);
    EXPECT_NEAR(cancel->GetTransform()->LocalScale().z, 1.0f, 1e-4f);
    Input::EndTouch(0);
    Step(0.2f);
    EXPECT_NEAR(cancel->GetTransform()->LocalScale().x, 1.0f, 1e-4f);
}

}  // namespace
