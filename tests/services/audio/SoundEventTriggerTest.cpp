/*
 * Wakes sound triggers on collider objects and checks which signals make them play, counting
 * one-shots on the default sound track. Make configures a trigger while its object is inactive and
 * then activates it; PassThrough walks a tagged visitor through its area. Between them the tests
 * cover the configured event type, the remaining count, the visitor's tag and the copying of a
 * trigger that is already awake.
 */
#include "AudioTestFixture.h"
#include "platform/core/SceneObject.h"
#include "platform/physics/Physics2D.h"
#include "services/audio/ZEBSoundEventTrigger.h"

using namespace Tovasi;
using namespace Tovasi::Audio;
using Platform::SceneObject;

namespace {

class SoundEventTrigger : public AudioFixture {
protected:
    // A trigger on an inactive object, configured, then woken (as authored content arrives).
    ZEBSoundEventTrigger* Make(EventType type, int count, const std::string& tag = "") {
        SceneObject* o = SceneObject::Create("trigger");
        o->SetActive(false);
        auto* box = o->AddComponent<Platform::BoxCollider2D>();
        box->isTrigger = true;
        auto* t = o->AddComponent<ZEBSoundEventTrigger>();
        t->SoundName = "Fx1";
        t->m_type = type;
        t->m_triggerCount = count;
        t->m_triggerTag = tag;
        o->SetActive(true);
        return t;
    }
    // A 2D body moved into the trigger's area, then out of it, a frame each.
    static SceneObject* PassThrough(const std::string& tag) {
        SceneObject* o = SceneObject::Create("visitor");
        o->SetTag(tag);
        // It spends a frame at (5, 5) first, so the move to the origin is a real entry and not an
        // overlap present from creation.
        o->GetTransform()->SetPosition({5, 5, 0});
        o->AddComponent<Platform::BoxCollider2D>();
        Platform::Engine::Step(0.02f);
        o->GetTransform()->SetPosition({0, 0, 0});
        Platform::Engine::Step(0.02f);
        o->GetTransform()->SetPosition({5, 5, 0});
        Platform::Engine::Step(0.02f);
        return o;
    }
    static size_t Sounds() { return M()->SoundChannel()->DefaultTrack()->Source()->OneShotHistory().size(); }
};

TEST_F(SoundEventTrigger, PlaysItsSoundForItsOwnSourceWithinTheCount) {
    auto* t = Make(EventType::CustomEvent, 2);
    // SoundName was set before waking; start-up carries it over into the event's string parameter.
    EXPECT_EQ(t->m_strParams, "Fx1");
    Platform::PointerEventData e;
    t->OnPointerClick(e);  // another source: nothing
    EXPECT_EQ(Sounds(), 0u);
    // The count goes 2, 1, 0. The third event plays nothing and leaves the count at 0, not at -1,
    // the value other tests here use for triggers that still play.
    for (int i = 0; i < 3; ++i) t->CustomEvent();
    EXPECT_EQ(Sounds(), 2u);
    EXPECT_EQ(t->m_triggerCount, 0);
    auto clip = M()->SoundChannel()->DefaultTrack()->Source()->OneShotHistory().back();
    ASSERT_TRUE(clip);
    EXPECT_NE(clip->Name().find("Fx1"), std::string::npos);
}

TEST_F(SoundEventTrigger, ContactSoundsAnswerOnlyTheTaggedVisitorAndTheConfiguredEdge) {
    struct Case {
        EventType type;
        std::string triggerTag, visitorTag;
        size_t sounds;
    } cases[] = {
        {EventType::TriggerEnter2D, "Player", "Player", 1},
        {EventType::TriggerExit2D, "Player", "Player", 1},
        {EventType::TriggerEnter2D, "Player", "Other", 0},
        {EventType::TriggerEnter2D, "", "", 0},  // no tag: contact sources are off
    };
    for (const Case& c : cases) {
        // The history carries over from case to case, so only the difference belongs to this one.
        size_t before = Sounds();
        auto* t = Make(c.type, -1, c.triggerTag);
        SceneObject* visitor = PassThrough(c.visitorTag);
        EXPECT_EQ(Sounds() - before, c.sounds) << int(c.type) << " " << c.triggerTag << "/" << c.visitorTag;
        // Both objects go, or this trigger would also answer the next case's visitor.
        Platform::Object::DestroyImmediate(t->Owner());
        Platform::Object::DestroyImmediate(visitor);
    }
}

TEST_F(SoundEventTrigger, ACopyOfATemplatePlaysOncePerSignal) {
    auto* original = Make(EventType::CustomEvent, -1);
    // The original is already awake when copied. A handler registered twice on the copy would make
    // the first count 2 instead of 1.
    auto* copy = SceneObject::Instantiate<ZEBSoundEventTrigger>(original);
    ASSERT_NE(copy, nullptr);
    copy->CustomEvent();
    EXPECT_EQ(Sounds(), 1u);
    original->CustomEvent();
    EXPECT_EQ(Sounds(), 2u);
}

}  // namespace
