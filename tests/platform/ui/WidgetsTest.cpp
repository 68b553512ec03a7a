/*
 * Tests for the slider, dropdown, content size fitter and book widgets. Objects are made in code
 * through Node or from authored JSON through Build, then driven by setters, pointer events or a
 * set mouse position, with engine steps wherever a result needs time to pass. Lambdas on the
 * widgets' events collect what was told, so a test can check silence as well as the final value.
 * The book tests derive from the widget fixture and share one book of three papers, whose visible
 * pages are read back as a string.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/input/Input.h"
#include "platform/serial/ObjectTree.h"
#include "platform/ui/Book.h"
#include "platform/ui/ContentSizeFitter.h"
#include "platform/ui/Dropdown.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "tests/platform/ui/UiNodes.h"

using namespace Platform;

namespace {

class WidgetsTest : public ::testing::Test {
protected:
    // BookTest overrides this and calls it first, before it makes its own objects.
    void SetUp() override { Platform::Reset(); }
    static RectTransform* Node(const char* name, RectTransform* parent, Vector2 size) {
        return UiTests::Node(name, parent, size);
    }
    // Builds an authored tree and returns a woken copy of it in the active scene.
    static SceneObject* Build(const char* json) {
        // Build and Resolve must get the same context: references by name, such as "Caption:Text",
        // can only be bound once the whole tree exists.
        JsonReadContext ctx;
        SceneObject* root = ObjectTree::Build(Json::parse(json), ctx);
        ObjectTree::Resolve(ctx, {root}, true);
        root->AttachToScene(SceneManager::GetActiveScene());
        // The authored tree stays in the scene as the source; tests must look objects up under the
        // returned copy, as its children are the ones under test.
        return SceneObject::Instantiate(root);
    }
};

TEST_F(WidgetsTest, SliderKeepsItsValueInRangeAndTellsOnlyChanges) {
    struct Case {
        float min, max;
        bool whole;
        float set, expected;
    };
    const Case cases[] = {
        {0, 1, false, 0.25f, 0.25f}, {0, 1, false, 2, 1},   {0, 1, false, -1, 0},
        {0, 10, true, 3.6f, 4},      {0, 10, true, 12, 10}, {5, 10, true, 6.4f, 6},
    };
    for (const Case& c : cases) {
        auto* s = Node("slider", nullptr, {100, 20})->Owner()->AddComponent<Slider>();
        s->minValue = c.min;
        s->maxValue = c.max;
        s->wholeNumbers = c.whole;
        std::vector<float> heard;
        s->onValueChanged.AddLambda([&](float v) { heard.push_back(v); });
        s->SetValue(c.set);
        EXPECT_FLOAT_EQ(s->Value(), c.expected) << c.set;
        s->SetValue(c.set);  // the same value again is no change
        // Setting -1 on the 0 to 1 slider ends at 0, where it already stood, so nothing is told.
        // The other cases move the value once, and the repeated set adds nothing.
        EXPECT_EQ(heard.size(), c.expected == s->minValue ? 0u : 1u) << c.set;
        // The middle of the range differs from the value reached in each case, so a notification
        // sent by mistake would raise the count.
        s->SetValueWithoutNotify(c.min + (c.max - c.min) / 2);
        EXPECT_EQ(heard.size(), c.expected == s->minValue ? 0u : 1u) << c.set;
    }
}

// A 100-wide slider centred on the origin: a press at x = 25 is three quarters along.
TEST_F(WidgetsTest, SliderFollowsPressAndDragOnItsRectangleWhileInteractable) {
    RectTransform* rt = Node("slider", nullptr, {100, 20});
    RectTransform* handle = Node("handle", rt, {10, 10});
    auto* s = rt->Owner()->AddComponent<Slider>();
    s->handleRect = handle;
    // The press at three quarters of a range up to 4 gives exactly 3, so rounding to whole numbers
    // does not move it.
    s->maxValue = 4;
    s->wholeNumbers = true;
    std::vector<float> heard;
    s->onValueChanged.AddLambda([&](float v) { heard.push_back(v); });
    PointerEventData e;
    e.position = {25, 0};
    s->OnPointerDown(e);
    EXPECT_FLOAT_EQ(s->Value(), 3);
    // The handle is placed by its anchor, as a share of the range: 3 of 4 is 0.75.
    EXPECT_FLOAT_EQ(handle->AnchorMin().x, 0.75f);
    e.position = {-80, 0};  // beyond the left edge
    s->OnDrag(e);
    EXPECT_FLOAT_EQ(s->Value(), 0);
    Engine::Step(1 / 60.0f);
    s->interactable = false;
    // The right edge would mean the value 4, so a value still at 0 shows that the drag was
    // ignored.
    e.position = {50, 0};
    s->OnDrag(e);
    EXPECT_FLOAT_EQ(s->Value(), 0);
    EXPECT_EQ(heard, (std::vector<float>{3, 0}));
}

// Checks values, references and listeners that come from JSON alone. The slider's listener
// switches Mark off and the dropdown's switches it on, so the slider has to be changed first for
// both effects to be visible.
TEST_F(WidgetsTest, AuthoredSliderAndDropdownCallTheirAuthoredListeners) {
    SceneObject* root = Build(R"({"name": "Settings", "components": [{"type": "RectTransform"}], "children": [
        {"name": "Volume", "components": [{"type": "RectTransform", "m_SizeDelta": {"x": 100, "y": 20}},
            {"type": "Slider", "m_MinValue": 0, "m_MaxValue": 1, "m_Value": 0.5,
             "m_OnValueChanged": [{"target": "Mark", "operation": "SetActive", "argument": false}]}]},
        {"name": "Steps", "components": [{"type": "RectTransform"},
            {"type": "Dropdown", "m_CaptionText": "Caption:Text", "m_Value": 1,
             "m_Options": {"m_Options": [{"m_Text": "100"}, {"m_Text": "101"}]},
             "m_OnValueChanged": [{"target": "Mark", "operation": "SetActive", "argument": true}]}]},
        {"name": "Caption", "components": [{"type": "RectTransform"}, {"type": "Text"}]},
        {"name": "Mark"}]})");
    // Searches direct children only and gives null for an unknown name. The cast on the last
    // return is needed because both returns of the lambda must have the same type.
    auto find = [&](const char* name) {
        for (Transform* t : root->GetTransform()->Children())
            if (t->Owner()->Name() == name) return t->Owner();
        return static_cast<SceneObject*>(nullptr);
    };
    auto* slider = find("Volume")->GetComponent<Slider>();
    auto* drop = find("Steps")->GetComponent<Dropdown>();
    ASSERT_TRUE(slider && drop);
    EXPECT_FLOAT_EQ(slider->Value(), 0.5f);
    // The authored value 1 picks the second option, and the caption object already shows it before
    // any frame is stepped.
    EXPECT_EQ(drop->CaptionText(), "101");
    EXPECT_EQ(find("Caption")->GetComponent<Text>()->GetText(), "101");
    slider->SetValue(0.75f);
    EXPECT_FALSE(find("Mark")->ActiveSelf());
    drop->SetValue(0);
    EXPECT_TRUE(find("Mark")->ActiveSelf());
    EXPECT_EQ(find("Caption")->GetComponent<Text>()->GetText(), "100");
}

TEST_F(WidgetsTest, DropdownValueStaysInsideItsOptions) {
    auto* d = Node("drop", nullptr, {100, 20})->Owner()->AddComponent<Dropdown>();
    std::vector<int> heard;
    d->onValueChanged.AddLambda([&](int v) { heard.push_back(v); });
    d->SetValue(3);  // no options: stays 0
    EXPECT_EQ(d->Value(), 0);
    EXPECT_EQ(d->CaptionText(), "");
    d->AddOptions({"1", "2", "3"});
    // Three options leave 2 as the highest index, so 7 is pulled down to 2 and the caption becomes
    // "3".
    d->SetValue(7);
    EXPECT_EQ(d->Value(), 2);
    EXPECT_EQ(d->CaptionText(), "3");
    d->ClearOptions();
    d->AddOptions({"a"});
    EXPECT_EQ(d->Value(), 0);
    // Only the move to 2 was told: the set without options left 0 in place, and the return to 0
    // after clearing is silent.
    EXPECT_EQ(heard, std::vector<int>{2});
}

TEST_F(WidgetsTest, ContentSizeFitterTakesTheContentsPreferredSizeEachFrame) {
    RectTransform* label = Node("label", nullptr, {5, 5});
    auto* text = label->Owner()->AddComponent<Text>();
    text->SetText("abcd");
    auto* fit = label->Owner()->AddComponent<ContentSizeFitter>();
    fit->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    // The fitted size is read after a step, since the fitter works once a frame and not at the
    // moment the text or mode is set.
    Engine::Step(1 / 60.0f);
    EXPECT_FLOAT_EQ(label->Size().x, text->PreferredWidth());
    EXPECT_FLOAT_EQ(label->Size().y, 5);  // unconstrained
    float four = label->Size().x;
    text->SetText("abcdabcd");
    Engine::Step(1 / 60.0f);
    EXPECT_GT(label->Size().x, four);

    // A column: heights plus spacing plus padding; the widest child across.
    RectTransform* column = Node("column", nullptr, {10, 10});
    auto* group = column->Owner()->AddComponent<VerticalLayoutGroup>();
    group->spacing = 5;
    group->padding.top = 3;
    group->padding.bottom = 2;
    group->childForceExpandHeight = false;
    Node("a", column, {40, 20});
    Node("b", column, {60, 30});
    auto* colFit = column->Owner()->AddComponent<ContentSizeFitter>();
    colFit->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    colFit->verticalFit = ContentSizeFitter::FitMode::MinSize;
    Engine::Step(1 / 60.0f);
    EXPECT_FLOAT_EQ(column->Size().x, 60);
    // In MinSize mode the children's heights of 20 and 30 do not count towards the column;
    // switching only the mode to PreferredSize below brings them in.
    EXPECT_FLOAT_EQ(column->Size().y, 5);
    colFit->verticalFit = ContentSizeFitter::FitMode::PreferredSize;
    Engine::Step(1 / 60.0f);
    EXPECT_FLOAT_EQ(column->Size().y, 3 + 20 + 5 + 30 + 2);
}

// A two-page-wide book (200 x 100 centred on the origin) of three papers.
class BookTest : public WidgetsTest {
protected:
    void SetUp() override {
        WidgetsTest::SetUp();
        RectTransform* rt = Node("book", nullptr, {200, 100});
        book = rt->Owner()->AddComponent<Book>();
        for (int i = 0; i < 3; ++i) {
            Book::Paper p;
            p.Front = SceneObject::Create("front" + std::to_string(i));
            p.Back = SceneObject::Create("back" + std::to_string(i));
            book->papers.push_back(p);
        }
        // The current paper is the number of papers already turned, from 0 to 3. At 1, paper 0
        // lies on the left showing its back and paper 1 on the right showing its front.
        book->SetCurrentPaper(1);
    }
    // The pages shown, as "front1 back0".
    std::string Shown() const {
        // Papers are walked by index, front before back, so the same state gives the same string
        // whatever order the pages were switched on in.
        std::string out;
        for (const Book::Paper& p : book->papers)
            for (SceneObject* o : {p.Front.Get(), p.Back.Get()})
                if (o->ActiveSelf()) out += (out.empty() ? "" : " ") + o->Name();
        return out;
    }
    // The book reads a drag from the mouse position and not from event data, so moving the mouse
    // and stepping a frame is enough.
    static void Pointer(float x) { Input::SetMousePosition({x, 0}); }
    Book* book = nullptr;
};

TEST_F(BookTest, TimedFlipTurnsOnePaperOverItsTimeAndCompletes) {
    EXPECT_EQ(Shown(), "back0 front1");
    int done = 0, flips = 0;
    book->onFlip.AddLambda([&] { ++flips; });
    book->Flip(Book::FlipMode::RightToLeft, 0.5f, [&] { ++done; });
    EXPECT_TRUE(book->IsFlipping());
    // While paper 1 turns, its back and the front of paper 2 beneath it are shown along with the
    // two resting pages.
    EXPECT_EQ(Shown(), "back0 front1 back1 front2");
    Engine::StepSeconds(0.4);
    EXPECT_EQ(book->CurrentPaper(), 1);
    EXPECT_EQ(done, 0);
    // The steps now add up to 0.55 seconds, past the 0.5 second turn; at 0.4 the paper still
    // counted as unturned.
    Engine::StepSeconds(0.15);
    EXPECT_EQ(book->CurrentPaper(), 2);
    EXPECT_EQ((std::pair{done, flips}), (std::pair{1, 1}));
    EXPECT_EQ(Shown(), "back1 front2");

    // No paper to turn that way: the book stays and the completion runs at once.
    book->SetCurrentPaper(3);
    book->Flip(Book::FlipMode::RightToLeft, 0.5f, [&] { ++done; });
    EXPECT_EQ(done, 2);
    EXPECT_FALSE(book->IsFlipping());
    book->SetCurrentPaper(0);
    book->Flip(Book::FlipMode::LeftToRight, 0.5f, [&] { ++done; });
    EXPECT_EQ(done, 3);
    // The two refused flips ran their completions but did not raise onFlip, which stands for a
    // paper really turned.
    EXPECT_EQ(flips, 1);

    // A flip started from a completion runs as the next turn.
    book->Flip(Book::FlipMode::RightToLeft, 0.1f,
               [&] { book->Flip(Book::FlipMode::RightToLeft, 0.1f, [&] { ++done; }); });
    // Two turns of 0.1 seconds fit in here and take the book from 0 to 2. Only the inner
    // completion counts, so done rises by one.
    Engine::StepSeconds(0.3);
    EXPECT_EQ(book->CurrentPaper(), 2);
    EXPECT_EQ(done, 4);
}

TEST_F(BookTest, ReleasedDragTurnsPastHalfwayElseFallsBack) {
    struct Case {
        bool right;
        float releaseX;
        int paper;
        bool turns;
    };
    const Case cases[] = {
        {true, -20, 2, true},    // right page pulled past the spine
        {true, 30, 1, false},    // right page let go before half-way
        {false, 20, 0, true},    // left page brought past the spine
        {false, -30, 1, false},  // left page let go before half-way
    };
    for (const Case& c : cases) {
        // The case before may have turned a paper, so each one starts again from the middle, with
        // a page on both sides.
        book->SetCurrentPaper(1);
        int started = 0, ended = 0;
        Pointer(c.right ? 95.0f : -95.0f);
        if (c.right)
            book->DragRightPageToPoint();
        else
            book->DragLeftPageToPoint();
        ASSERT_TRUE(book->IsPageDragging());
        Engine::Step(1 / 60.0f);
        Pointer(c.releaseX);
        Engine::Step(1 / 60.0f);
        // Progress is the share of the 200 wide book crossed from the page's outer edge. A right
        // page at -20 gives (100 + 20) / 200 = 0.6 and turns; at 30 it gives 0.35 and falls back.
        EXPECT_NEAR(book->FlipProgress(), c.right ? (100 - c.releaseX) / 200 : (c.releaseX + 100) / 200, 1e-4f);
        book->ReleasePage([&] { ++started; }, [&] { ++ended; });
        EXPECT_FALSE(book->IsPageDragging());
        // The first callback runs inside ReleasePage and the second when the turn is over; a page
        // that falls back calls neither.
        EXPECT_EQ(started, c.turns ? 1 : 0);
        EXPECT_EQ(ended, 0);
        Engine::StepSeconds(0.5);
        EXPECT_EQ(book->CurrentPaper(), c.paper) << c.releaseX;
        EXPECT_EQ(ended, c.turns ? 1 : 0);
        EXPECT_FALSE(book->IsFlipping());
    }
}

TEST_F(BookTest, DragsAreRefusedWhenNotInteractableBusyOrOutOfPages) {
    book->interactable = false;
    book->DragRightPageToPoint();
    EXPECT_FALSE(book->IsPageDragging());
    book->interactable = true;
    book->SetCurrentPaper(0);
    book->DragLeftPageToPoint();  // no page on the left
    EXPECT_FALSE(book->IsPageDragging());
    book->Flip(Book::FlipMode::RightToLeft, 1.0f);
    book->DragRightPageToPoint();  // a paper is turning
    EXPECT_FALSE(book->IsPageDragging());
    int ended = 0;
    book->ReleasePage({}, [&] { ++ended; });  // nothing dragged: nothing happens
    // Long enough for the one second flip to finish, which shows that the refused drag and the
    // empty release did not disturb it.
    Engine::StepSeconds(1.1);
    EXPECT_EQ(book->CurrentPaper(), 1);
    EXPECT_EQ(ended, 0);
}

}  // namespace
