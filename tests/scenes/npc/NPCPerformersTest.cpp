#include <gtest/gtest.h>

#include <string>

#include "online/achievements/AchievementManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/render/Camera.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "scenes/npc/NPCHandler.h"
#include "scenes/npc/NPCManager.h"
#include "scenes/npc/NPCPerformers.h"
#include "scenes/npc/NPCStareQuest.h"
#include "services/input/InputManager.h"
#include "services/views/ViewManager.h"
#include "storydata/events/UpdateManager.h"

using namespace Platform;
using namespace Tovasi;
using namespace Tovasi::NPCs;

namespace {

// The character fixture's content (its controller settings are the class defaults: a loop
// animation fades in over 1 s, stays 3 s and fades out over 1 s).
class NPCPerformersTest : public ::testing::Test {
protected:
    void SetUp() override {
        Reset();
        Resources::SetContentRoot(std::string(TOVASI_TEST_FIXTURES) + "/npc");
        UpdateManager::I();
    }
    void TearDown() override {
        Reset();
        Resources::SetContentRoot(std::string(TOVASI_SOURCE_DIR) + "/content/demo");
    }
    static SceneObject* Child(SceneObject* parent, const std::string& name) {
        auto* o = SceneObject::Create(name);
        if (parent) o->GetTransform()->SetParent(parent->GetTransform(), false);
        return o;
    }
};

TEST_F(NPCPerformersTest, EffectTweensEveryClipOfItsRenderersTogether) {
    auto* o = SceneObject::Create("Glow");
    auto* body = Child(o, "Body")->AddComponent<MeshRenderer>();
    auto* outline = Child(o, "Outline")->AddComponent<MeshRenderer>();
    auto* effect = o->AddComponent<NPCEffect>();
    AnimationData shine;
    shine.Type = NPCPropertyType::Float;
    shine.m_startValue = 1;
    shine.m_endValue = 3;
    shine.m_duration = 1;
    shine.m_target = body;
    shine.m_propertyName = NPCPropertyName::Manual_Shine_Volume;
    AnimationData area = shine;
    area.Type = NPCPropertyType::Vector3;
    area.m_startVector = Vector3(0, 0, 0);
    area.m_endVector = Vector3(2, 4, 6);
    area.m_duration = 2;
    area.m_propertyName = NPCPropertyName::Shine_Area;
    AnimationData colour;
    colour.Type = NPCPropertyType::Color;
    colour.m_startColor = Color(0, 0, 0, 0);
    colour.m_endColor = Color(1, 0, 0, 1);
    colour.m_duration = 1;
    colour.m_target = outline;
    colour.m_propertyName = NPCPropertyName::OutlineColor;
    effect->m_clips = {shine, area, colour};

    effect->Perform();
    // The start values are written at once.
    EXPECT_FLOAT_EQ(body->PropertyBlock().GetFloat("_Manual_Shine_Volume"), 1);
    EXPECT_EQ(outline->PropertyBlock().GetColor("_OutlineColor"), Color(0, 0, 0, 0));
    Engine::StepSeconds(0.5, 50);
    const float mid = body->PropertyBlock().GetFloat("_Manual_Shine_Volume");
    EXPECT_GT(mid, 1.2f);
    EXPECT_LT(mid, 2.8f);
    Engine::StepSeconds(0.6, 50);
    EXPECT_FLOAT_EQ(body->PropertyBlock().GetFloat("_Manual_Shine_Volume"), 3);
    EXPECT_EQ(outline->PropertyBlock().GetColor("_OutlineColor"), Color(1, 0, 0, 1));
    EXPECT_LT(body->PropertyBlock().GetVector("_Shine_Area").z, 6);  // the longer clip still runs
    Engine::StepSeconds(1.0, 50);
    EXPECT_EQ(body->PropertyBlock().GetVector("_Shine_Area"), Vector4(2, 4, 6, 0));

    // A renderer that went away is left out, the rest still plays.
    Object::DestroyImmediate(outline->Owner());
    effect->Perform();
    Engine::StepSeconds(2.1, 50);
    EXPECT_FLOAT_EQ(body->PropertyBlock().GetFloat("_Manual_Shine_Volume"), 3);
}

TEST_F(NPCPerformersTest, LoopAnimationPlaysFadesInStaysAndFadesOut) {
    auto* o = SceneObject::Create("Loop");
    o->SetActive(false);
    auto* animated = Child(o, "Animated");
    auto* animator = animated->AddComponent<Animator>();
    auto controller = std::make_shared<AnimatorController>();
    controller->parameters.push_back({NPCLoopAnim::ANIM_PLAY, AnimatorControllerParameterType::Bool});
    animator->SetController(controller);
    auto* sprite = Child(o, "Picture")->AddComponent<SpriteRenderer>();
    auto* hidden = Child(o, "Hidden");
    hidden->SetActive(false);  // not taken: only active children are
    auto* hiddenSprite = hidden->AddComponent<SpriteRenderer>();
    sprite->SetColor(Color(1, 1, 1, 0));
    hiddenSprite->SetColor(Color(1, 1, 1, 0));
    auto* loop = o->AddComponent<NPCLoopAnim>();
    o->SetActive(true);
    ASSERT_EQ(loop->AnimatorOf(), animator);

    loop->Perform();
    Engine::StepSeconds(0.5, 50);
    EXPECT_TRUE(animator->GetBool(NPCLoopAnim::ANIM_PLAY));
    EXPECT_GT(sprite->GetColor().a, 0.2f);
    EXPECT_LT(sprite->GetColor().a, 0.8f);
    Engine::StepSeconds(3.0, 50);  // 3.5 s: staying
    EXPECT_FLOAT_EQ(sprite->GetColor().a, 1);
    EXPECT_TRUE(animator->GetBool(NPCLoopAnim::ANIM_PLAY));
    Engine::StepSeconds(1.0, 50);  // 4.5 s: fading out
    EXPECT_LT(sprite->GetColor().a, 0.8f);
    Engine::StepSeconds(0.7, 50);
    EXPECT_FLOAT_EQ(sprite->GetColor().a, 0);
    EXPECT_FALSE(animator->GetBool(NPCLoopAnim::ANIM_PLAY));
    EXPECT_FLOAT_EQ(hiddenSprite->GetColor().a, 0);
}

// A tap on a character that shakes, twice in quick succession, plays one shake; once it has
// ended the next tap shakes again, and the object always comes to rest where it stood.
TEST_F(NPCPerformersTest, TwoQuickTapsOnAShakingCharacterPlayOneShake) {
    NPCManager::I()->Init(GameFlow::Chapter::Ch1);
    auto* o = SceneObject::Create("Town/Talker");
    o->SetActive(false);
    auto* body = Child(o, "Body");
    body->GetTransform()->SetLocalPosition(Vector3(1, 2, 3));
    auto* shake = body->AddComponent<ShakeItem>();
    shake->m_positionShake.duration = 0.5f;
    shake->m_positionShake.strength = Vector3(1, 1, 0);
    shake->m_rotationShake.duration = 0.5f;
    shake->m_rotationShake.strength = Vector3(0, 0, 10);
    shake->m_scaleShake.duration = 0.5f;
    auto* handler = o->AddComponent<NPCHandler>();
    handler->SetKey("Town/Talker");
    o->SetActive(true);

    int performed = 0;
    handler->OnClickPerform().AddLambda([&performed] { ++performed; });
    handler->ShowEffect();
    ASSERT_TRUE(shake->IsShaking());
    Engine::StepSeconds(0.1, 50);
    const Vector3 moved = body->GetTransform()->LocalPosition();
    handler->ShowEffect();
    Engine::StepSeconds(0.45, 50);
    EXPECT_NE(moved, Vector3(1, 2, 3));
    EXPECT_FALSE(shake->IsShaking());  // the first shake's time: the second tap added none
    EXPECT_EQ(body->GetTransform()->LocalPosition(), Vector3(1, 2, 3));
    EXPECT_EQ(performed, 2);
    handler->ShowEffect();
    EXPECT_TRUE(shake->IsShaking());

    // The base performer has nothing to play.
    NPCPerformBase* base = SceneObject::Create("Base")->AddComponent<NPCPerformBase>();
    EXPECT_THROW(base->Perform(), std::logic_error);
}

// The panoramic camera at the origin looks along +z; the gazed character stands 10 units ahead
// (inside a 60 degree cone) or to the side (90 degrees off).
class NPCStareQuestTest : public NPCPerformersTest {
protected:
    void SetUp() override {
        NPCPerformersTest::SetUp();
        auto* views = SceneObject::Create("Views")->AddComponent<ViewManager>();
        auto* camObj = SceneObject::Create("PanoramicCamera");
        auto* viewCamera = camObj->AddComponent<ViewCamera>();
        viewCamera->Camera = camObj->AddComponent<Camera>();
        auto* image = SceneObject::Create("PanoramicImage");
        RectTransform::Ensure(image);
        views->PanoramicView().Bind(viewCamera, image->AddComponent<RawImage>());
        Achievement::AchievementManager::SetRecieverFactory(nullptr);
        Achievement::AchievementManager::I()->Init();
        target = SceneObject::Create("Baker")->GetTransform();
        target->SetPosition(Vector3(0, 0, 10));
        auto* o = SceneObject::Create("Gaze");
        o->SetActive(false);
        quest = o->AddComponent<NPCStareQuest>();
        quest->Set("Gazer", target, 1.0f);
        o->SetActive(true);
    }
    static bool Granted() {
        const auto* info = Achievement::AchievementManager::I()->Find("Gazer");
        return info && info->IsCompleted;
    }
    Transform* target = nullptr;
    NPCStareQuest* quest = nullptr;
};

TEST_F(NPCStareQuestTest, GazeInsideTheConeForTheTargetTimeSetsTheAchievementOnce) {
    Engine::StepSeconds(0.6, 50);
    EXPECT_NEAR(quest->CurrentStareTime(), 0.6f, 0.03f);
    EXPECT_NEAR(quest->FromToAngle(), 0, 0.01f);
    // One frame looking away restarts the count.
    target->SetPosition(Vector3(10, 0, 0));
    Engine::Step(0.02f);
    EXPECT_NEAR(quest->FromToAngle(), 90, 0.01f);
    EXPECT_EQ(quest->CurrentStareTime(), 0);
    target->SetPosition(Vector3(5, 0, 10));  // about 27 degrees off: inside
    Engine::StepSeconds(0.6, 50);
    EXPECT_FALSE(Granted());
    Engine::StepSeconds(0.5, 50);
    EXPECT_TRUE(Granted());
    EXPECT_TRUE(quest->IsAchievementSet());

    // Switched off, the timer resets; the achievement is not set a second time by this quest.
    quest->Owner()->SetActive(false);
    EXPECT_EQ(quest->CurrentStareTime(), 0);
    Engine::StepSeconds(0.2, 50);
    EXPECT_EQ(quest->CurrentStareTime(), 0);
    quest->Owner()->SetActive(true);
    Engine::StepSeconds(0.2, 50);
    EXPECT_NEAR(quest->CurrentStareTime(), 0.2f, 0.03f);

    // A cross-fade hands the gaze over to another character.
    Transform* other = SceneObject::Create("Other")->GetTransform();
    other->SetPosition(Vector3(-10, 0, 0));
    quest->ChangeTransformTarget(other);
    Engine::Step(0.02f);
    EXPECT_EQ(quest->CurrentStareTime(), 0);
}

}  // namespace
