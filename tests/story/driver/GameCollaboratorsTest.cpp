#include <gtest/gtest.h>

#include "platform/core/Reset.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "story/driver/GameCollaborators.h"

namespace {

using namespace Tovasi::GameFlow;

// Without an in-game UI or with a scene the game does not know, the flow still goes on.
TEST(GameCollaboratorsTest, WhatCannotHappenContinuesAtOnce) {
    Platform::Reset();
    Platform::Resources::SetContentRoot(TOVASI_SOURCE_DIR "/content/demo");
    Platform::LogCapture log;
    FlowCollaborators c = GameCollaborators([] { return FlowMode::Ingame; });
    int switched = 0, closed = 0;
    c.SwitchPanoramic("NoSuchScene", [&] { ++switched; });
    c.AddItems({"Brush"}, [&] { ++closed; });
    c.RemoveItems({"Brush"});
    EXPECT_EQ(switched, 1);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(c.PreloadPuzzle("No/Puzzle", false), "");
    c.SetTransitionTail();
    Platform::Reset();
}

}  // namespace
