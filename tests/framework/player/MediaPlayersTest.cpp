/*
 * Plays sounds and videos on an engine clock that is stepped by hand, and checks what is left in
 * the scene afterwards. Each sound gets a child object with its own source, which goes when the
 * clip ends or the player is stopped. A video player hands over a result when it ends or fails,
 * and then its whole object goes. Reset clears the global engine state before each test.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "framework/player/AudioPlayer.h"
#include "framework/player/VideoPlayers.h"
#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/resources/Resources.h"

using namespace Platform;

namespace {
// An eighth of a second is exact in binary, so eight steps add up to 1 s with no rounding.
constexpr float DT = 0.125f;

std::vector<AudioSource*> Sources(SceneObject* root) { return root->GetComponentsInChildren<AudioSource>(); }
}  // namespace

TEST(AudioPlayerTest, OverlappingClipsGetRisingPrioritiesAndEachRemovesItsObject) {
    Reset();
    auto* player = SceneObject::Create("Speaker")->AddComponent<Orvane::AudioPlayer>();
    auto clip = AudioClip::Create("Bell", 44100, 1, 44100);  // 1 s
    player->Play(clip);
    player->Play(clip, 0.25f);
    player->Play(clip, 0.5f);
    Engine::StepSeconds(0.75, 8);
    std::vector<int> priorities;
    for (auto* s : Sources(player->Owner())) priorities.push_back(s->Priority());
    // The number falls by one with each newer clip.
    EXPECT_EQ(priorities, (std::vector<int>{255, 254, 253}));
    EXPECT_EQ(player->Owner()->GetTransform()->Children()[0]->Owner()->Name(), "Audio: Bell");
    Engine::StepSeconds(1.5, 8);
    EXPECT_EQ(player->Amount(), 0);
    EXPECT_TRUE(Sources(player->Owner()).empty());
}

TEST(AudioPlayerTest, VolumeReachesOnlyNewClipsAndStopSparesChildrenNamedAsThePlayer) {
    Reset();
    SceneObject* root = SceneObject::Create("Speaker");
    auto* player = root->AddComponent<Orvane::AudioPlayer>();
    SceneObject* other = SceneObject::Create("Lamp");
    other->GetTransform()->SetParent(root->GetTransform(), false);
    // Shares the player's name, which is what saves it from Stop; Lamp, just as much a plain
    // child, is removed.
    SceneObject* twin = SceneObject::Create("Speaker");
    twin->GetTransform()->SetParent(root->GetTransform(), false);
    auto clip = AudioClip::Create("Hum", 44100, 1, 44100);
    player->Play(clip, true);
    Engine::Step(DT);
    player->Volume(0.5f);
    player->Play(clip, true);
    Engine::Step(DT);
    auto sources = Sources(root);
    ASSERT_EQ(sources.size(), 2u);
    // A volume change leaves the clip already playing at 1.0, while Mute below reaches both.
    EXPECT_FLOAT_EQ(sources[0]->Volume(), 1.0f);
    EXPECT_FLOAT_EQ(sources[1]->Volume(), 0.5f);
    player->Mute(true);
    EXPECT_TRUE(sources[0]->Mute() && sources[1]->Mute());
    // The pointers in sources must not be used from here on, since their objects are removed.
    player->Stop();
    Engine::Step(DT);
    ASSERT_EQ(root->GetTransform()->Children().size(), 1u);
    EXPECT_EQ(root->GetTransform()->Children()[0]->Owner(), twin);
}

class BaseVideoPlayerTest : public ::testing::Test {
protected:
    // Turns false once the object is destroyed, which is how the tests see that the player has
    // gone. After that the raw player pointer must not be used.
    Ref<SceneObject> object;
    Orvane::Video::TextureVideoPlayer* player = nullptr;
    std::vector<Orvane::Video::VideoResult> results;

    void SetUp() override {
        Reset();
        Resources::SetContentRoot(TOVASI_TEST_FIXTURES "/video");
        SceneObject* obj = SceneObject::Create("Film");
        // Kept inactive while it is put together, so the player has its video and audio components
        // before it is first activated.
        obj->SetActive(false);
        auto* video = obj->AddComponent<VideoPlayer>();
        auto* audio = obj->AddComponent<AudioSource>();
        player = obj->AddComponent<Orvane::Video::TextureVideoPlayer>();
        player->SetPlayers(video, audio);
        obj->SetActive(true);
        object = obj;
        player->SetFinishedCallack([this](const Orvane::Video::VideoResult& r) { results.push_back(r); });
    }
};

TEST_F(BaseVideoPlayerTest, PlaysOnceReadyAndEndsOnTheLastFrame) {
    player->PrepareByClip("Videos/Short");  // 1 s, 8 frames
    Engine::StepFrames(VideoPlayer::PREPARE_FRAMES, DT);
    EXPECT_TRUE(player->IsPlaying());
    EXPECT_EQ(player->TotalTime(), "00:01");
    // One step is one video frame, so 4 of 8 frames give a progress of 0.5 and the next 4 reach
    // the end.
    Engine::StepFrames(4, DT);
    EXPECT_FLOAT_EQ(player->Progress(), 0.5f);
    Engine::StepFrames(4, DT);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_FALSE(results[0].Failed);
    EXPECT_FALSE(object);
}

TEST_F(BaseVideoPlayerTest, ALoopPointBeforeTheLastFrameIsNoEnd) {
    player->PrepareByClip("Videos/EarlyLoop");  // loop point on frame 6 of 0..7
    // Seven steps pass the loop point on frame 6 but stop one short of the eight that would play
    // all the frames.
    Engine::StepFrames(VideoPlayer::PREPARE_FRAMES + 7, DT);
    EXPECT_TRUE(results.empty());
    EXPECT_TRUE(object);
}

TEST_F(BaseVideoPlayerTest, AFailedVideoReportsItsFailureAndGoes) {
    player->PrepareByClip("Videos/Missing");
    // The failure comes through the same callback as a normal end, by the time preparation would
    // be done.
    Engine::StepFrames(VideoPlayer::PREPARE_FRAMES, DT);
    ASSERT_EQ(results.size(), 1u);
    EXPECT_TRUE(results[0].Failed);
    EXPECT_NE(results[0].Error.find("No clip"), std::string::npos);
    EXPECT_FALSE(object);
}
