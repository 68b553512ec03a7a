/*
 * Resets the platform, creates a named object and steps one frame as a minimal check.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"

TEST(CoreSmoke, CreatesAndSteps) {
    Platform::Reset();
    auto* o = Platform::SceneObject::Create("A");
    EXPECT_EQ(o->Name(), "A");
    Platform::Engine::Step(0.016f);
}
