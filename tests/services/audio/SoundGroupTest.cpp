/*
 * Writes two small sound groups as JSON into a temporary content folder, loads them through the
 * resource system and checks how a member is drawn. Each draw is replayed by restoring the shared
 * generator's earlier state, so the test fixes both the member chosen and the amount of randomness
 * used.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "platform/core/Reset.h"
#include "platform/random/Random.h"
#include "platform/resources/Resources.h"
#include "services/audio/ZEBSoundGroup.h"

using Tovasi::Audio::ZEBSoundGroup;
namespace fs = std::filesystem;

namespace {

class SoundGroupTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::Reset();
        // The process id keeps test processes that run at the same time out of each other's
        // folder.
        m_dir = fs::path(::testing::TempDir()) / ("tovasi-soundgroup-" + std::to_string(::getpid()));
        fs::create_directories(m_dir / "Resources" / "Sounds");
        // This file names its type, which lets it load through the asset base; the empty group has
        // no type name and is loaded as a sound group directly.
        Write("Sounds/Steps", R"({ "$type": "Tovasi.Audio.ZEBSoundGroup",
                                   "Members": [ { "Name": "Step1" }, { "Name": "Step2" }, { "Name": "Step3" } ] })");
        Write("Sounds/Empty", R"({ "Members": [] })");
        Platform::Resources::SetContentRoot(m_dir.string());
    }
    void TearDown() override {
        fs::remove_all(m_dir);
        Platform::Reset();
    }
    void Write(const std::string& path, const std::string& text) {
        std::ofstream(m_dir / "Resources" / (path + ".json")) << text;
    }

private:
    fs::path m_dir;
};

TEST_F(SoundGroupTest, RandomGetDrawsAMemberWithTheSharedGenerator) {
    // Authored by type name: the asset is found as a sound group through the asset base.
    auto asset = Platform::Resources::Load<Platform::Asset>("Sounds/Steps");
    auto* group = dynamic_cast<ZEBSoundGroup*>(asset.get());
    ASSERT_NE(group, nullptr);
    ASSERT_EQ(group->Members.size(), 3u);
    EXPECT_EQ(group->Members[1].Name, "Step2");

    std::set<std::string> seen;
    // With even draws, 60 rounds miss one of three members with a chance of about 1 in 10 billion.
    for (int i = 0; i < 60; ++i) {
        Platform::Random::State before = Platform::Random::GetState();
        auto name = group->RandomGet();
        ASSERT_TRUE(name.has_value());
        Platform::Random::State after = Platform::Random::GetState();
        // The same draw from the shared generator names the same member.
        Platform::Random::SetState(before);
        EXPECT_EQ(*name, group->Members[static_cast<size_t>(Platform::Random::Range(0, 3))].Name);
        // Equal end states show that RandomGet takes exactly one draw.
        EXPECT_EQ(Platform::Random::GetState(), after);
        seen.insert(*name);
    }
    EXPECT_EQ(seen.size(), 3u);

    auto empty = Platform::Resources::Load<ZEBSoundGroup>("Sounds/Empty");
    ASSERT_NE(empty, nullptr);
    Platform::Random::State before = Platform::Random::GetState();
    EXPECT_FALSE(empty->RandomGet().has_value());
    // An empty group returns no name and leaves the generator untouched, so later draws do not
    // shift.
    EXPECT_EQ(Platform::Random::GetState(), before);
}

}  // namespace
