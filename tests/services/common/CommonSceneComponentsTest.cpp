/*
 * Exercises small scene components against real platform objects: shuffled text keys, animator
 * setters, keyed event relays, textures loaded from saved paintings, particle fades, material
 * properties, the main scene loader and the demo animators. The fixture resets the platform and
 * points its persistent data at a temporary folder for each test. Components that read their
 * fields on creation are configured while inactive, by hand or through the Authored helper. Timed
 * behaviour is then driven by stepping the engine, and results are read back from the renderers,
 * animators and log.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "platform/animation/Animator.h"
#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/Scene.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Application.h"
#include "platform/log/Log.h"
#include "platform/render/TextureIO.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "services/common/AnimationEventReciever.h"
#include "services/common/AnimatorTriggers.h"
#include "services/common/DynamicTexture.h"
#include "services/common/MainScene.h"
#include "services/common/MaterialPropertySetter.h"
#include "services/common/OSShuffleGroup.h"
#include "services/common/ParticleFade.h"
#include "services/components/RandomStartAnim.h"
#include "storydata/save/DeviceCacher.h"

using namespace Platform;
using namespace Tovasi;
namespace fs = std::filesystem;

namespace {

// A state machine with a float, a bool and an int parameter.
Animator* NpcAnimator(SceneObject* obj) {
    // Built in code, so tests that only need parameters to write to depend on no content file.
    auto c = std::make_shared<AnimatorController>();
    c->parameters = {{"Blend", AnimatorControllerParameterType::Float},
                     {"Walk", AnimatorControllerParameterType::Bool},
                     {"Idle", AnimatorControllerParameterType::Int}};
    c->layers.push_back({});
    c->layers.back().states = {{"Stand"}};
    auto* a = obj->AddComponent<Animator>();
    a->SetController(c);
    return a;
}

class CommonSceneComponentsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::Reset();
        m_dir = fs::path(::testing::TempDir()) / ("tovasi-common-" + std::to_string(::getpid()));
        // The folder name holds only the process id, which the system can reuse, so leftovers of
        // an earlier run are cleared first.
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        Application::SetPersistentDataPath(m_dir.string());
    }
    void TearDown() override {
        Platform::Reset();  // objects go while the registries they leave are still there
        // The error code overload does not throw, so a folder that cannot be removed does not fail
        // the test.
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }

    // Writes a saved painting of one colour for `name`.
    void SavePainting(const std::string& name, Color c, int w = 4, int h = 2) {
        // Created on every call, because DeviceCacher::Init may have cleared the folder since the
        // last one.
        fs::create_directories(GameFlow::DeviceCacher::ExternalSavefileDirectory());
        Texture2D t(w, h);
        t.Fill(c);
        // A failed ASSERT leaves only this helper. The calling test carries on and fails later,
        // where the painting is missing.
        ASSERT_TRUE(TextureIO::SavePNG(t, GameFlow::DeviceCacher::ExternalSavefileDirectory() + "/" + name +
                                              GameFlow::DeviceCacher::NPC_TEXTURE_SUFFIX));
    }

    fs::path m_dir;
};

TEST_F(CommonSceneComponentsTest, ShuffleGroupUsesEveryLineOncePerRound) {
    OSShuffleGroup group;
    group.Info = {{"OS_A"}, {"OS_B"}, {"OS_C"}};
    // The start position is the largest int, beyond the end of any list, so the first use has to
    // begin a round.
    EXPECT_EQ(group.NextPosition(), 2147483647);
    std::set<std::string> round;
    for (int i = 0; i < 3; ++i) round.insert(group.Text());
    EXPECT_EQ(round, (std::set<std::string>{"OS_A", "OS_B", "OS_C"}));
    // The fourth use reshuffles and hands out the new order's first line.
    std::string fourth = group.GetKey().OS;
    EXPECT_EQ(group.NextPosition(), 1);
    // The shuffle reorders Info itself, so the authored order is not kept.
    EXPECT_EQ(fourth, group.Info[0].OS);

    OSShuffleGroup empty;
    // An empty group throws instead of returning an empty key.
    EXPECT_THROW(empty.GetKey(), std::out_of_range);
}

TEST_F(CommonSceneComponentsTest, AnimatorSettersReachTheObjectsStateMachine) {
    SceneObject* obj = SceneObject::Create("Npc");
    auto* anim = NpcAnimator(obj);
    auto* param = obj->AddComponent<AnimatorParamTrigger>();
    param->ParameterName = "Blend";
    // Test writes -1.1 to the parameter named at that moment, so the name can be changed between
    // calls.
    param->Test();
    EXPECT_FLOAT_EQ(anim->GetFloat("Blend"), -1.1f);
    param->ParameterName = "Walk";
    param->SetBool(true);
    EXPECT_TRUE(anim->GetBool("Walk"));

    auto* random = obj->AddComponent<AnimatorRandomTrigger>();
    random->animator = anim;
    random->paramName = "Idle";
    // The maximum is exclusive: 3 gives 0, 1 and 2.
    random->max = 3;
    std::set<int> seen;
    for (int i = 0; i < 60; ++i) {
        random->SetAnimatorTrigger();
        seen.insert(anim->GetInteger("Idle"));
    }
    EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
    // Without a state machine nothing happens.
    SceneObject::Create("Plain")->AddComponent<AnimatorParamTrigger>()->SetFloat(1);
}

TEST_F(CommonSceneComponentsTest, EventRecieverRelaysKnownKeysAndLogsUnknownOnes) {
    SceneObject* obj = SceneObject::Create("Anim");
    // Kept inactive so that AddListener is the relay's first use and has to collect the keys
    // itself, which is also when the duplicate is logged.
    obj->SetActive(false);
    auto* rec = obj->AddComponent<AnimationEventReciever>();
    rec->Recievables.resize(3);
    rec->Recievables[0].TriggerKey = "Open";
    rec->Recievables[1].TriggerKey = "Close";
    rec->Recievables[2].TriggerKey = "Open";  // listed twice: the first one stands
    int opened = 0, closed = 0;
    // Attached to the first "Open" entry only, so a count of 1 shows that this entry answers and
    // the later duplicate does not.
    rec->Recievables[0].OnTrigger.AddLambda([&] { ++opened; });
    LogCapture log;
    rec->AddListener("Close", [&] { ++closed; });  // initialises on first use
    EXPECT_TRUE(log.Contains("Duplicate trigger key: Open", LogLevel::Error));
    rec->Trigger("Open");
    rec->Trigger("Close");
    rec->Trigger("Missing");
    rec->AddListener("Missing", [&] { ++opened; });
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(closed, 1);
    // One error comes from Trigger and one from AddListener. The listener for the unknown key is
    // dropped, so opened stays at 1.
    EXPECT_EQ(log.Count("Not find the event of key", LogLevel::Error), 2);
}

// A copy of a template whose fields are set, so that the creation hook sees them.
template <class T>
T* Authored(const std::string& name, bool active, const std::function<void(SceneObject*, T*)>& setUp) {
    SceneObject* proto = SceneObject::Create(name + "Template");
    proto->SetActive(false);
    T* t = proto->AddComponent<T>();
    setUp(proto, t);
    SceneObject* copy = SceneObject::Instantiate(proto);
    // The template goes before the copy is activated, so the copy must not depend on it, and a
    // search by type or name meets one object only.
    Object::DestroyImmediate(proto);
    copy->SetActive(active);
    return copy->GetComponent<T>();
}

TEST_F(CommonSceneComponentsTest, DynamicTextureShowsSavedPaintingOrDefault) {
    auto fallback = std::make_shared<Texture2D>(2, 2);
    // Reads what the renderer really uses. Shown() is what the component remembers, and the two
    // can differ while the object is hidden.
    auto shown = [](DynamicTexture* d) {
        return d->Owner()->GetComponent<MeshRenderer>()->PropertyBlock().GetTexture(DynamicTexture::MAIN_TEX);
    };
    struct Case {
        bool record;
        std::string file;
        bool active, supportLoad, withDefault;
        const char* expect;  // "saved", "default" or "none" for what is remembered
    } cases[] = {{true, "Cat", true, true, true, "saved"},    {true, "Cat", true, false, true, "default"},
                 {false, "Cat", true, true, true, "default"}, {true, "Dog", true, true, true, "default"},
                 {true, "Dog", true, true, false, "none"},    {true, "Cat", false, true, true, "saved"}};
    // A saved picture needs recording on, loading supported and a file of that name. Only "Cat" is
    // ever saved, so "Dog" gives the default texture, or nothing when there is none.
    for (const auto& c : cases) {
        GameFlow::DeviceCacher::Init(c.record);
        SavePainting("Cat", Color(1, 0, 0, 1));  // after Init, which may clear the folder
        auto* dyn = Authored<DynamicTexture>("Npc", true, [&](SceneObject* o, DynamicTexture* d) {
            o->AddComponent<MeshRenderer>();
            d->FileName = c.file;
            d->SupportLoadFile = c.supportLoad;
            if (c.withDefault) d->DefaultTexture = fallback;
        });
        // "saved" here means any texture that is neither null nor the fallback, so the pixel check
        // below confirms that it is the red painting.
        std::string what = !dyn->Shown() ? "none" : dyn->Shown() == fallback ? "default" : "saved";
        EXPECT_EQ(what, c.expect) << c.file << c.record << c.supportLoad;
        EXPECT_EQ(shown(dyn), dyn->Shown());
        if (what == "saved") {
            EXPECT_EQ(dyn->Shown()->GetPixel(0, 0), Color(1, 0, 0, 1));
        }
    }
    // While its object is hidden a new picture is remembered but reaches the renderer only
    // when refreshed again once shown.
    auto* dyn = Authored<DynamicTexture>("Npc", true, [&](SceneObject* o, DynamicTexture* d) {
        o->AddComponent<MeshRenderer>();
        d->DefaultTexture = fallback;
    });
    auto painted = std::make_shared<Texture2D>(3, 3);
    dyn->Owner()->SetActive(false);
    dyn->Refresh(painted);
    EXPECT_EQ(dyn->Shown(), painted);
    EXPECT_EQ(shown(dyn), fallback);
    dyn->Owner()->SetActive(true);
    dyn->Refresh(dyn->Shown());
    EXPECT_EQ(shown(dyn), painted);
}

TEST_F(CommonSceneComponentsTest, DynamicSpriteTakesSpriteSizePivotAndScale) {
    GameFlow::DeviceCacher::Init(true);
    // The painting is 8 by 4 on purpose, larger than the 6 by 3 sprite it replaces, so a missing
    // size adjustment would show.
    SavePainting("Board", Color(0, 0, 1, 1), 8, 4);
    auto sheet = std::make_shared<Texture2D>(20, 10);
    auto authored = Sprite::Create(sheet, Rect(2, 1, 6, 3), {0.25f, 1}, 50);
    auto make = [&](const std::string& file) {
        return Authored<DynamicSprite>("Sign", true, [&](SceneObject* o, DynamicSprite* d) {
            o->AddComponent<SpriteRenderer>()->SetSprite(authored);
            d->FileName = file;
            d->DefaultTexture = std::make_shared<Texture2D>(2, 2);  // not used for sprites
        });
    };
    // With no file the authored sprite stays and nothing is remembered, although a default texture
    // is set.
    auto* none = make("Missing");
    EXPECT_EQ(none->Owner()->GetComponent<SpriteRenderer>()->GetSprite(), authored);
    EXPECT_EQ(none->Shown(), nullptr);

    auto* dyn = make("Board");
    auto sprite = dyn->Owner()->GetComponent<SpriteRenderer>()->GetSprite();
    ASSERT_NE(sprite, authored);
    // Size, pivot and pixels per unit come from the authored sprite, so the picture covers the
    // same area in the scene. The offset (2, 1) is not taken over, since the new texture holds
    // this picture alone.
    EXPECT_EQ(sprite->GetRect(), Rect(0, 0, 6, 3));
    EXPECT_FLOAT_EQ(sprite->PixelsPerUnit(), 50);
    EXPECT_NEAR(sprite->NormalizedPivot().x, 0.25f, 1e-5f);
    EXPECT_NEAR(sprite->NormalizedPivot().y, 1, 1e-5f);
    ASSERT_EQ(dyn->Shown()->Width(), 6);
    EXPECT_EQ(dyn->Shown()->Height(), 3);
    // The far corner of the 6 by 3 texture; its colour shows that the picture reaches the last
    // column and row.
    EXPECT_EQ(dyn->Shown()->GetPixel(5, 2), Color(0, 0, 1, 1));
    EXPECT_EQ(dyn->Shown()->filterMode, FilterMode::Point);
}

TEST_F(CommonSceneComponentsTest, ParticleFadesWorkOnColorMaterialsOnly) {
    auto colorMat = std::make_shared<Material>(Shader::Find("Sprites/Default"));
    colorMat->SetColor("_Color", Color(0.5f, 0.4f, 0.3f, 1));
    auto plainMat = std::make_shared<Material>(Shader::Find("Sprites/Default"));
    // Builds a fade with one particle renderer on a child object. The renderer list is filled by
    // hand, as authored content would have it.
    auto group = [&](const std::string& name, std::shared_ptr<Material> m) {
        SceneObject* obj = SceneObject::Create(name);
        auto* fade = obj->AddComponent<ParticleFadeBase>();
        SceneObject* p = SceneObject::Create(name + "Particles");
        p->GetTransform()->SetParent(obj->GetTransform(), false);
        auto* r = p->AddComponent<ParticleSystemRenderer>();
        r->sharedMaterial = std::move(m);
        fade->renderers.push_back(r);
        return fade;
    };
    ParticleFadeBase* in = group("In", colorMat);
    // A material of its own, so that the two fades cannot change each other's alpha.
    ParticleFadeBase* out = group("Out", std::make_shared<Material>(*colorMat));
    // Starts hidden, so the first SetAlpha also has to activate it.
    in->Owner()->SetActive(false);
    auto* cross = SceneObject::Create("Cross")->AddComponent<ParticleCrossFade>();
    cross->FadeIn = in;
    cross->FadeOut = out;
    cross->MaxAlpha = 0.8f;
    cross->Time = 1;
    auto alphaOf = [](ParticleFadeBase* f) { return f->renderers[0]->sharedMaterial->GetColor("_Color").a; };

    // MaxAlpha scales both sides: in gets 0.25 * 0.8 = 0.2 and out gets 0.75 * 0.8 = 0.6.
    cross->SetAlpha(0.25f);
    EXPECT_TRUE(in->Owner()->ActiveSelf());
    EXPECT_FLOAT_EQ(alphaOf(in), 0.2f);
    EXPECT_FLOAT_EQ(alphaOf(out), 0.6f);
    EXPECT_FLOAT_EQ(colorMat->GetColor("_Color").a, 1);  // the shared material is left alone
    // Only alpha is replaced; the colour keeps its authored red of 0.5.
    EXPECT_FLOAT_EQ(in->renderers[0]->sharedMaterial->GetColor("_Color").r, 0.5f);

    cross->CrossFade();
    EXPECT_FLOAT_EQ(alphaOf(in), 0);  // start values at once
    EXPECT_FLOAT_EQ(alphaOf(out), 0.8f);
    // Halfway through the 1 s fade. The wide range accepts any easing; a linear one would give
    // 0.4.
    Engine::StepSeconds(0.5);
    EXPECT_GT(alphaOf(in), 0.1f);
    EXPECT_LT(alphaOf(in), 0.7f);
    EXPECT_TRUE(out->Owner()->ActiveSelf());
    // 1.2 s in all, past the end of the fade. The side that reaches zero is also deactivated, so
    // it stops costing anything to draw.
    Engine::StepSeconds(0.7);
    EXPECT_FLOAT_EQ(alphaOf(in), 0.8f);
    EXPECT_FLOAT_EQ(alphaOf(out), 0);
    EXPECT_FALSE(out->Owner()->ActiveSelf());

    ParticleFadeBase* bare = group("Bare", plainMat);
    LogCapture log;
    bare->SetAlpha(0.5f);
    auto seq = bare->DOFade(0, 1, 1);
    // One warning from SetAlpha and one from DOFade. Neither adds the colour property to the
    // material.
    EXPECT_EQ(log.Count("Particle Renderer : BareParticles didn't has color prop", LogLevel::Warning), 2);
    EXPECT_FALSE(plainMat->HasProperty("_Color"));
}

TEST_F(CommonSceneComponentsTest, MaterialPropertySetterUsesBlockOrOwnMaterialCopy) {
    Parameter p;
    p.FloatParam = 0.75f;
    auto* onMesh = SceneObject::Create("Mesh");
    onMesh->AddComponent<MeshRenderer>();
    auto* meshSetter = onMesh->AddComponent<MaterialPropertySetter>();
    meshSetter->SetFloatAtMaterial(p);  // no property name: nothing
    EXPECT_FALSE(onMesh->GetComponent<MeshRenderer>()->HasPropertyBlock());
    meshSetter->propertyName = "_Progress";
    meshSetter->SetFloatAtMaterial(p);
    // On a mesh renderer the value goes into the property block, which overrides it for this
    // renderer without a new material.
    EXPECT_FLOAT_EQ(onMesh->GetComponent<MeshRenderer>()->PropertyBlock().GetFloat("_Progress"), 0.75f);

    auto shared = std::make_shared<Material>(Shader::Find("UI/Default"));
    auto* ui = SceneObject::Create("Ui");
    RectTransform::Ensure(ui);
    auto* image = ui->AddComponent<Image>();
    image->SetMaterial(shared);
    auto* uiSetter = ui->AddComponent<MaterialPropertySetter>();
    uiSetter->propertyName = "_Progress";
    uiSetter->SetFloatAtMaterial(p);
    // An Image has its material replaced by a copy. Writing to the shared one would change every
    // other graphic that uses it.
    EXPECT_NE(image->GetMaterial(), shared);
    EXPECT_FLOAT_EQ(image->GetMaterial()->GetFloat("_Progress"), 0.75f);
    EXPECT_FALSE(shared->HasProperty("_Progress"));
}

TEST_F(CommonSceneComponentsTest, MainSceneLoadsMainBesideAnotherStartScene) {
    fs::create_directories(m_dir / "content" / "Scenes");
    // A minimal scene file, enough for the load by name in the second half of the test.
    std::ofstream(m_dir / "content" / "Scenes" / "_Main.scene.json") << R"({"objects": [{"name": "Driver"}]})";
    Resources::SetContentRoot((m_dir / "content").string());

    // "_Main" is already the active scene here, so Init must report it as loaded and add no second
    // one.
    SceneManager::SetActiveScene(SceneManager::CreateScene("_Main"));
    int scenes = SceneManager::SceneCount();
    MainScene::Init();
    EXPECT_TRUE(MainScene::IsRunningbyMain);
    EXPECT_TRUE(MainScene::Loaded());
    EXPECT_EQ(SceneManager::SceneCount(), scenes);

    // Reset also forgets that the main scene was loaded, which allows the other start case in the
    // same test. The content root is set again afterwards.
    Platform::Reset();
    EXPECT_FALSE(MainScene::Loaded());
    Resources::SetContentRoot((m_dir / "content").string());
    SceneManager::SetActiveScene(SceneManager::CreateScene("Panoramic_01"));
    MainScene& first = MainScene::Instance();
    EXPECT_EQ(&MainScene::Instance(), &first);  // one instance, one load
    EXPECT_FALSE(MainScene::IsRunningbyMain);
    Platform::Engine::Step(1.0f / 60.0f);  // the additive load creates its objects on the next frame
    ASSERT_NE(SceneManager::GetSceneByName("_Main"), nullptr);
    // The main scene is added beside the start scene and does not take over as the active one.
    EXPECT_EQ(SceneManager::GetActiveScene()->Name(), "Panoramic_01");
}

}  // namespace

TEST_F(CommonSceneComponentsTest, DemoAnimatorsLoadCleanAndRelayTheirEventsToTheReciever) {
    Resources::SetContentRoot(std::string(TOVASI_SOURCE_DIR) + "/content/demo");
    // Opened before the controllers load, so warnings raised while reading them count in the final
    // checks too.
    LogCapture log;
    auto button = Resources::Load<AnimatorController>("Animators/BackButton");
    auto baker = Resources::Load<AnimatorController>("Animators/Baker");
    ASSERT_NE(button, nullptr);
    ASSERT_NE(baker, nullptr);

    // The back button shows, settles and answers a press.
    auto* back = SceneObject::Create("BackButton")->AddComponent<Animator>();
    back->SetController(button);
    back->SetBool("Show", true);
    // Steps of 0.125 s are exact in binary, so the sums do not drift; four of them are 0.5 s.
    Engine::StepFrames(4, 0.125f);
    EXPECT_TRUE(back->GetCurrentStateInfo(0).IsName("Idle"));
    back->SetTrigger("Pressed");
    // A single frame, so that Press is seen before the machine can move on.
    Engine::Step(0.125f);
    EXPECT_TRUE(back->GetCurrentStateInfo(0).IsName("Press"));

    // The baker waves when talked to; the wave's event reaches the scene's reciever.
    SceneObject* npc = SceneObject::Create("Baker");
    auto* anim = npc->AddComponent<Animator>();
    anim->SetController(baker);
    // Deactivated while the reciever is added, so its key is in place when it starts.
    npc->SetActive(false);
    auto* rec = npc->AddComponent<AnimationEventReciever>();
    rec->Recievables.resize(1);
    rec->Recievables[0].TriggerKey = "Waved";
    npc->SetActive(true);
    int waved = 0;
    rec->AddListener("Waved", [&] { ++waved; });
    auto offsets = std::make_shared<RandomStartAnim>();
    offsets->RandomMinMax = {0.25f, 0.5f};
    anim->AddStateBehaviour(0, "Idle", offsets);
    Engine::Step(0.125f);
    // normalizedTime is a fraction of the state's length, so the offset lies between a quarter and
    // half of the clip.
    float start = anim->GetCurrentStateInfo(0).normalizedTime;  // a random offset on the first pass
    EXPECT_GE(start, 0.25f);
    EXPECT_LE(start, 0.5f);
    anim->SetTrigger("Talk");
    // The wave's event must fall between 1.5 s (12 frames) and 1.75 s (14 frames) after the
    // trigger. Eight more frames, to 2.75 s, bring the baker back to Idle.
    Engine::StepFrames(12, 0.125f);
    EXPECT_EQ(waved, 0);
    Engine::StepFrames(2, 0.125f);
    EXPECT_EQ(waved, 1);
    Engine::StepFrames(8, 0.125f);
    EXPECT_TRUE(anim->GetCurrentStateInfo(0).IsName("Idle"));
    EXPECT_EQ(log.Count("", LogLevel::Warning), 0);
    EXPECT_EQ(log.Count("", LogLevel::Error), 0);
}
