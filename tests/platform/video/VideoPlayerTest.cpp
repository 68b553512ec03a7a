/*
 * Tests for video clips and the player, run against clip files in the test content folder. The
 * fixture turns the player's callbacks into strings in one list, so a test can compare which
 * events came and in what order. Preparing takes a fixed number of engine frames, so tests step
 * through those first and then advance playback in fixed steps.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "platform/video/VideoPlayer.h"

using namespace Platform;

namespace {
// One step is also one frame of the Short clip at 8 per second, so step counts and frame numbers
// can be compared directly: 4 steps are 0.5 seconds and frame 4.
constexpr float DT = 0.125f;  // binary-exact frames

class VideoPlayerTest : public ::testing::Test {
protected:
    VideoPlayer* player = nullptr;
    // Filled in the order the callbacks run. A loop entry carries the frame at that moment and an
    // error entry its message.
    std::vector<std::string> events;

    void SetUp() override {
        Reset();
        Resources::SetContentRoot(TOVASI_TEST_FIXTURES "/video");
        player = SceneObject::Create("Screen")->AddComponent<VideoPlayer>();
        player->prepareCompleted.AddLambda([this](VideoPlayer*) { events.push_back("prepared"); }, player);
        player->loopPointReached.AddLambda(
            [this](VideoPlayer* p) { events.push_back("loop " + std::to_string(p->Frame())); }, player);
        player->errorReceived.AddLambda([this](VideoPlayer*, std::string m) { events.push_back("error " + m); },
                                        player);
        player->seekCompleted.AddLambda([this](VideoPlayer*) { events.push_back("seek"); }, player);
    }
};

}  // namespace

TEST_F(VideoPlayerTest, ClipFileFillsWhatIsLeftOut) {
    auto clip = Resources::Load<VideoClip>("Videos/Short");
    ASSERT_TRUE(clip);
    EXPECT_DOUBLE_EQ(clip->Length(), 1.0);
    EXPECT_EQ(clip->FrameCount(), 8u);
    // Frames count from zero, so the last of 8 is 7.
    EXPECT_EQ(clip->LoopFrame(), 7);
    auto early = Resources::Load<VideoClip>("Videos/EarlyLoop");
    ASSERT_TRUE(early);
    EXPECT_EQ(early->LoopFrame(), 6);
    EXPECT_DOUBLE_EQ(early->LoopTime(), 0.875);
    // A length no clip can have gives a clip without frames, not an undefined frame count.
    auto endless = Resources::Load<VideoClip>("Videos/Endless");
    // Such a clip still loads as an object; a caller has to ask IsPlayable and not just test for
    // null.
    ASSERT_TRUE(endless);
    EXPECT_EQ(endless->FrameCount(), 0u);
    EXPECT_FALSE(endless->IsPlayable());
}

TEST_F(VideoPlayerTest, PreparesAfterAFewFramesThenPlaysToTheLastFrameCountedFromZero) {
    player->SetClip(Resources::Load<VideoClip>("Videos/Short"));  // 8 frames at 8 per second
    player->Play();
    // Play on an unprepared player starts the preparation and is remembered, so playback begins
    // without a second call.
    EXPECT_FALSE(player->IsPrepared());
    Engine::StepFrames(VideoPlayer::PREPARE_FRAMES, DT);
    ASSERT_TRUE(player->IsPrepared());
    EXPECT_TRUE(player->IsPlaying());
    // Prepared but not yet advanced: -1 means that no frame has been reached, as 0 is a real
    // frame.
    EXPECT_EQ(player->Frame(), -1);
    Engine::StepFrames(4, DT);
    EXPECT_DOUBLE_EQ(player->Time(), 0.5);
    EXPECT_EQ(player->Frame(), 4);
    // With the 4 before, these make 12 steps for a clip of 8. The end is reported once even
    // without looping, and the time stays at the clip's length.
    Engine::StepFrames(8, DT);
    EXPECT_EQ(events, (std::vector<std::string>{"prepared", "loop 7"}));
    EXPECT_FALSE(player->IsPlaying());
    EXPECT_DOUBLE_EQ(player->Time(), 1.0);
}

TEST_F(VideoPlayerTest, LoopingStartsAgainAndSeeksAreReported) {
    player->SetClip(Resources::Load<VideoClip>("Videos/Short"));
    player->SetLooping(true);
    player->Play();
    // Of the 10 steps after preparing, 8 use up the clip and 2 run into the next round, which
    // leaves the time at 2 * 0.125 = 0.25.
    Engine::StepFrames(VideoPlayer::PREPARE_FRAMES + 10, DT);
    EXPECT_EQ(events, (std::vector<std::string>{"prepared", "loop 7"}));
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_DOUBLE_EQ(player->Time(), 0.25);
    player->SetTime(0.5);
    Engine::Step(DT);
    EXPECT_EQ(events.back(), "seek");
}

TEST_F(VideoPlayerTest, PreparingWithoutAPlayableSourceReportsAnError) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas cannot capture anything and get the player as
        // their argument.
        void (*setUp)(VideoPlayer*);
        const char* start;  // beginning of the message
    } cases[] = {
        {"no clip", [](VideoPlayer*) {}, "error No clip"},
        {"clip without frames", [](VideoPlayer* p) { p->SetClip(Resources::Load<VideoClip>("Videos/Empty")); },
         "error Cannot read"},
        {"address outside the content",
         [](VideoPlayer* p) {
             p->SetSource(VideoSource::Url);
             p->SetUrl("../Videos/Short");
         },
         "error Cannot open"},
        {"address of no clip",
         [](VideoPlayer* p) {
             p->SetSource(VideoSource::Url);
             p->SetUrl("Videos/Missing");
         },
         "error Cannot open"},
    };
    LogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        events.clear();
        // One player serves all cases, so the source and clip of the case before are put back
        // here; otherwise the address cases would leave it reading from a URL.
        player->Stop();
        player->SetSource(VideoSource::VideoClip);
        player->SetClip(nullptr);
        c.setUp(player);
        player->Prepare();
        Engine::StepFrames(VideoPlayer::PREPARE_FRAMES, DT);
        // Exactly one event means that the error came once and that no "prepared" was sent beside
        // it.
        ASSERT_EQ(events.size(), 1u);
        // Searching backwards from position 0 can only match at the very start, so this checks the
        // beginning of the message and leaves its ending free.
        EXPECT_EQ(events[0].rfind(c.start, 0), 0u) << events[0];
        EXPECT_FALSE(player->IsPrepared());
    }
}

// No clip is set here: the address uses the same name as Resources::Load, and the 8 frames show
// that it led to the Short clip.
TEST_F(VideoPlayerTest, UrlNamingAContentClipPlays) {
    player->SetSource(VideoSource::Url);
    player->SetUrl("Videos/Short");
    player->Prepare();
    Engine::StepFrames(VideoPlayer::PREPARE_FRAMES, DT);
    EXPECT_TRUE(player->IsPrepared());
    EXPECT_EQ(player->FrameCount(), 8u);
}
