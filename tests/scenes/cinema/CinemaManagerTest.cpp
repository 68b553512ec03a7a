/*
 * Drives the cinema manager frame by frame on fixture clips and checks which events come out, in
 * which order and at which video time. The fixture replaces the static UI and music hooks and
 * listens for the end event, and all of these write into one list of strings stamped with the
 * player's clock. Tests start an action, step the engine until a condition holds, then compare
 * that list or their own callback records. Loading and preparing take frames to finish, so a
 * result is awaited with a bounded step loop unless the test means to show that a callback runs
 * inside the call itself.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Find.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "scenes/cinema/CinemaDynamicText.h"
#include "scenes/cinema/CinemaManager.h"
#include "services/audio/ZEBAudioManager.h"
#include "services/views/ViewManager.h"
#include "storydata/events/DomainEvents.h"
#include "storydata/records/ActionEvent.h"
#include "storydata/records/MusicAction.h"
#include "storydata/settings/SettingManager.h"

using namespace Tovasi;
using namespace Tovasi::Cinemas;
using Platform::Engine;

namespace {
constexpr float DT = 0.125f;  // binary-exact frames; the fixture clips run at 8 frames a second

class CinemaManagerTest : public ::testing::Test {
protected:
    CinemaManager* m = nullptr;
    // Filled by Note in order of arrival. SetUp does not empty it, so a test that calls SetUp
    // again for another case must clear it too.
    std::vector<std::string> seen;

    // Also called by hand inside case loops, to give each case a fresh engine. The reset has to
    // come first, because the manager pointer, the content root and the hooks below are all set up
    // again after it.
    void SetUp() override {
        Platform::Reset();
        Platform::Resources::SetContentRoot(TOVASI_TEST_FIXTURES "/cinema");
        Audio::ZEBAudioManager::I()->Init();
        m = CinemaManager::I();
        CinemaUI::ShowOS = [this](const std::string& key) { Note("os " + key); };
        CinemaUI::ShowDynamicText = [this](const DynamicTextInfo&) { Note("text"); };
        MusicAction::TriggerMusicAction = [this](const std::string& name) { Note("music " + name); };
        // The event type is written as its number, so the expected strings hold 301 for an
        // ordinary cut-scene and 302 for a pigment one.
        DomainEvents::Register<GameFlow::ActionEvent>(DomainListener<GameFlow::ActionEvent>::Lambda(
            [this](const GameFlow::ActionEvent& e) {
                Note("end " + std::to_string(static_cast<int>(e.Type)) + " " + e.Value);
            },
            m));
    }
    // What happened, with the video time it happened at.
    void Note(const std::string& what) {
        std::ostringstream s;
        // Default stream formatting drops trailing zeros, so frame 1 reads "0.125" and frame 16
        // reads "2". Multiples of DT are exact in binary, which lets the tests compare these times
        // as text.
        s << m->Player()->Time() << " " << what;
        seen.push_back(s.str());
    }
    // Steps until `done` holds; false when it did not within `limit` frames.
    template <class F>
    bool StepUntil(F done, int limit = 64) {
        // The condition is tested before each step, so one that already holds costs no frame. It
        // is evaluated once more for the return value and therefore must not have side effects.
        // The default limit of 64 frames is 8 s, twice the length of the Intro clip.
        for (int i = 0; i < limit && !done(); ++i) Engine::Step(DT);
        return done();
    }
    bool ChimePlayed() const {
        // Sound effects leave no entry in `seen`, so they are looked up in the one-shot history of
        // the audio sources. Null clips in a history are skipped.
        for (auto* source : Platform::FindObjectsOfType<Platform::AudioSource>(true))
            for (const auto& clip : source->OneShotHistory())
                if (clip && clip->Name() == "Chime") return true;
        return false;
    }
};

}  // namespace

// The whole list is compared, so a missing, repeated or reordered event fails the test. Events due
// at the same time must keep their order, as Swell before Drums at 2 s.
TEST_F(CinemaManagerTest, TimedEventsFollowTheVideoClockAndOneEndComesBeforeTheCompletion) {
    struct Case {
        const char* name;
        float fadeOut;
        bool isPigment;
        std::vector<std::string> expected;
    } cases[] = {
        {"an exit fade ends with the video",
         0.5f,
         false,
         {"0.125 os Line_First", "1 text", "2 music Swell", "2 music Drums", "3 music Swell", "3 music Drums",
          "3.5 end 301 Intro", "3.5 complete"}},
        {"no exit fade: the end of the video; a pigment cut-scene",
         0,
         true,
         {"0.125 os Line_First", "1 text", "2 music Swell", "2 music Drums", "3 music Swell", "3 music Drums",
          "3.75 os Line_Late", "4 end 302 Intro", "4 complete"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp();
        seen.clear();
        bool prepared = false;
        m->Prepare("Intro", [&] { prepared = true; });
        ASSERT_TRUE(StepUntil([&] { return prepared; }));
        m->Play("Intro", c.isPigment, c.fadeOut, [this] { Note("complete"); });
        // Runs 2 s past the clip's length, so an event fired again after the end would show up in
        // the list.
        Engine::StepFrames(48, DT);  // 6 s: the clip is 4 s long
        EXPECT_EQ(seen, c.expected);
        EXPECT_TRUE(ChimePlayed());
        EXPECT_EQ(m->FindVideo("Intro"), nullptr);  // let go at the end
    }
}

TEST_F(CinemaManagerTest, LoadCallbacksRunInOrderAndThoseHeldByAPlayingVideoSurvivePlay) {
    Platform::LogCapture log;
    std::vector<std::string> calls;
    m->Load("Other", [&] { calls.push_back("a"); });
    // This request arrives while the first is still loading. It must join the waiting callbacks
    // and not replace them, hence "a" and then "b" below.
    m->Load("Other", [&] { calls.push_back("b"); });
    EXPECT_EQ(log.Count("Is loading, call after load finshed"), 1);
    ASSERT_TRUE(StepUntil([&] { return calls.size() == 2; }));
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b"}));
    // The clip is loaded by now, so the callback runs inside Load; the next line checks it without
    // stepping a frame.
    m->Load("Other", [&] { calls.push_back("c"); });
    EXPECT_EQ(calls.back(), "c");
    EXPECT_EQ(log.Count("Is loaded, call on load method directly"), 1);

    // A clip that arrives while a video plays waits for that video; Play does not drop it.
    m->UnloadVideo("Other");
    bool prepared = false;
    m->Prepare("Intro", [&] { prepared = true; });
    ASSERT_TRUE(StepUntil([&] { return prepared; }));
    m->Play("Intro", false, 0, nullptr);
    m->Load("Other", [&] { calls.push_back("after video"); });
    // Waits for the clip itself, not for its callback: the status becomes Loaded while the
    // callback is still held back. FindVideo can give null, so the pointer is tested first.
    ASSERT_TRUE(StepUntil([&] {
        const Cinema* c = m->FindVideo("Other");
        return c && c->Status == CinemaStatus::Loaded;
    }));
    // Starts the video again while the callback is held. After 8 frames, 1 s into a 4 s clip, "c"
    // must still be the last call; the held one follows later, exactly once.
    m->Play("Intro", false, 0, nullptr);
    Engine::StepFrames(8, DT);
    EXPECT_EQ(calls.back(), "c");
    EXPECT_TRUE(StepUntil([&] { return calls.back() == "after video"; }));
    EXPECT_EQ(std::count(calls.begin(), calls.end(), "after video"), 1);
}

TEST_F(CinemaManagerTest, AResetOfThePlayerRunsTheLoadCallbacksItHeld) {
    bool prepared = false;
    m->Prepare("Intro", [&] { prepared = true; });
    ASSERT_TRUE(StepUntil([&] { return prepared; }));
    m->Play("Intro", false, 0, nullptr);
    bool loaded = false;
    m->Load("Other", [&] { loaded = true; });
    // The clip has arrived but its callback has not run, which is the state the next Prepare has
    // to resolve.
    ASSERT_TRUE(StepUntil([&] { return m->FindVideo("Other")->Status == CinemaStatus::Loaded; }));
    EXPECT_FALSE(loaded);
    m->Prepare("Other", nullptr);  // stops the playing video
    // No frame is stepped in between, so the held callback must have run inside Prepare. If
    // stopping the player dropped it, whoever asked for the load would wait forever.
    EXPECT_TRUE(loaded);
}

TEST_F(CinemaManagerTest, OverlappingPreparesAreServedInTurnAndPlayPlaysTheClipAskedFor) {
    std::vector<std::string> prepared;
    auto noteClip = [&](const char* who) {
        // `who` is copied because the parameter is gone once noteClip returns, while the callback
        // runs frames later. The clip name is read when the callback runs, proving that the player
        // held the right clip at that moment.
        return [&, who] { prepared.push_back(std::string(who) + " " + m->Player()->PreparedClip()->Name()); };
    };
    m->Prepare("Intro", noteClip("first"));
    m->Prepare("Other", noteClip("second"));
    ASSERT_TRUE(StepUntil([&] { return prepared.size() == 2; }));
    EXPECT_EQ(prepared, (std::vector<std::string>{"first Intro", "second Other"}));
    m->Prepare("Other", noteClip("again"));  // already prepared with that clip: at once
    EXPECT_EQ(prepared.back(), "again Other");
    // Further frames must not run a callback a second time, so the count stays at three.
    Engine::StepFrames(8, DT);
    EXPECT_EQ(prepared.size(), 3u);

    // The player holds "Other": playing "Intro" prepares it first.
    m->Play("Intro", false, 0, [this] { Note("complete"); });
    ASSERT_TRUE(StepUntil([&] { return m->Player()->IsPlaying(); }));
    EXPECT_EQ(m->Player()->PreparedClip()->Name(), "Intro");
    ASSERT_TRUE(StepUntil([&] { return !seen.empty() && seen.back().ends_with("complete"); }));
    // The entry just before the completion is the end event at 4 s, the full length, as no exit
    // fade was asked for.
    EXPECT_EQ(seen[seen.size() - 2], "4 end 301 Intro");
}

TEST_F(CinemaManagerTest, UnknownKeysAndMissingClipsAreLoggedAndHoldNothingUp) {
    Platform::LogCapture log;
    bool called = false;
    // An unknown key logs one error in each of the three calls, and the load callback is dropped,
    // not run.
    m->Load("Nope", [&] { called = true; });
    EXPECT_EQ(m->GetCinemaSounds("Nope"), nullptr);
    m->PreloadCinemaSounds("Nope");
    EXPECT_EQ(log.Count("Cinema Nope is not exist!", Platform::LogLevel::Error), 3);
    m->Prepare("Lost", [&] { called = true; });  // its clip file is missing
    bool other = false;
    // Queued behind the prepare that fails. It can only finish if the failure takes its entry out
    // of the queue.
    m->Prepare("Other", [&] { other = true; });
    EXPECT_TRUE(StepUntil([&] { return other; }));
    EXPECT_FALSE(called);
    EXPECT_EQ(m->PendingPrepares(), 0u);
    EXPECT_GE(log.Count("Videos/Missing", Platform::LogLevel::Error), 1);
}

// A caller waits for the end event and the completion to go on with the story, so both must
// arrive, in that order, even when nothing was shown. The cases include a key with no record and a
// clip file that is missing.
TEST_F(CinemaManagerTest, ACutSceneThatCannotPlayEndsAtOnceInsteadOfHoldingTheStory) {
    struct Case {
        const char* key;
        bool isPigment;
        const char* end;
    } cases[] = {{"Blank", false, "end 301 Blank"}, {"Lost", true, "end 302 Lost"}, {"Nope", false, "end 301 Nope"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        SetUp();
        seen.clear();
        Platform::LogCapture log;
        bool prepared = false, failed = false;
        // The second callback is the failure path; exactly one of the two may run.
        m->Prepare(
            c.key, [&] { prepared = true; }, [&] { failed = true; });
        EXPECT_TRUE(StepUntil([&] { return failed; }));
        EXPECT_FALSE(prepared);
        m->Play(c.key, c.isPigment, 0.5f, [this] { Note("complete"); });
        EXPECT_TRUE(StepUntil([&] { return !seen.empty() && seen.back().ends_with("complete"); }));
        ASSERT_EQ(seen.size(), 2u);
        // Only the end of the string is compared, which leaves the time stamp open.
        EXPECT_TRUE(seen[0].ends_with(c.end)) << seen[0];
        EXPECT_GE(log.Count("cannot be played", Platform::LogLevel::Error), 1);
        EXPECT_EQ(m->PendingPrepares(), 0u);
    }
}

TEST_F(CinemaManagerTest, APictureTextCyclesItsPicturesAndANewShowStopsTheRunningOne) {
    Platform::SceneObject* obj = Platform::SceneObject::Create("DynamicText");
    obj->AddComponent<Platform::Image>();
    auto* text = obj->AddComponent<CinemaDynamicText>();
    EXPECT_FALSE(obj->ActiveSelf());
    // Takes the first text of the first cinema record, so the fixture's order and its timings
    // matter to the frame counts below. Two frames of 0.125 s make one picture turn.
    DynamicTextInfo info = SettingManager::I()->CinemaInfos()[0].DynamicOS[0];  // 1 s, 0.25 s a picture

    text->Show(info);
    EXPECT_TRUE(obj->ActiveSelf());
    EXPECT_EQ(text->SpriteCount(), 2u);
    std::vector<int> pointers{text->Pointer()};
    for (int i = 0; i < 3; ++i) {
        Engine::StepFrames(2, DT);
        pointers.push_back(text->Pointer());
    }
    EXPECT_EQ(pointers, (std::vector<int>{1, 0, 1, 0}));  // the pictures take turns
    EXPECT_TRUE(obj->ActiveSelf());
    Engine::StepFrames(2, DT);  // 1 s: its time is up
    EXPECT_FALSE(obj->ActiveSelf());

    text->Show(info);
    Engine::StepFrames(4, DT);
    // Called 0.5 s into the first run. Were that run still alive, it would hide the object 0.5 s
    // from now and advance the pictures as well. The object must instead stay visible for 4 + 3 =
    // 7 frames and go on the eighth, a full second after this call.
    text->Show(info);  // half way: it starts over, and alone
    pointers = {text->Pointer()};
    for (int i = 0; i < 2; ++i) {
        Engine::StepFrames(2, DT);
        pointers.push_back(text->Pointer());
    }
    EXPECT_EQ(pointers, (std::vector<int>{1, 0, 1}));  // one picture a turn, not two
    Engine::StepFrames(3, DT);
    EXPECT_TRUE(obj->ActiveSelf());
    Engine::StepFrames(1, DT);
    EXPECT_FALSE(obj->ActiveSelf());

    DynamicTextInfo other = info;
    // With its first language entry gone, Show must leave the object hidden.
    other.Languages.erase(other.Languages.begin());  // Japanese only
    text->Show(other);
    EXPECT_FALSE(obj->ActiveSelf());
}

TEST_F(CinemaManagerTest, ShowCinemaFadesTheCinemaViewAndCompletesAtTheEndOfTheFade) {
    auto* raw = Platform::SceneObject::Create("Video")->AddComponent<Platform::RawImage>();
    raw->Owner()->SetActive(false);
    m->SetRawImage(raw);
    ViewManager::I()->CinemaView().Bind(nullptr, raw);
    // Must come before ShowCinema, or the manager's own start would hide the view again in the
    // middle of the fade.
    Engine::StepFrames(3, DT);  // the manager hides the view when it starts
    std::vector<std::string> done;
    m->ShowCinema(true, 0.5f, 0, Platform::Ease::Linear, [&] { done.push_back("shown"); });
    EXPECT_TRUE(raw->Owner()->ActiveSelf());  // at once, before the fade
    // The 0.5 s fade is 4 frames long: after 3 the completion is still due, and after 6 it has run
    // exactly once.
    Engine::StepFrames(3, DT);
    EXPECT_TRUE(done.empty());
    Engine::StepFrames(3, DT);
    EXPECT_EQ(done, (std::vector<std::string>{"shown"}));
    EXPECT_FLOAT_EQ(raw->GetColor().a, 1.0f);
    m->ShowCinema(false, 0, 0, Platform::Ease::Linear, [&] {
        done.push_back("hidden");
        EXPECT_TRUE(raw->Owner()->ActiveSelf());  // the completion comes first
    });
    Engine::StepFrames(2, DT);
    EXPECT_EQ(done.back(), "hidden");
    EXPECT_FLOAT_EQ(raw->GetColor().a, 0.0f);
    EXPECT_FALSE(raw->Owner()->ActiveSelf());
}
