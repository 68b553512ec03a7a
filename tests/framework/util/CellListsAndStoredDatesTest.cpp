/*
 * Checks two groups of helpers: those that read or rebuild the cells under a layout group or
 * scroll view, and those that keep a date in the preferences as one masked 32-bit number.
 * Rebuilding cells spans frames: the old children go at the end of a frame, and the new cells are
 * then made from a template and handed to a callback. The cell tests therefore step the engine and
 * count the calls. Both fixtures capture error lines, which tells a refused request from one that
 * quietly worked.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "framework/util/ExtensionMethods.h"
#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/device/Application.h"
#include "platform/device/Preferences.h"
#include "platform/log/Log.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/ScrollRect.h"
#include "support/DataFolderTest.h"

using namespace Platform;
namespace fs = std::filesystem;

namespace {

class CellListsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::Reset();
        m_capture = Log::AddCapture([this](LogLevel level, const std::string& line) {
            if (level == LogLevel::Error) errors.push_back(line);
        });
        cell = SceneObject::Create("Cell");
        // The height of 20 is what the stacking check in the layout group test is worked out from.
        RectTransform::Ensure(cell)->SetSizeDelta({100, 20});
        cell->AddComponent<Image>();
    }
    void TearDown() override { Log::RemoveCapture(m_capture); }
    // A null parent leaves the node at the root. The size of 200 high gives a layout group room to
    // spare for three cells.
    static RectTransform* Node(const char* name, RectTransform* parent) {
        RectTransform* rt = RectTransform::Ensure(SceneObject::Create(name));
        if (parent) rt->SetParent(parent, false);
        rt->SetSizeDelta({100, 200});
        return rt;
    }
    SceneObject* cell = nullptr;
    std::vector<std::string> errors;

private:
    int m_capture = 0;
};

TEST_F(CellListsTest, GetListReadsTheGroupsChildrenAndTheScrollViewsContent) {
    RectTransform* group = Node("group", nullptr);
    auto* layout = group->Owner()->AddComponent<VerticalLayoutGroup>();
    std::vector<Image*> images;
    for (int i = 0; i < 3; ++i) {
        RectTransform* c = Node("c", group);
        // The null keeps its place in the expected list, so an entry's index is still the child's
        // index.
        images.push_back(i == 1 ? nullptr : c->Owner()->AddComponent<Image>());
    }
    EXPECT_EQ(GetList<Image>(layout), images);  // the middle child has none: an absent entry

    auto* scroll = Node("scroll", nullptr)->Owner()->AddComponent<ScrollRect>();
    // With no content set the list is empty, and one error line with the helper's tag says why.
    EXPECT_TRUE(GetList<Image>(scroll).empty());
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("[ExtensionMethods]"), std::string::npos);
    scroll->content = group;  // the scroll view's own children are not its cells
    EXPECT_EQ(GetList<Image>(scroll), images);
}

TEST_F(CellListsTest, RefreshListRebuildsTheCellsOfALayoutGroupAndPlacesThem) {
    RectTransform* group = Node("group", nullptr);
    auto* layout = group->Owner()->AddComponent<VerticalLayoutGroup>();
    // The group's spare height must not be shared out among the cells, or the distance checked
    // below would not be two cell heights.
    layout->childForceExpandHeight = false;
    // Two old children make the final count telling: 3 means they were replaced, 5 would mean the
    // new cells were added to them.
    Node("old", group);
    Node("old", group);
    std::vector<std::vector<Image*>> calls;
    auto record = [&calls](std::vector<Image*> cells) { calls.push_back(std::move(cells)); };
    RefreshList<Image>(layout, cell, 3, record);
    EXPECT_TRUE(calls.empty());  // the old cells go at the end of the frame
    Engine::Step(0.02f);
    EXPECT_TRUE(calls.empty());
    // The first step only gets rid of the old cells; the second builds the new ones and calls
    // back. Code that needs the cells has to wait for the callback and not just for the next
    // frame.
    Engine::Step(0.02f);
    ASSERT_EQ(calls.size(), 1u);
    ASSERT_EQ(calls[0].size(), 3u);
    EXPECT_EQ(group->ChildCount(), 3);
    // The callback's order is the sibling order, so an index into the list is also a child index.
    for (int i = 0; i < 3; ++i) EXPECT_EQ(calls[0][static_cast<size_t>(i)]->Owner(), group->GetChild(i)->Owner());
    Engine::Step(0.02f);  // the frame's layout pass stacks them
    // The third cell lies two heights of 20 below the first, and y points up: 2 x -20 = -40.
    EXPECT_NEAR(group->GetChild(2)->Position().y - group->GetChild(0)->Position().y, -40, 1e-4f);

    // A count of 0 still clears the group and still calls back, with an empty list.
    RefreshList<Image>(layout, cell, 0, record);
    Engine::StepFrames(2, 0.02f);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_TRUE(calls[1].empty());
    EXPECT_EQ(group->ChildCount(), 0);
}

TEST_F(CellListsTest, RefreshListOfAScrollViewFillsItsContentAndEndsWithIt) {
    RectTransform* view = Node("scroll", nullptr);
    RectTransform* content = Node("content", view);
    auto* scroll = view->Owner()->AddComponent<ScrollRect>();
    scroll->content = content;
    int completed = 0;
    std::vector<Image*> got;
    RefreshList<Image>(scroll, cell, 2, [&](std::vector<Image*> cells) {
        ++completed;
        got = std::move(cells);
    });
    Engine::StepFrames(2, 0.02f);
    ASSERT_EQ(completed, 1);
    ASSERT_EQ(got.size(), 2u);
    // The new cells go under the content and not directly under the scroll view.
    EXPECT_EQ(got[0]->GetTransform()->Parent(), content);
    EXPECT_EQ(view->ChildCount(), 1);  // only the content

    // The routine is the scroll view's: hidden before the old cells are gone, it never completes.
    RefreshList<Image>(scroll, cell, 2, [&](std::vector<Image*>) { ++completed; });
    view->Owner()->SetActive(false);
    Engine::StepFrames(3, 0.02f);
    EXPECT_EQ(completed, 1);

    // Without content there are no cells to wait for: logged, and an empty list at once.
    scroll->content = nullptr;
    view->Owner()->SetActive(true);
    // A leftover entry, so that an empty `got` proves the callback replaced it.
    got.push_back(nullptr);
    RefreshList<Image>(scroll, cell, 2, [&](std::vector<Image*> cells) {
        ++completed;
        got = std::move(cells);
    });
    // No step came in between, so here the callback ran inside the call itself.
    EXPECT_EQ(completed, 2);
    EXPECT_TRUE(got.empty());
    EXPECT_EQ(errors.size(), 1u);
}

class StoredDateTest : public TestSupport::DataFolderTest {
protected:
    StoredDateTest() : DataFolderTest("tovasi-dates") {}
    void SetUp() override {
        // The base prepares its folder before anything is captured, and TearDown undoes the two in
        // reverse order.
        DataFolderTest::SetUp();
        m_capture = Log::AddCapture([this](LogLevel level, const std::string&) {
            if (level == LogLevel::Error) ++errors;
        });
    }
    void TearDown() override {
        Log::RemoveCapture(m_capture);
        DataFolderTest::TearDown();
    }
    int errors = 0;

private:
    int m_capture = 0;
};

TEST_F(StoredDateTest, DatesRoundTripAsMaskedWholeSecondsSince1970) {
    using namespace std::chrono;
    using Ms = sys_time<milliseconds>;
    struct Case {
        Ms date;
        // 64 bits wide, although the stored number is 32: the upper half must have no effect.
        int64_t mask;
        int64_t wholeSeconds;  // the fraction dropped toward zero
    };
    const int64_t HIGH_AND_LOW = 0x123456789ABCDEF0LL;  // only 0x9ABCDEF0 takes part
    // The cases sit at the edges of signed 32-bit seconds: 14 December 1901 is the first midnight
    // that fits, and INT32_MAX is the last second. -1500 ms must become -1, where rounding down
    // would give -2.
    const std::vector<Case> cases = {
        {Ms{milliseconds{1'700'000'000'700LL}}, 0, 1'700'000'000},
        {Ms{milliseconds{1'700'000'000'700LL}}, HIGH_AND_LOW, 1'700'000'000},
        {Ms{milliseconds{-1'500}}, 0x5A5A5A5ALL, -1},
        {Ms{sys_days{year{1901} / December / 14}}, -1,
         duration_cast<seconds>(sys_days{year{1901} / December / 14}.time_since_epoch()).count()},
        {Ms{seconds{INT32_MAX}}, HIGH_AND_LOW, INT32_MAX},
    };
    for (const Case& c : cases) {
        SaveDateToPreferences(c.date, "date", c.mask);
        // Going through unsigned keeps just the low 32 bits: 0x123456789ABCDEF0 becomes
        // 0x9ABCDEF0.
        auto low = static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(c.mask)));
        // What is stored is the seconds XOR the mask: -1 with 0x5A5A5A5A is kept as 0xA5A5A5A5.
        // The same XOR on reading gives the seconds back, so both calls need the same mask.
        EXPECT_EQ(Preferences::GetInt("date"), static_cast<int32_t>(c.wholeSeconds) ^ low) << c.wholeSeconds;
        DateTime back = GetDateFromPreferences(DateTime{}, "date", c.mask);
        EXPECT_EQ(back.time_since_epoch().count(), c.wholeSeconds);
    }

    // An absent key reads 0: 1970 plus the mask's low 32 bits as signed seconds.
    EXPECT_EQ(GetDateFromPreferences(DateTime{}, "none", HIGH_AND_LOW).time_since_epoch().count(),
              static_cast<int32_t>(0x9ABCDEF0u));
    EXPECT_EQ(GetDateFromPreferences(DateTime{}, "none", 0), DateTime{});
    EXPECT_EQ(errors, 0);

    // A date past 2038 would wrap to another date: refused, and the stored one kept.
    SaveDateToPreferences(DateTime{sys_days{year{2040} / January / 1}}, "date", 0);
    EXPECT_EQ(errors, 1);
    // Read with the mask of the loop's last case, because that case wrote the value which must
    // still be there.
    EXPECT_EQ(GetDateFromPreferences(DateTime{}, "date", HIGH_AND_LOW).time_since_epoch().count(), INT32_MAX);
}

}  // namespace
