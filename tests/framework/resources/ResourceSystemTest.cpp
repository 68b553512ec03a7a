/*
 * Checks an asset cache whose entries are keyed by bundle, name and type, with a mark that records
 * use since the last reset. A partial clear keeps the marked entries and drops the rest. Built-in
 * assets and bundles are both loaded, in blocking and callback form, along with the cases where an
 * asset is missing, a callback throws or a routine is stopped. The cache and the bundle system are
 * shared objects; bundles have to be initialised before they are loaded from, and callback loads
 * are waited for by stepping.
 */
#include <gtest/gtest.h>

#include <optional>
#include <stdexcept>

#include "../assetbundle/BundleTestSupport.h"
#include "framework/resources/ResourceSystem.h"
#include "platform/device/Application.h"
#include "platform/log/Log.h"
#include "platform/render/Sprite.h"
#include "platform/render/Texture.h"
#include "platform/ui/Canvas.h"
#include "support/DataFolderTest.h"

using namespace Orvane::Resource;
using namespace BundleTest;

namespace {

class ResourceSystemTest : public TestSupport::DataFolderTest {
protected:
    ResourceSystemTest() : DataFolderTest("resources") {}
    void SetUp() override {
        DataFolderTest::SetUp();
        Platform::Application::SetPlatform(Platform::RuntimePlatform::LinuxPlayer);
        Platform::Resources::SetContentRoot(std::string(TOVASI_TEST_FIXTURES) + "/resources");
    }
    static ResourceSystem& Cache() { return *ResourceSystem::I(); }
};

TEST_F(ResourceSystemTest, KeysJoinBundleNameAndTypeWithTemplatesSharingOne) {
    // The key is bundle + "/" + name + "." + type, so with no bundle it begins with a slash.
    EXPECT_EQ(ResourceSystem::GetCacheKey<Platform::Texture2D>("", "ui/bg"), "/ui/bg.Texture2D");
    EXPECT_EQ(ResourceSystem::GetCacheKey<Platform::Canvas>("b", "x"),
              ResourceSystem::GetCacheKey<Platform::Prefab>("b", "x"));

    auto texture = Cache().Load<Platform::Texture2D>("ui/bg");
    auto sprite = Cache().Load<Platform::Sprite>("ui/bg");
    ASSERT_TRUE(texture);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(Cache().CacheSize(), 2u);  // the type is part of the key

    auto box = Cache().Load<Platform::Prefab>("ui/Box");
    ASSERT_TRUE(box);
    // A plain pointer into the template: the canvas is a component of box's root object and must
    // not be used once that is gone.
    Platform::Canvas* canvas = Cache().Load<Platform::Canvas>("ui/Box");
    EXPECT_EQ(canvas, box->Root()->GetComponent<Platform::Canvas>());
    EXPECT_EQ(Cache().CacheSize(), 3u);  // answered from the template's entry

    auto all = Cache().LoadAll<Platform::Texture2D>("ui/bg");
    ASSERT_TRUE(all);
    EXPECT_EQ(all->size(), 1u);
    EXPECT_FALSE(Cache().Load<Platform::TextAsset>("ui/missing"));
    EXPECT_TRUE(Cache().IsMarked("/ui/missing.TextAsset"));  // a failed load stays marked
    EXPECT_FALSE(Cache().IsCached("/ui/missing.TextAsset"));
}

TEST_F(ResourceSystemTest, PartialClearKeepsWhatWasLoadedOrMarkedSinceTheReset) {
    Cache().Load<Platform::TextAsset>("ui/note");
    Cache().Load<Platform::Texture2D>("ui/bg");
    // Takes away the marks but leaves the assets cached.
    Cache().ResetAssetCacheReferences();
    // A cache hit counts as use and sets the mark again, so the note survives the partial clear
    // and the texture does not.
    Cache().Load<Platform::TextAsset>("ui/note");
    Cache().Clear(false);
    EXPECT_TRUE(Cache().IsCached("/ui/note.TextAsset"));
    EXPECT_FALSE(Cache().IsCached("/ui/bg.Texture2D"));
    Cache().ResetAssetCacheReferences();
    // Nothing was loaded since the reset, so nothing is marked and even a partial clear empties
    // the cache.
    Cache().Clear(false);
    EXPECT_EQ(Cache().CacheSize(), 0u);
    Cache().Load<Platform::TextAsset>("ui/note");
    // The note was just loaded and is marked; true removes it all the same.
    Cache().Clear(true);
    EXPECT_EQ(Cache().CacheSize(), 0u);
}

TEST_F(ResourceSystemTest, AsyncLoadOfABuiltInAssetLoadsItAsTheListFormDoes) {
    // The outer optional tells whether the callback has run, as the pointer inside may rightly be
    // null. The list has one layer more because its result is itself optional.
    std::optional<std::shared_ptr<Platform::TextAsset>> one;
    std::optional<std::optional<std::vector<std::shared_ptr<Platform::TextAsset>>>> list;
    Cache().LoadAsync<Platform::TextAsset>("ui/note", [&](std::shared_ptr<Platform::TextAsset> a) { one = a; });
    Cache().LoadAllAsync<Platform::TextAsset>("ui/note", [&](auto a) { list = a; });
    ASSERT_TRUE(StepUntil([&] { return one && list; }, 5));
    ASSERT_TRUE(*one);
    EXPECT_EQ((*one)->Text(), "a note\n");
    ASSERT_TRUE(*list);
    EXPECT_EQ((**list).size(), 1u);

    std::optional<std::shared_ptr<Platform::TextAsset>> missing;
    Cache().LoadAsync<Platform::TextAsset>("ui/none", [&](std::shared_ptr<Platform::TextAsset> a) { missing = a; });
    // Waits for the call, not for an asset: a missing asset still calls back, with null.
    ASSERT_TRUE(StepUntil([&] { return missing.has_value(); }, 5));
    EXPECT_FALSE(*missing);
}

TEST_F(ResourceSystemTest, FailingCallbackIsPrintedAndTheRoutineEnds) {
    // Begins before the load, so the printed error is caught whenever it comes.
    testing::internal::CaptureStdout();
    auto handle = Cache().LoadAllAsync<Platform::TextAsset>("ui/note", [](auto) { throw std::runtime_error("boom"); });
    StepUntil([&] { return !handle.IsRunning(); }, 5);
    // Ends the capture ahead of the checks, so that their own messages reach the real output.
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_FALSE(handle.IsRunning());
    // The exception is dealt with inside the routine, so its handle holds no error.
    EXPECT_FALSE(handle.Error());
    EXPECT_NE(out.find("boom"), std::string::npos);
}

TEST_F(ResourceSystemTest, BundleAssetsAreCachedAndMarkedByBundle) {
    const auto folder = m_dir / "content";
    // Swaps the fixture's resources for a folder of this test's own, where three bundles are
    // written; ui names fonts as a dependency.
    Platform::Resources::SetContentRoot(folder.string());
    WriteFolder(folder / "StreamingAssets" / "AssetBundles",
                {Bundle("ui", AssetBundlePackageType::Initial, {{"title.txt", "title"}}, {"fonts"}),
                 Bundle("ui2", AssetBundlePackageType::Initial, {{"more.txt", "more"}}),
                 Bundle("fonts", AssetBundlePackageType::Initial, {{"f.txt", "f"}})});
    std::optional<bool> ready;
    Orvane::AssetBundle::AssetBundleSystem::I()->Initialize(std::nullopt, [&](bool ok) { ready = ok; });
    // Has to finish before the first bundle load; the callback is the sign that it has.
    ASSERT_TRUE(StepUntil([&] { return ready.has_value(); }, 5));
    auto title = Cache().Load<Platform::TextAsset>("ui", "title");
    ASSERT_TRUE(title);
    EXPECT_EQ(title->Text(), "title");

    std::shared_ptr<Platform::TextAsset> more;
    Platform::LogCapture log;
    Cache().LoadAsync<Platform::TextAsset>("ui2", "more", [&](auto a) { more = a; });
    ASSERT_TRUE(StepUntil([&] { return more != nullptr; }, 10));
    bool frameLine = false;
    for (const auto& [level, line] : log.lines)
        frameLine |= line.find("Loading AssetBundle 'more' has done from frame") != std::string::npos;
    EXPECT_TRUE(frameLine);
    // fonts was not asked for directly: it came in with ui, which depends on it, and is listed
    // right after it.
    EXPECT_EQ(Cache().LoadedAssetBundles(), (std::vector<std::string>{"ui", "fonts", "ui2"}));

    // Marking "ui" also marks "ui2": the test is a prefix of the whole key.
    Cache().ResetAssetCacheReferences();
    Cache().MarkAssetBundle("ui");
    Cache().Clear(false);
    // "ui" begins both ui/title.TextAsset and ui2/more.TextAsset, so both entries stay.
    EXPECT_EQ(Cache().CacheSize(), 2u);
}

TEST_F(ResourceSystemTest, AnAsyncLoadStoppedBeforeItsAssetArrivesLeavesNothingBehind) {
    const auto folder = m_dir / "content";
    Platform::Resources::SetContentRoot(folder.string());
    WriteFolder(folder / "StreamingAssets" / "AssetBundles",
                {Bundle("ui2", AssetBundlePackageType::Initial, {{"more.txt", "more"}})});
    std::optional<bool> ready;
    Orvane::AssetBundle::AssetBundleSystem::I()->Initialize(std::nullopt, [&](bool ok) { ready = ok; });
    ASSERT_TRUE(StepUntil([&] { return ready.has_value(); }, 5));

    // The routine waiting for the asset goes before the asset arrives (its frame is freed).
    bool called = false;
    Platform::RoutineHandle h = Cache().LoadAsync<Platform::TextAsset>("ui2", "more", [&](auto) { called = true; });
    // No step has been taken since the call, so the routine is stopped while the asset is still on
    // its way.
    Cache().StopRoutine(h);
    // The condition is never true, so this steps up to the full limit and gives a late asset time
    // to arrive.
    StepUntil([] { return false; }, 10);
    EXPECT_FALSE(called);
    std::shared_ptr<Platform::TextAsset> again;
    // Asks for the same asset again: if the stopped load had left a request pending under this
    // key, the new one could wait on it for ever.
    Cache().LoadAsync<Platform::TextAsset>("ui2", "more", [&](auto a) { again = a; });
    ASSERT_TRUE(StepUntil([&] { return again != nullptr; }, 10));
    EXPECT_EQ(again->Text(), "more");
}

}  // namespace
