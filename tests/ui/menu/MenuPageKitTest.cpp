#include <functional>
#include <vector>

#include "../UITestSupport.h"
#include "platform/core/Transform.h"
#include "ui/menu/MenuPageTweener.h"

using namespace Platform;
using namespace Tovasi::UI;

namespace {

// A page of items stacked at x = 100 * index, with unit slides and a 0.1 s stagger.
class MenuPageKitTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::Reset(); }
    void TearDown() override { Platform::Reset(); }

    void MakePage(int count, float scale = 1) {
        SceneObject* obj = SceneObject::Create("Page");
        page = obj->AddComponent<MenuPageTweener>();
        page->m_param.MoveIn = Tovasi::TweenParam(1);
        page->m_param.MoveOut = Tovasi::TweenParam(1);
        page->m_param.MoveInOffsetX = 10;
        page->m_param.MoveOutOffsetX = 10;
        page->m_param.DelayItem = 0.1f;
        page->m_param.PressScale = 1;
        for (int i = 0; i < count; ++i) {
            SceneObject* child = SceneObject::Create("Item" + std::to_string(i));
            child->GetTransform()->SetParent(obj->GetTransform(), false);
            child->GetTransform()->SetLocalPosition({100.0f * i, 0, 0});
            child->GetTransform()->SetLocalScale({scale, scale, 1});
            items.push_back(child->AddComponent<MenuPageTweenItem>());
        }
    }
    float X(int i) const { return items[i]->GetTransform()->LocalPosition().x; }
    static void Step(float seconds) {
        for (float t = 0; t < seconds - 1e-4f; t += UITest::DT) Engine::Step(UITest::DT);
    }

    MenuPageTweener* page = nullptr;
    std::vector<MenuPageTweenItem*> items;
};

// Items start their slides one stagger apart, and the completion comes with the last item.
TEST_F(MenuPageKitTest, MoveInStaggersItemsAndCompletesWithTheLast) {
    MakePage(4);
    int done = 0;
    page->MoveIn(true, [&] { ++done; });
    for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(X(i), 100.0f * i + 10) << i;
    Step(0.25f);  // items 0, 1 and 2 have started; item 3 waits for 0.3 s
    EXPECT_LT(X(0), 10);
    EXPECT_LT(X(2), 210);
    EXPECT_FLOAT_EQ(X(3), 310);
    Step(1.0f);
    EXPECT_EQ(done, 0);
    EXPECT_FLOAT_EQ(X(0), 0);
    Step(0.1f);
    EXPECT_EQ(done, 1);
    EXPECT_FLOAT_EQ(X(3), 300);
}

// Moving out around a tapped item: the others slide with delays for indexes 0, 1, 2 and the
// tapped one stays; around the last item the completion is immediate.
TEST_F(MenuPageKitTest, MoveOutAroundTheTappedItem) {
    struct Case {
        int target;
        bool doneAtOnce;
    };
    for (Case c : {Case{1, false}, Case{3, true}}) {
        SCOPED_TRACE(c.target);
        Platform::Reset();
        items.clear();
        MakePage(4);
        page->MoveIn(false);
        int done = 0;
        page->MoveOut(items[c.target], true, [&] { ++done; });
        EXPECT_EQ(done, c.doneAtOnce ? 1 : 0);
        // Slot k waits 0.1 k s: after 0.15 s the first two slots move, the third waits.
        std::vector<int> slots;
        for (int i = 0; i < 4; ++i)
            if (i != c.target) slots.push_back(i);
        Step(0.15f);
        EXPECT_LT(X(slots[0]), 100.0f * slots[0]);
        EXPECT_LT(X(slots[1]), 100.0f * slots[1]);
        EXPECT_FLOAT_EQ(X(slots[2]), 100.0f * slots[2]);
        EXPECT_FLOAT_EQ(X(c.target), 100.0f * c.target);
        Step(1.3f);
        EXPECT_EQ(done, 1);
        for (int i = 0; i < 4; ++i) EXPECT_FLOAT_EQ(X(i), i == c.target ? 100.0f * i : 100.0f * i - 10) << i;
    }
}

// A tweened move of a page without items completes at once instead of holding its caller.
TEST_F(MenuPageKitTest, EmptyPageMovesCompleteAtOnce) {
    MakePage(0);
    int done = 0;
    page->MoveIn(true, [&] { ++done; });
    EXPECT_EQ(done, 1);
    page->MoveOut(nullptr, true, [&] { ++done; });
    EXPECT_EQ(done, 2);
    page->ChapterMoveIn([&] { ++done; });
    page->ChapterMoveOut([&] { ++done; });
    EXPECT_EQ(done, 4);
    EXPECT_FALSE(page->Owner()->ActiveSelf());
}

// An item inactive when the page first acts is never moved; an item resting at the press
// scale gets no press scaling.
TEST_F(MenuPageKitTest, InactiveItemsStayAndPressScaleRule) {
    MakePage(2);
    items[1]->Owner()->SetActive(false);
    page->MoveIn(true);
    Step(1.5f);
    EXPECT_FLOAT_EQ(X(1), 100);
    EXPECT_FALSE(items[0]->IsScale);

    Platform::Reset();
    items.clear();
    MakePage(1, 0.5f);
    page->m_param.PressScale = 0.9f;
    page->Init();
    EXPECT_TRUE(items[0]->IsScale);
    EXPECT_FLOAT_EQ(items[0]->DefaultScale.x, 0.5f);
}

}  // namespace
