#include <algorithm>
#include <functional>

#include "UITestSupport.h"
#include "framework/util/ExtensionMethods.h"
#include "online/achievements/AchievementManager.h"
#include "platform/ui/Canvas.h"
#include "ui/ending/EndingHandler.h"
#include "ui/ending/OpeningHandler.h"

using namespace Platform;
using namespace Tovasi::UI;

namespace {

class SequenceTest : public UITest::UIFixture {
protected:
    void SetUp() override {
        UIFixture::SetUp();
        LoadAndWait(&UIManager::LoadCommon);
        LoadAndWait(&UIManager::LoadOutgame);
        common = ui->CommonUI.Get();
        ASSERT_TRUE(common);
    }

    // The demo ending placed by hand (so a test may change it before it starts).
    EndingHandler* PlaceEnding() {
        std::shared_ptr<Prefab> prefab = Resources::Load<Prefab>("UI/Ending");
        SceneObject* placed = ::AddChild(common->m_root->GetTransform(), prefab->Root());
        return placed->GetComponent<EndingHandler>();
    }
    static SceneObject* Child(EndingHandler* ending, const char* path) {
        return ending->GetTransform()->Find(path)->Owner();
    }
    static float ImageAlpha(SceneObject* obj) { return obj->GetComponent<Platform::Image>()->GetColor().a; }

    CommonUI* common = nullptr;
};

// The demo's three cards follow one another; the opening completes at the end of the third
// card's fade-out, over the black out-of-game mask, and is then removed.
TEST_F(SequenceTest, OpeningPlaysCardsInTurnAndCompletesAfterTheLast) {
    int done = 0;
    common->ShowOpening([&done] { ++done; });
    OpeningHandler* opening = common->Opening();
    ASSERT_TRUE(opening);
    ASSERT_EQ(opening->m_groups.size(), 3u);
    const Tovasi::TweenPingPongParam& p = opening->m_param;
    const float card = p.TimeIn + p.TimeWaiting + p.TimeOut;
    CanvasGroup* first = opening->m_groups[0].Get();
    CanvasGroup* second = opening->m_groups[1].Get();

    Step(p.TimeIn + p.TimeWaiting / 2);
    EXPECT_TRUE(ui->Outgame->Mask()->IsActive());
    EXPECT_FLOAT_EQ(ui->Outgame->Mask()->Alpha(), 1);
    EXPECT_NEAR(first->Alpha(), 1, 1e-3f);
    EXPECT_FALSE(second->Owner()->ActiveSelf());
    Step(card - (p.TimeIn + p.TimeWaiting / 2) + p.TimeIn / 2);
    EXPECT_FALSE(first->Owner()->ActiveSelf());
    EXPECT_TRUE(second->Owner()->ActiveSelf());

    Step(3 * card - card - p.TimeIn / 2 - 0.1f);
    EXPECT_EQ(done, 0);
    EXPECT_EQ(opening->Pointer(), 2);
    Step(0.2f);
    EXPECT_EQ(done, 1);
    Frames(2);
    EXPECT_FALSE(common->Opening());
    EXPECT_EQ(common->m_root->GetTransform()->ChildCount(), 0);
}

// Without cards, or without a usable template, the opening completes at once.
TEST_F(SequenceTest, OpeningWithoutCardsOrTemplateCompletesAtOnce) {
    int done = 0;
    SceneObject* host = SceneObject::Create("Cards");
    host->AddComponent<OpeningHandler>()->Show([&done] { ++done; });
    EXPECT_EQ(done, 1);
    common->m_pathOpening = "UI/NoSuchOpening";
    common->ShowOpening([&done] { ++done; });
    EXPECT_EQ(done, 2);
    common->m_pathEnding = "";
    int loaded = 0;
    common->ShowEnding([&loaded] { ++loaded; }, [&done] { ++done; });
    EXPECT_EQ(loaded, 1);
    EXPECT_EQ(done, 3);
}

// The ending starts black, clears, and each later page begins while the page before it starts
// to fade out its text, so the two overlap.
TEST_F(SequenceTest, EndingPagesOverlapByTheFadeOut) {
    int loaded = 0;
    common->ShowEnding([&loaded] { ++loaded; }, {});
    EXPECT_EQ(loaded, 1);
    EndingHandler* ending = common->Ending();
    ASSERT_TRUE(ending);
    ASSERT_EQ(ending->m_pages.size(), 3u);
    EXPECT_FLOAT_EQ(ending->m_mask->Alpha(), 1);
    const EndingPageParam& p = ending->m_param;
    EndingPage* first = ending->m_pages[0].Get();

    Step(p.TimeFadeStart + 0.05f);
    EXPECT_EQ(ending->Pointer(), 1);
    EXPECT_FALSE(ending->m_mask->IsActive());
    const float nextAt = p.DelayPageStart + p.TimeFadeIn + first->TimeWaiting;
    Step(nextAt - 0.1f);
    EXPECT_EQ(ending->Pointer(), 1);
    Step(0.15f);
    EXPECT_EQ(ending->Pointer(), 2);
    EXPECT_EQ(ending->Current(), first);
    EXPECT_GT(first->m_content->Alpha(), 0.5f);  // still fading out under the new page
    Step(p.TimeFadeOut);
    EXPECT_FALSE(first->m_content->Owner()->ActiveSelf());
    EXPECT_FALSE(first->m_bg->Owner()->ActiveSelf());
}

// Without pages the credits follow the mask; on a canvas without a scaler they roll at 1080 x
// the percentage per second, and the skip button answers only between the end of its fade-in
// and the stop of the roll.
TEST_F(SequenceTest, CreditsSpeedAndSkipWindow) {
    EndingHandler* ending = PlaceEnding();
    ASSERT_FALSE(ending->m_rollBg->GetComponentInParent<Canvas>()->GetComponent<CanvasScaler>());
    auto* area = ending->m_skipCollider.Get();
    ending->m_pages.clear();
    ending->Init({});
    EXPECT_FLOAT_EQ(ending->Offset(), 1080 * ending->m_param.PercentRollPerSecond / 100);
    ending->Show({});
    const EndingPageParam& p = ending->m_param;
    Step(p.TimeFadeStart + p.DelayRollStart + 0.1f);
    ASSERT_TRUE(ending->IsRolling());
    EXPECT_FALSE(area->IsEnabledSelf());
    float y0 = ending->m_rollRoot->LocalPosition().y;
    Step(1);
    EXPECT_NEAR(ending->m_rollRoot->LocalPosition().y - y0, ending->Offset(), 0.1f);
    EXPECT_TRUE(area->IsEnabledSelf());

    ending->TriggerRollStop();
    EXPECT_FALSE(area->IsEnabledSelf());
    float stopped = ending->m_rollRoot->LocalPosition().y;
    Step(std::max(p.TimeFade_Skip, ending->m_tweenThank.Time) + 0.1f);
    EXPECT_FALSE(area->IsEnabledSelf());
    EXPECT_FLOAT_EQ(ending->m_rollRoot->LocalPosition().y, stopped);
    EXPECT_NEAR(ending->m_thank->Alpha(), 1, 0.05f);
}

// A skip asked while the credits roll and confirmed after the roll stopped (during the countdown,
// during the closing fade of an ending the countdown ended, or once that ending is gone) ends the
// ending once: one completion, when the mask is black, and the dialog closes with its backdrop.
TEST_F(SequenceTest, SkipConfirmedAroundTheCountdownEndsOnce) {
    for (const float confirmAfterStop : {5.0f, 22.0f, 27.0f}) {
        SCOPED_TRACE(confirmAfterStop);
        int completed = 0;
        common->ShowEnding({}, [&completed] { ++completed; });
        EndingHandler* ending = common->Ending();
        ASSERT_TRUE(ending);
        const float countDown = ending->m_timeCountDown;
        const float fadeEnd = ending->m_param.TimeFadeEnd;
        for (int i = 0; i < 200 && !ending->m_skipCollider->IsEnabledSelf(); ++i) Step(0.5f);
        UITest::UIFixture::Tap(Child(ending, "Skip"));
        DialogHandler* dialog = ui->Dialog();
        ASSERT_TRUE(dialog->IsShow());
        ending->TriggerRollStop();
        Step(confirmAfterStop);
        UITest::UIFixture::Tap(Find(dialog, "Panel/Confirm"));
        const float endsAt = std::min(confirmAfterStop, countDown) + fadeEnd;
        if (endsAt > confirmAfterStop) {
            Step(endsAt - confirmAfterStop - 0.2f);
            EXPECT_EQ(completed, 0);
            Step(0.3f);
        }
        EXPECT_EQ(completed, 1);
        Step(countDown + fadeEnd);
        EXPECT_EQ(completed, 1);
        EXPECT_FALSE(common->Ending());
        EXPECT_FALSE(dialog->IsShow());
        EXPECT_FALSE(dialog->m_mask->Owner()->ActiveSelf());
    }
}

}  // namespace
