/*
 * Checks sprite animations driven by one handler on the parent of the animated books. Each engine
 * step shows the result of the previous job and starts the next, so the index and time read from
 * the handler run one step ahead of the sprite on the renderer. Books are added while the root is
 * inactive, and one added after the handler has started is not picked up.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "story/common/SimpleSpriteAnimation.h"

using namespace Tovasi;
using Platform::SceneObject;

namespace {

class SimpleSpriteAnimationTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::Reset();
        auto tex = std::make_shared<Platform::Texture2D>(4, 4);
        for (int k = 0; k < 4; ++k) frames.push_back(Platform::Sprite::Create(tex));
        root = SceneObject::Create("Root");
        root->SetActive(false);  // creation hooks run once the authored fields are in
    }
    SimpleSpriteAnimation* AddBook(int spriteCount, float fps) {
        SceneObject* o = SceneObject::Create("Book");
        o->GetTransform()->SetParent(root->GetTransform());
        auto* r = o->AddComponent<Platform::SpriteRenderer>();
        auto* a = o->AddComponent<SimpleSpriteAnimation>();
        // spriteCount may be at most 4, the size of frames, or the copy reads past its end.
        a->sprites.assign(frames.begin(), frames.begin() + spriteCount);
        a->fps = fps;
        a->renderer = Platform::Ref<Platform::SpriteRenderer>(r);
        return a;
    }
    int Shown(SimpleSpriteAnimation* a) {
        auto* r = a->renderer.Get();
        for (std::size_t k = 0; k < frames.size(); ++k)
            if (r->GetSprite() == frames[k]) return static_cast<int>(k);
        return -1;
    }
    std::vector<std::shared_ptr<Platform::Sprite>> frames;
    SceneObject* root = nullptr;
};

TEST_F(SimpleSpriteAnimationTest, AdvancesAfterTheFrameTimeAndShowsOneFrameLater) {
    SimpleSpriteAnimation* book = AddBook(3, 3);
    SimpleSpriteAnimation* single = AddBook(1, 3);
    auto* handler = root->AddComponent<SimpleSpriteAnimationsHandler>();
    root->SetActive(true);
    EXPECT_EQ(single->CurrentIndex, 0);
    EXPECT_GE(book->CurrentIndex, 0);
    EXPECT_LT(book->CurrentIndex, 2);  // never the last frame
    // With three sprites start is 0 or 1, so start + 1 below stays a valid index and needs no
    // wrap-around.
    const int start = book->CurrentIndex;

    Platform::Engine::Step(0.2f);  // first job: 0.2 gathered
    EXPECT_FLOAT_EQ(handler->TimeAt(0), 0.2f);
    EXPECT_EQ(handler->IndexAt(0), start);
    Platform::Engine::Step(0.2f);  // shows the first job's result; second job: 0.4 > 1/3
    EXPECT_EQ(Shown(book), start);
    EXPECT_EQ(handler->IndexAt(0), start + 1);
    // The time drops to zero on an advance; the 0.067 s beyond 1/3 is not carried over.
    EXPECT_FLOAT_EQ(handler->TimeAt(0), 0.0f);
    Platform::Engine::Step(0.2f);
    EXPECT_EQ(Shown(book), start + 1);
    for (int k = 0; k < 20; ++k) Platform::Engine::Step(0.2f);
    EXPECT_EQ(Shown(single), 0);
    EXPECT_EQ(book->CurrentIndex, start);  // the arrays hold the running state
}

TEST_F(SimpleSpriteAnimationTest, SizedOnceAndCompletesItsJobWhenDestroyed) {
    AddBook(4, 10);
    auto* handler = root->AddComponent<SimpleSpriteAnimationsHandler>();
    root->SetActive(true);
    Platform::Engine::Step(0.1f);
    SimpleSpriteAnimation* late = AddBook(4, 10);
    // With the sprite cleared, any write by the handler would show: each 0.2 s step exceeds this
    // book's 0.1 s frame time.
    late->renderer.Get()->SetSprite(nullptr);
    for (int k = 0; k < 5; ++k) Platform::Engine::Step(0.2f);
    EXPECT_EQ(handler->Count(), 1);
    EXPECT_EQ(late->renderer.Get()->GetSprite(), nullptr);
    EXPECT_TRUE(handler->JobPending());
    // Destroyed while a job is still pending; the step afterwards has to run without the handler.
    Platform::Object::DestroyImmediate(handler);
    Platform::Engine::Step(0.1f);
}

}  // namespace
