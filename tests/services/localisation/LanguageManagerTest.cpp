/*
 * Checks language selection, text and voice look-ups, and the components that follow the current
 * language. Most tests read small fixture tables, and the last one reads the bundled demo content.
 * `ChangeLanguage` picks a table, saves the choice on the device and announces it through
 * `LanguageEvent`; the tests compare those three results, since they do not always change
 * together. The managers are shared instances, so the order of calls within a test matters.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Application.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Text.h"
#include "services/localisation/LanguageComponents.h"
#include "services/localisation/LanguageManager.h"
#include "storydata/records/ActionEvent.h"
#include "storydata/save/DeviceCacher.h"
#include "storydata/settings/SettingManager.h"
#include "support/DataFolderTest.h"

namespace fs = std::filesystem;
using namespace Tovasi::Languages;
using Platform::LogLevel;
using Tovasi::DomainEvents;
using Tovasi::DomainListener;

namespace {

class LanguageManagerTest : public TestSupport::DataFolderTest {
protected:
    LanguageManagerTest() : DataFolderTest("tovasi-lang") {}
    void SetUp() override {
        // Read before the root is switched, so that `TearDown` can put it back. This also covers
        // the demo test, which switches the root again.
        m_root = Platform::Resources::ContentRoot();
        Platform::Resources::SetContentRoot(TOVASI_TEST_FIXTURES "/localisation");
        DataFolderTest::SetUp();
    }
    void TearDown() override {
        Platform::Resources::SetContentRoot(m_root);
        DataFolderTest::TearDown();
    }
    static LanguageManager& M() { return *LanguageManager::I(); }
    std::string m_root;
};

// Counts language announcements; a Trackable owner keeps the weak listener alive.
struct Listener : Platform::Trackable {
    int count = 0;
    // Runs inside the announcement, after the count goes up, so an announcement caused by this
    // call is counted too.
    std::function<void()> also;
    void On(const LanguageEvent&) {
        ++count;
        if (also) also();
    }
};

TEST_F(LanguageManagerTest, TableLookUpsKeepTheFirstTextAndLogBadRows) {
    // Must exist before the language is changed, because bad rows are logged while the table is
    // read.
    Platform::LogCapture log;
    M().ChangeLanguage("Alpha");
    EXPECT_EQ(M().GetMessage("Greeting"), "Hello");
    EXPECT_EQ(M().GetMessage("Missing"), "");
    EXPECT_EQ(M().GetItemTitleMessage("Brush"), "Brush");
    EXPECT_EQ(M().GetItemDescMessage("Brush"), "An old brush, stained\nwith colour.");
    EXPECT_EQ(M().GetMessage(LanguageManager::GetHintKey("Puzzle", "Door")), "Look up.");
    // The repeated key is reported and its later text dropped, so "Greeting" remains "Hello".
    EXPECT_EQ(log.Count("[LanguageManager] Key重複: Greeting"), 1);
    EXPECT_EQ(log.Count("[LanguageManager] 資料有誤: Lonely"), 1);
    EXPECT_EQ(log.Count("[LanguageManager] 資料有誤: "), 2);  // the empty line too, with an empty key
    EXPECT_EQ(M().DisplayName(), "Alpha");

    // The same keys must now give the new table's texts, with nothing left over from the first.
    M().ChangeLanguage("Beta");
    EXPECT_EQ(M().GetMessage("Greeting"), "你好");
    EXPECT_EQ(M().GetItemTitleMessage("Brush"), "畫筆");
    EXPECT_EQ(M().Voice(), Tovasi::Audio::VoiceType::ZH);
    EXPECT_EQ(M().DisplayName(), "貝塔");
}

TEST_F(LanguageManagerTest, ChangingLanguageSavesAnnouncesAndFallsBack) {
    Listener l;
    DomainEvents::Register<LanguageEvent>(DomainListener<LanguageEvent>(&l, &Listener::On));
    // The cases run in order and each starts from the language the one before left, so they cannot
    // be rearranged freely. An unlisted device language saves the fallback "Alpha", while an
    // unlisted key saves the key asked for, "Gamma", and still announces although "Alpha" was
    // already current. An asset without a table becomes the current language but announces
    // nothing.
    const struct {
        const char* name;
        std::function<void()> act;
        std::string language;  // current language afterwards
        std::string saved;     // device language afterwards
        int events;            // announcements caused
    } cases[] = {
        {"a listed key", [] { M().ChangeLanguage("Beta"); }, "Beta", "Beta", 1},
        {"the current key again", [] { M().ChangeLanguage("Beta"); }, "Beta", "Beta", 0},
        {"empty: the default, saved empty", [] { M().ChangeLanguage(""); }, "Alpha", "", 1},
        {"device language", [] { M().ChangeLanguage(SystemLanguage{"Chinese"}); }, "Beta", "Beta", 1},
        {"unlisted device language", [] { M().ChangeLanguage(SystemLanguage{"Klingon"}); }, "Alpha", "Alpha", 1},
        {"a key no longer listed", [] { M().ChangeLanguage("Gamma"); }, "Alpha", "Gamma", 1},
        {"a table without rows", [] { M().ChangeLanguage("Empty"); }, "Empty", "Empty", 1},
        {"an asset without a table", [] { M().ChangeLanguage("NoTable"); }, "NoTable", "NoTable", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The listener counts over all cases, so each case compares the difference.
        const int before = l.count;
        c.act();
        EXPECT_EQ(M().Language(), c.language);
        EXPECT_EQ(Tovasi::GameFlow::DeviceCacher::Language(), c.saved);
        EXPECT_EQ(l.count - before, c.events);
    }
}

TEST_F(LanguageManagerTest, AnEmptyTableCannotMakeTheReloadCycleRecurse) {
    Listener l;
    // Every announcement asks for a text, as the text changers do.
    l.also = [] { M().GetMessage("anything"); };
    DomainEvents::Register<LanguageEvent>(DomainListener<LanguageEvent>(&l, &Listener::On));
    M().ChangeLanguage("Empty");
    EXPECT_EQ(l.count, 1);
    EXPECT_EQ(M().GetMessage("x"), "");
    EXPECT_EQ(l.count, 1);
    M().ChangeLanguage("NoTable");  // no table: each look-up tries again, and announces nothing
    EXPECT_EQ(M().GetMessage("x"), "");
    EXPECT_EQ(l.count, 1);
}

TEST_F(LanguageManagerTest, InnerVoiceTableGivesVoicesAndPositiveTimes) {
    // `std::nullopt` means that no voice is known for the key, which is different from an empty
    // name. For the time there is no such difference: a missing, zero or unreadable value gives 0.
    const struct {
        const char* key;
        std::optional<std::string> voice;
        float seconds;
    } cases[] = {
        // The first row gives the time; its voice cell is empty, so a later row's voice fills it.
        {"Line_A", "Voice_late", 2.5f},  {"Line_B", "Voice_B", 0.0f},  // 0 seconds: no time
        {"Line_C", "Voice_C", 0.0f},                                   // text that is not a number: no time
        {"Line_D", "Voice_D", 0.0f},                                   // no time cell
        {"Short", std::nullopt, 0.0f},                                 // a single cell: skipped
        {"Unknown", std::nullopt, 0.0f},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(M().GetVoiceKey(c.key), c.voice) << c.key;
        EXPECT_FLOAT_EQ(M().GetOSTime(c.key), c.seconds) << c.key;
    }
    // The second key starts at 2, so a count of 0 uses the first key just as 1 does.
    LanguagePair pair{"one", "many"};
    EXPECT_EQ(pair.GetKey(0), "one");
    EXPECT_EQ(pair.GetKey(1), "one");
    EXPECT_EQ(pair.GetKey(2), "many");
}

TEST_F(LanguageManagerTest, UiTextsFollowTheLanguageAndStopAfterDestruction) {
    M().ChangeLanguage("Alpha");
    Platform::SceneObject* o = Platform::SceneObject::Create("Label");
    auto* text = o->AddComponent<Platform::Text>();
    auto* changer = o->AddComponent<LanguageTextChanger>();
    // Set after the component is added but before the first frame, which is soon enough for the
    // text to be filled in during that frame.
    changer->Key = "Greeting";
    auto* fonted = o->AddComponent<LanguageText>();
    Platform::SceneObject* idle = Platform::SceneObject::Create("Idle");
    auto* idleText = idle->AddComponent<Platform::Text>();
    idleText->SetText("kept");
    idle->AddComponent<LanguageTextChanger>();  // no key: never changes its text
    Platform::Engine::Step(1.0f / 60);
    EXPECT_EQ(text->GetText(), "Hello");
    EXPECT_TRUE(fonted->HasFont());

    // No frame is stepped before the check, so the text has to change during the announcement
    // itself.
    M().ChangeLanguage("Beta");
    EXPECT_EQ(text->GetText(), "你好");
    EXPECT_EQ(idleText->GetText(), "kept");

    // Destroys the label's components at once rather than at the end of a frame. The change that
    // follows has no expectation of its own; a listener still registered would be called on freed
    // memory. `text`, `changer` and `fonted` must not be used from here on.
    Platform::Object::DestroyImmediate(o);
    M().ChangeLanguage("Alpha");  // no listener left behind to call into the destroyed object
    Platform::Engine::Step(1.0f / 60);
}

TEST_F(LanguageManagerTest, TriggerRaisesTheLineOfThePuzzleState) {
    // Keeps just the values of `OS_Lower` events, so other actions cannot disturb the expected
    // list.
    struct Catcher : Platform::Trackable {
        std::vector<std::string> values;
        void On(const Tovasi::GameFlow::ActionEvent& e) {
            if (e.Type == Tovasi::GameFlow::ActionType::OS_Lower) values.push_back(e.Value);
        }
    } catcher;
    DomainEvents::Register<Tovasi::GameFlow::ActionEvent>(
        DomainListener<Tovasi::GameFlow::ActionEvent>(&catcher, &Catcher::On));
    Platform::SceneObject* o = Platform::SceneObject::Create("Trigger");
    auto* trigger = o->AddComponent<LanguageTrigger>();
    Platform::PointerEventData click{};
    trigger->OnPointerClick(click);  // empty key: nothing
    trigger->Key = "Line_A";
    trigger->IsPuzzleRelated = true;
    trigger->RelatePuzzleKey = "Room/Door";
    trigger->PuzzlePassedOS = "Line_B";
    // With no `IsPassPuzzle` hook set, the puzzle counts as not passed and the click raises `Key`,
    // which is "Line_A".
    trigger->OnPointerClick(click);
    // The hook now reports "Room/Door" as passed, so the same click raises `PuzzlePassedOS`,
    // "Line_B". It is static and is therefore cleared again before the test ends.
    LanguageTrigger::IsPassPuzzle = [](const std::string& key) { return key == "Room/Door"; };
    trigger->OnPointerClick(click);
    LanguageTrigger::IsPassPuzzle = nullptr;
    EXPECT_EQ(catcher.values, (std::vector<std::string>{"Line_A", "Line_B"}));
}

}  // namespace

namespace {

// The bundled demo content: its language list, tables and save rules read as the game reads them.
TEST_F(LanguageManagerTest, DemoContentHasItsLanguagesTablesAndSaveRules) {
    // The root is switched before the reset and before this test first asks for the manager, so
    // the demo tables are the ones checked.
    Platform::Resources::SetContentRoot(TOVASI_SOURCE_DIR "/content/demo");
    Platform::Reset();
    // Opened before the loop, so the checks for duplicate keys, bad rows and warnings cover the
    // loading of all three languages.
    Platform::LogCapture log;
    const struct {
        const char* language;
        const char* start;
        Tovasi::Audio::VoiceType voice;
    } cases[] = {
        {"ChineseTraditional", "開始遊戲", Tovasi::Audio::VoiceType::ZH},
        {"Japanese", "はじめる", Tovasi::Audio::VoiceType::JP},
        {"English", "Start", Tovasi::Audio::VoiceType::EN},
    };
    for (const auto& c : cases) {
        M().ChangeLanguage(c.language);
        EXPECT_EQ(M().GetMessage("Menu/Start"), c.start) << c.language;
        EXPECT_EQ(M().Voice(), c.voice) << c.language;
        EXPECT_FALSE(M().GetMessage("Ch1_OS_01").empty()) << c.language;
    }
    // The loop ends on English, so the item description is expected in that language.
    EXPECT_EQ(M().GetItemDescMessage("Brush"), "An old brush, its bristles still stained with colour.");
    EXPECT_FLOAT_EQ(M().GetOSTime("Ch1_OS_01"), 3.5f);
    EXPECT_EQ(M().GetVoiceKey("Appreciation_2"), "Appreciation_2");
    EXPECT_FALSE(log.Contains("Key重複"));
    EXPECT_FALSE(log.Contains("資料有誤"));
    EXPECT_FALSE(log.Contains("", LogLevel::Warning));

    auto* rules = Tovasi::SettingManager::I()->RecordSetting();
    // Stops the test here if the rules did not load, since the next lines dereference the pointer.
    ASSERT_NE(rules, nullptr);
    EXPECT_FALSE(rules->Infos.empty());
    EXPECT_EQ(rules->SaveCodeword, Tovasi::GameFlow::RecordSetting::DEFAULT_SAVE_CODEWORD);
}

}  // namespace
