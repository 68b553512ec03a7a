/*
 * Checks two effects used by memories: a looped fade over the sprites below an object, and a
 * particle effect copied to the camera. The fade test samples the sprite's alpha at chosen times
 * along one run, so its steps build on each other and must stay in order.
 */
#include <gtest/gtest.h>

#include "../panoramic/PanoramicSceneTest.h"
#include "platform/animation/ParticleSystem.h"
#include "platform/ui/SpriteRenderer.h"
#include "scenes/memory/MemoryPlayable.h"

using namespace Platform;
using namespace Tovasi;
using namespace Tovasi::Panoramics;

namespace {

class MemoryPlayableTest : public PanoramicSceneTest {};

TEST_F(MemoryPlayableTest, LoopAnimationTakesItsTimesFromAFadeClip) {
    SceneObject* root = SceneObject::Create("Loop");
    SceneObject* child = SceneObject::Create("Sprite");
    // The animation sits on the root and the sprite on its child, so the fade has to reach down
    // the hierarchy.
    child->GetTransform()->SetParent(root->GetTransform(), false);
    auto* sprite = child->AddComponent<SpriteRenderer>();
    sprite->SetColor(Color(1, 1, 1, 0));
    auto* loop = root->AddComponent<MemoryLoopAnimation>();
    Memory::FadeMemoryClip clip;
    clip.StartTime = 2;
    clip.EndTime = 9;
    clip.FadeInTime = 1;
    clip.FadeOutTime = 2;
    auto t = loop->Play(&clip);
    ASSERT_NE(t, nullptr);
    EXPECT_NEAR(t->Duration(), 7, 1e-4);
    // The clip spans 9 - 2 = 7 s; taking off 1 s of fade-in and 2 s of fade-out leaves 4 s at full
    // alpha.
    EXPECT_FLOAT_EQ(loop->m_stay, 4);
    Step();
    // The samples below fall at about 0.5, 1.1, 4.9, 6.0 and 7.2 s. The clip's StartTime of 2 is
    // not waited for: the fade-in runs from the first second.
    StepSeconds(0.5);
    float a = sprite->GetColor().a;
    EXPECT_GT(a, 0.1f);  // fading in over 1 s
    EXPECT_LT(a, 0.9f);
    StepSeconds(0.6);
    EXPECT_FLOAT_EQ(sprite->GetColor().a, 1);
    StepSeconds(3.8);
    EXPECT_FLOAT_EQ(sprite->GetColor().a, 1);  // held until 5 s
    StepSeconds(1.1);
    a = sprite->GetColor().a;
    EXPECT_GT(a, 0.1f);  // fading out over 2 s
    EXPECT_LT(a, 0.9f);
    StepSeconds(1.2);
    EXPECT_FLOAT_EQ(sprite->GetColor().a, 0);
    EXPECT_FALSE(t->IsActive());
}

TEST_F(MemoryPlayableTest, CameraEffectPlaysACopyInFrontOfTheCamera) {
    SceneObject* fxObj = SceneObject::Create("Sparkles");
    auto* particles = fxObj->AddComponent<ParticleSystem>();
    particles->duration = 0.2f;
    auto* fx = fxObj->AddComponent<MemoryCameraFX>();
    fx->PlayFX();
    Step(2);
    ASSERT_EQ(cam->GetTransform()->Children().size(), 1u);
    SceneObject* copy = cam->GetTransform()->Children().front()->Owner();
    EXPECT_TRUE(copy->ActiveSelf());
    auto* copied = copy->GetComponent<ParticleSystem>();
    ASSERT_NE(copied, nullptr);
    EXPECT_TRUE(copied->IsPlaying());
    // With this stop action the copy removes itself when it finishes, so copies do not pile up
    // under the camera.
    EXPECT_EQ(copied->stopAction, ParticleSystemStopAction::Destroy);
    EXPECT_FALSE(particles->IsPlaying());  // the original stays as it is
}

}  // namespace
