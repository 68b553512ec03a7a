#include <functional>

#include "UITestSupport.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "ui/overlays/LetterBoxHandler.h"
#include "ui/overlays/LoadingHandler.h"
#include "ui/overlays/MaskHandler.h"

using namespace Platform;
using namespace Tovasi::UI;

namespace {

class OverlaysTest : public UITest::UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        LoadAndWait(&UIManager::LoadCommon);
        LoadAndWait(&UIManager::LoadOutgame);
        mask = ui->Outgame->Mask();
    }
    MaskHandler* mask = nullptr;
};

// The tweened mask fades: showing goes on from the current alpha, hiding first jumps to the
// colour's alpha, a fade already at its end completes at once, and time 0 is instant.
TEST_F(OverlaysTest, MaskFadesStartWhereTheRulesSay) {
    struct Case {
        const char* name;
        bool startShown;
        float startAlpha;
        bool isShow;
        float time;
        float alphaAtHalf;  // after half the time
        bool doneAtOnce;
    };
    const Case cases[] = {
        {"show from clear", false, 0, true, 1, 0.5f, false},
        {"show from half", true, 0.5f, true, 1, 0.75f, false},
        {"hide from half jumps to opaque", true, 0.5f, false, 1, 0.5f, false},
        {"show while opaque", true, 1, true, 1, 1, true},
        {"instant hide", true, 1, false, 0, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        mask->OnColor(c.startShown, Color::Black().WithAlpha(c.startAlpha));
        int done = 0;
        mask->OnEaseBlack(c.isShow, c.time, 0, Ease::Linear, [&] { ++done; });
        EXPECT_EQ(done, c.doneAtOnce ? 1 : 0);
        if (!c.isShow && c.time > 0) {
            EXPECT_FLOAT_EQ(mask->Alpha(), 1);
        }
        Step(c.time / 2);
        EXPECT_NEAR(mask->Alpha(), c.alphaAtHalf, 0.03f);
        Step(c.time / 2 + 0.05f);
        EXPECT_EQ(done, 1);
        EXPECT_EQ(mask->IsActive(), c.isShow);
    }
}

// A delayed fade waits; a tap on a shown mask calls its callback once.
TEST_F(OverlaysTest, MaskDelayAndOneShotTap) {
    mask->OnBlack(false);
    mask->OnEaseWhite(true, 0.5f, 0.5f, Ease::Linear);
    Step(0.45f);
    EXPECT_NEAR(mask->Alpha(), 0, 0.01f);
    Step(0.6f);
    EXPECT_FLOAT_EQ(mask->Alpha(), 1);
    EXPECT_EQ(mask->Image()->GetColor().r, 1);

    int taps = 0;
    mask->OnColor(true, Color::Clear(), [&] { ++taps; });
    Tap(mask->Owner());
    Tap(mask->Owner());
    EXPECT_EQ(taps, 1);
}

// The bars slide in over their move time; a Hide during the slide stops it where it stands and
// slides out, switching the bars off at the end.
TEST_F(OverlaysTest, LetterBoxLastRequestWins) {
    LetterBoxHandler* box = ui->LetterBox();
    RectTransform* upper = box->m_upper->GetRectTransform();
    RectTransform* lower = box->m_lower->GetRectTransform();
    box->Show();
    Frames(2);
    EXPECT_TRUE(box->m_upper->Enabled());
    Step(1.1f);
    EXPECT_FLOAT_EQ(upper->AnchoredPosition().y, 0);
    EXPECT_FLOAT_EQ(lower->AnchoredPosition().y, 0);

    box->Hide();
    Step(0.5f);
    float midway = upper->AnchoredPosition().y;
    EXPECT_GT(midway, 0);
    EXPECT_LT(midway, 30);
    box->Show();
    Step(1.1f);
    EXPECT_FLOAT_EQ(upper->AnchoredPosition().y, 0);
    EXPECT_TRUE(box->m_lower->Enabled());
    box->Hide();
    Step(1.1f);
    EXPECT_FLOAT_EQ(upper->AnchoredPosition().y, 30);
    EXPECT_FLOAT_EQ(lower->AnchoredPosition().y, -30);
    EXPECT_FALSE(box->m_upper->Enabled());
    EXPECT_FALSE(box->m_lower->Enabled());
}

// Progress rounds in single precision with ties to even and never passes 100.
TEST_F(OverlaysTest, LoadingRatioRounding) {
    LoadingHandler* loading = ui->Loading();
    const std::pair<float, int> cases[] = {{0.985f, 98}, {0.995f, 100}, {0.5f, 50}, {1.0f, 100}, {3.0f, 100}, {0, 0}};
    for (auto [ratio, target] : cases) {
        loading->SetRatio(ratio);
        EXPECT_EQ(loading->Target(), target) << ratio;
    }
}

// The count climbs by steps of 10 to 19 towards the target and calls back once at 100; a
// later load counts from 0 towards its own progress, not the last load's 100.
TEST_F(OverlaysTest, LoadingCountsToItsOwnTargetEachShow) {
    LoadingHandler* loading = ui->Loading();
    int completes = 0;
    loading->Show(false, 0, [&] { ++completes; });
    EXPECT_TRUE(mask->IsActive());
    EXPECT_FLOAT_EQ(loading->m_canvas->Alpha(), 1);
    loading->SetRatio(0.5f);
    int last = 0;
    for (int i = 0; i < 2; ++i) {  // 2 x 19 stays below 50
        Frames(1);
        int step = loading->Current() - last;
        EXPECT_GE(step, 10);
        EXPECT_LT(step, 20);
        last = loading->Current();
    }
    Frames(5);
    EXPECT_EQ(loading->Current(), 50);
    EXPECT_EQ(loading->m_number->GetText(), "50");
    loading->SetRatio(1);
    Frames(10);
    EXPECT_EQ(loading->Current(), 100);
    EXPECT_EQ(completes, 1);
    Frames(2);
    EXPECT_EQ(completes, 1);
    loading->Hidden(true);
    Step(0.6f);
    EXPECT_FALSE(loading->m_canvas->Owner()->ActiveSelf());

    int second = 0;
    loading->Show(false, 0, [&] { ++second; });
    Frames(10);
    EXPECT_EQ(loading->Current(), 0);
    EXPECT_EQ(second, 0);
    loading->SetRatio(1);
    Frames(15);
    EXPECT_EQ(second, 1);
}

// A tweened show waits for its delay, then darkens the out-of-game mask and fades the panel in.
TEST_F(OverlaysTest, LoadingTweenedShowDarkensTheOutgameMask) {
    LoadingHandler* loading = ui->Loading();
    mask->OnBlack(false);
    loading->Show(true, 0.5f, {});
    Step(0.4f);
    EXPECT_FALSE(mask->IsActive());
    EXPECT_FALSE(loading->m_canvas->Owner()->ActiveSelf());
    Step(0.2f);
    EXPECT_TRUE(mask->IsActive());
    EXPECT_TRUE(loading->m_canvas->Owner()->ActiveSelf());
    Step(1.0f);
    EXPECT_FLOAT_EQ(mask->Alpha(), 1);
    EXPECT_FLOAT_EQ(loading->m_canvas->Alpha(), 1);
}

}  // namespace
