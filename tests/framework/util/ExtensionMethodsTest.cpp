/*
 * Checks the general helpers for text, lists, rectangles, dates and object trees, mostly at their
 * edges: empty input, missing or repeated elements, and characters of several bytes. Ages depend
 * on two things shared by the whole process, the platform's wall clock and the local time zone.
 * The date test sets the clock itself and lets ZoneScope swap the zone and put it back.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "framework/util/ExtensionMethods.h"
#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/Time.h"
#include "platform/ui/UIBehaviour.h"

namespace {

class ExtensionMethodsTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::Reset(); }
};

TEST_F(ExtensionMethodsTest, Texts) {
    // Channels are cut and not rounded: 0.5 x 255 = 127.5 gives 7F. Alpha is left out.
    EXPECT_EQ(ToHex(Platform::Color(1, 0.5f, 0, 0.2f)), "FF7F00");
    EXPECT_EQ(PadLeftWithZero("7", 3), "007");
    // Padding also shortens: a text longer than the width keeps its right end.
    EXPECT_EQ(PadLeftWithZero("12345", 3), "345");
    EXPECT_EQ(Right("abc", 5), "abc");
    EXPECT_EQ(Right("abc", -1), "");
    // Lengths are UTF-16 code units, not bytes.
    const std::string nihongo = "\xE6\x97\xA5\xE6\x9C\xAC\xE8\xAA\x9E";  // three wide characters
    EXPECT_EQ(Right(nihongo, 2), "\xE6\x9C\xAC\xE8\xAA\x9E");
    EXPECT_EQ(Right(nihongo, 3), nihongo);
    EXPECT_EQ(PadLeftWithZero(nihongo, 2), "\xE6\x9C\xAC\xE8\xAA\x9E");
    // Two bytes but one unit, so two zeros are needed to reach 3.
    EXPECT_EQ(PadLeftWithZero("\xC3\xA9", 3), "00\xC3\xA9");
    EXPECT_EQ(ToTitleUpper("a"), "A");
    EXPECT_EQ(ToTitleUpper(""), "");
    EXPECT_EQ(ToTitleUpper("hello_big_world", '_'), "HelloBigWorld");
    // An underscore goes in where a capital follows a small letter or a digit. Inside a run of
    // capitals there is no break, so RGBColor stays one word.
    EXPECT_EQ(ToUnderscoreCase("RGBColor"), "rgbcolor");
    EXPECT_EQ(ToUnderscoreCase("PlayerName2Id"), "player_name2_id");
    EXPECT_EQ(Join("", {"x", "y"}), "xy");
    struct Cut {
        std::string text;
        int width;
        std::string expected;
    };
    // Here a plain letter is 1 wide and an ideograph 2, and the dots are not counted. With width
    // 2, "a" uses 1 and the next character would make 3, so the cut comes before it. The literal
    // is split ahead of "b" because a hex escape would otherwise take that letter as another
    // digit.
    for (const Cut& c : {Cut{"abcdefg", 5, "abcde..."},
                         Cut{"a\xE5\xAD\x97"
                             "b",
                             2, "a..."},
                         Cut{"\xE5\xAD\x97\xE5\xAD\x97\xE5\xAD\x97", 3, "\xE5\xAD\x97..."},
                         Cut{"\xE5\xAD\x97\xE5\xAD\x97\xE5\xAD\x97", 4, "\xE5\xAD\x97\xE5\xAD\x97..."},
                         // A cut-off byte sequence is one wide replacement unit, as the platform reads it.
                         Cut{"ab\xE5", 3, "ab..."}})
        EXPECT_EQ(SplitStringByWidth(c.text, c.width, "..."), c.expected) << c.text << " " << c.width;
}

TEST_F(ExtensionMethodsTest, Lists) {
    std::vector<std::string> abc = {"a", "b", "c"};
    EXPECT_EQ(CircularNext(abc, std::string("c")), "a");
    // An element that is not in the list steps to the first one going forward and to the last one
    // going back.
    EXPECT_EQ(CircularNext(abc, std::string("z")), "a");
    EXPECT_EQ(CircularPrev(abc, std::string("a")), "c");
    EXPECT_EQ(CircularPrev(abc, std::string("z")), "c");
    // With duplicates the first match counts, so the step starts at index 0.
    EXPECT_EQ(CircularNext(std::vector<std::string>{"a", "b", "a"}, std::string("a")), "b");
    EXPECT_THROW(CircularNext(std::vector<int>{}, 1), std::out_of_range);
    std::vector<int> l = {1, 2, 2, 3};
    // Each listed value takes out one occurrence, so both 2s need naming. The 4 is not there and
    // is ignored.
    Remove(l, {2, 2, 4});
    EXPECT_EQ(l, (std::vector<int>{1, 3}));
    std::vector<int> twos = {2, 2};
    Remove(twos, {2});
    EXPECT_EQ(twos, std::vector<int>{2});
    struct K {
        int key;
        int tag;
    };
    std::vector<K> ks = {{3, 0}, {1, 1}, {1, 2}};
    // Two elements share the smallest key, and the earlier one in the list wins.
    EXPECT_EQ(FirstOrderElementOrDefault(ks, [](const K& k) { return k.key; }).tag, 1);
    int calls = 0;
    Loop(0, [&](int) { ++calls; });
    EXPECT_EQ(calls, 0);
}

// Runs the rest of a scope in another local time zone.
class ZoneScope {
public:
    explicit ZoneScope(const char* zone) {
        const char* old = std::getenv("TZ");
        // Kept apart from the text, because a variable that was unset must be unset again and not
        // left empty.
        m_had = old != nullptr;
        // Copied before setenv, which may make the pointer from getenv invalid.
        if (old) m_old = old;
        setenv("TZ", zone, 1);
        // Makes the C library read TZ again; the destructor needs the same after putting the old
        // value back.
        tzset();
    }
    ~ZoneScope() {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }

private:
    bool m_had = false;
    std::string m_old;
};

// Counts the rectangle changes its object is told of.
struct RectListener : Platform::UIBehaviour {
    int changes = 0;
    void OnRectTransformDimensionsChange() override {
        UIBehaviour::OnRectTransformDimensionsChange();
        ++changes;
    }
};

TEST_F(ExtensionMethodsTest, CopyPropertiesGivesARectangleTheOthersWholePlacement) {
    auto* parent = Platform::SceneObject::Create("Panel");
    Platform::RectTransform::Ensure(parent)->SetSizeDelta({400, 300});
    auto* from = Platform::SceneObject::Create("From");
    auto* to = Platform::SceneObject::Create("To");
    Platform::RectTransform* src = Platform::RectTransform::Ensure(from);
    Platform::RectTransform* dst = Platform::RectTransform::Ensure(to);
    // Both get the same parent, so equal placement values must also give equal world corners.
    src->SetParent(parent->GetTransform(), false);
    dst->SetParent(parent->GetTransform(), false);
    src->SetAnchorMin({0.1f, 0.2f});
    src->SetAnchorMax({0.9f, 0.8f});
    src->SetPivot({0, 1});
    src->SetSizeDelta({-20, 30});
    src->SetLocalPosition({5, 6, 7});
    src->SetLocalRotation(Platform::Quaternion::Euler({0, 0, 30}));
    src->SetLocalScale({2, 3, 1});
    auto* listener = to->AddComponent<RectListener>();
    // Adding the component may already have been reported, so counting starts here, just before
    // the copy.
    listener->changes = 0;

    CopyProperties(*dst, *src);
    EXPECT_EQ(dst->AnchorMin(), src->AnchorMin());
    EXPECT_EQ(dst->AnchorMax(), src->AnchorMax());
    EXPECT_EQ(dst->Pivot(), src->Pivot());
    EXPECT_EQ(dst->SizeDelta(), src->SizeDelta());
    EXPECT_EQ(dst->LocalPosition(), src->LocalPosition());
    EXPECT_EQ(dst->AnchoredPosition(), src->AnchoredPosition());
    EXPECT_NEAR(dst->LocalEulerAngles().z, 30, 1e-3);
    EXPECT_EQ(dst->LocalScale(), src->LocalScale());
    EXPECT_EQ(dst->GetWorldCorners(), src->GetWorldCorners());
    EXPECT_GT(listener->changes, 0);
}

TEST_F(ExtensionMethodsTest, DatesAndHierarchy) {
    // There is no month 13: a date that can't be read gives MinDate and no exception.
    EXPECT_EQ(ToDateTime("2020-13-01", "yyyy-MM-dd"), MinDate());
    EXPECT_TRUE(IsInDateFormat("2020-02-29 10:00:00", "yyyy-MM-dd HH:mm:ss"));
    // The wall clock at 2024-05-10 12:00 UTC, read in UTC.
    ZoneScope utc("UTC0");
    Platform::Time::SetWallClock([] { return int64_t{1715342400} * 1000; });
    EXPECT_EQ(GetAge(ToDateTime("2000-05-10", "yyyy-MM-dd")), 24);
    // The birth time is held against today's midnight and not the clock's noon. At 00:00 a
    // birthday at 01:00 has not come yet, so the age is still 23.
    EXPECT_EQ(GetAge(ToDateTime("2000-05-10 01:00:00", "yyyy-MM-dd HH:mm:ss")), 23);
    {
        // 2024-05-09 20:00 UTC is already 10 May in a zone 14 hours ahead: the local date counts.
        ZoneScope ahead("UTC-14");
        Platform::Time::SetWallClock([] { return int64_t{1715284800} * 1000; });
        EXPECT_EQ(GetAge(ToDateTime("2000-05-10", "yyyy-MM-dd")), 24);
        EXPECT_EQ(GetAge(ToDateTime("2000-05-11", "yyyy-MM-dd")), 23);
        // The inner scope restores the zone on leaving but knows nothing of the clock, so that is
        // put back by hand.
        Platform::Time::SetWallClock([] { return int64_t{1715342400} * 1000; });
    }

    auto* parent = Platform::SceneObject::Create("Parent");
    parent->SetLayer(5);
    auto* templ = Platform::SceneObject::Create("Cell");
    templ->SetLayer(2);
    auto* inner = Platform::SceneObject::Create("Inner");
    inner->GetTransform()->SetParent(templ->GetTransform(), false);
    inner->SetLayer(3);
    auto* copy = AddChild(parent->GetTransform(), templ);
    // The copy's root takes the parent's layer, 5 instead of the template's 2, but its children
    // keep their own.
    EXPECT_EQ(copy->Layer(), 5);
    EXPECT_EQ(copy->GetTransform()->GetChild(0)->Owner()->Layer(), 3);
    Platform::Ref<Platform::SceneObject> ref(copy);
    // A reference that never held anything does not count as destroyed; one whose object has gone
    // does.
    EXPECT_FALSE(IsDestroyed(Platform::Ref<Platform::SceneObject>()));
    DestroyAllChildren(parent->GetTransform());
    // The children are gone once the frame has run, so the reference is tested after a step.
    Platform::Engine::Step(0.016f);
    EXPECT_TRUE(IsDestroyed(ref));
}

}  // namespace
