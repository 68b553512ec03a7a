/*
 * Plays sprite flip-books through a handler that advances their frames in jobs, and checks timing,
 * sizing and teardown one engine step at a time. The fixture hangs books under an inactive root;
 * two tests add the handler to that root and then activate it, so the books have their fields
 * before anything wakes. A step shows what the previous step's job worked out and then starts a
 * new job, so the sprite on screen trails the handler's index by one step. The last test takes
 * book and handler from a loaded template instead.
 */
#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/device/Jobs.h"
#include "platform/resources/Resources.h"
#include "services/common/SimpleSpriteAnimation.h"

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
    // Books must be added before the root is activated if the handler is to animate them.
    // spriteCount may be at most 4, the number of sprites SetUp makes, since the range is copied
    // without a check.
    SimpleSpriteAnimation* AddBook(int spriteCount, float fps) {
        SceneObject* o = SceneObject::Create("Book");
        o->GetTransform()->SetParent(root->GetTransform());
        auto* r = o->AddComponent<Platform::SpriteRenderer>();
        auto* a = o->AddComponent<SimpleSpriteAnimation>();
        a->sprites.assign(frames.begin(), frames.begin() + spriteCount);
        a->fps = fps;
        a->renderer = Platform::Ref<Platform::SpriteRenderer>(r);
        return a;
    }
    // Finds the displayed frame by pointer identity, because the sprites share one texture and
    // differ in nothing else. Gives -1 when the renderer shows none of them.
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
    // The start index varies, so later expectations are relative to it. With three sprites it is 0
    // or 1, which keeps start + 1 in range without wrapping.
    const int start = book->CurrentIndex;

    Platform::Engine::Step(0.2f);  // first job: 0.2 gathered
    EXPECT_FLOAT_EQ(handler->TimeAt(0), 0.2f);
    EXPECT_EQ(handler->IndexAt(0), start);
    Platform::Engine::Step(0.2f);  // shows the first job's result; second job: 0.4 > 1/3
    EXPECT_EQ(Shown(book), start);
    EXPECT_EQ(handler->IndexAt(0), start + 1);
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
    // Clearing the sprite makes a write from the handler visible: had the late book been picked
    // up, the five steps below would have put a frame back.
    late->renderer.Get()->SetSprite(nullptr);
    for (int k = 0; k < 5; ++k) Platform::Engine::Step(0.2f);
    EXPECT_EQ(handler->Count(), 1);
    EXPECT_EQ(late->renderer.Get()->GetSprite(), nullptr);

    // Without workers a job runs only when it is completed, so the handler's destruction is
    // the one chance for this frame's job to run while its arrays still exist: completed then,
    // it never writes through the destroyed handler afterwards.
    const int workers = Platform::Jobs::WorkerCount();
    Platform::Jobs::SetWorkerCount(0);
    Platform::Engine::Step(0.2f);
    ASSERT_TRUE(handler->JobPending());
    // The handle is copied out because the handler that holds it is about to be destroyed.
    Platform::JobHandle job = handler->PendingJob();
    EXPECT_FALSE(job.IsCompleted());
    Platform::Object::DestroyImmediate(handler);
    EXPECT_TRUE(job.IsCompleted());
    Platform::Engine::Step(0.1f);
    // The worker count is put back for the tests that run after this one.
    Platform::Jobs::SetWorkerCount(workers);
}

TEST_F(SimpleSpriteAnimationTest, FlipBookFromATemplateLoadsItsFramesAndRenderer) {
    Platform::Resources::SetContentRoot(std::string(TOVASI_TEST_FIXTURES) + "/story");
    auto prefab = Platform::Resources::Load<Platform::Prefab>("FlipBooks/Lanterns");
    ASSERT_NE(prefab, nullptr);
    SceneObject* copy = prefab->Instantiate();
    ASSERT_NE(copy, nullptr);
    SceneObject* lantern = copy->GetTransform()->Find("Lantern")->Owner();
    auto* book = lantern->GetComponent<SimpleSpriteAnimation>();
    ASSERT_NE(book, nullptr);
    EXPECT_FLOAT_EQ(book->fps, 4);
    EXPECT_FLOAT_EQ(book->TargetDelta, 0.25f);
    ASSERT_EQ(book->SpriteSheetLength(), 3);
    EXPECT_EQ(book->sprites[1], Platform::Resources::Load<Platform::Sprite>("FlipBooks/Flame1"));
    EXPECT_EQ(book->renderer.Get(), lantern->GetComponent<Platform::SpriteRenderer>());

    auto* handler = copy->GetComponent<SimpleSpriteAnimationsHandler>();
    ASSERT_NE(handler, nullptr);
    EXPECT_EQ(handler->Count(), 1);
    const int start = book->CurrentIndex;
    // At 4 fps a frame lasts 0.25 s, so each 0.3 s step is enough to advance. The third step shows
    // the second job's result, hence start + 2, wrapped over three sprites.
    for (int k = 0; k < 3; ++k) Platform::Engine::Step(0.3f);
    EXPECT_EQ(book->renderer.Get()->GetSprite(), book->sprites[static_cast<size_t>((start + 2) % 3)]);
}

}  // namespace
