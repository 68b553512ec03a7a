/*
 * Checks how bundles are opened, shared and closed, at three levels. AssetBundleLoader opens a
 * bundle together with everything it depends on, AssetLoader adds the choice between variants of a
 * bundle, and AssetBundleSystem decides whether the downloaded or the shipped folder is in use.
 * The loader tests build their own loader over a folder of small bundles, while the system tests
 * place the same bundles as a downloaded version and go through the shared instance. The last test
 * checks the arithmetic of the download progress.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <optional>

#include "BundleTestSupport.h"
#include "framework/assetbundle/AssetBundleConfig.h"
#include "framework/assetbundle/AssetBundleDownloadService.h"
#include "framework/assetbundle/AssetBundleLoader.h"
#include "framework/assetbundle/AssetBundleSystem.h"
#include "framework/assetbundle/AssetLoader.h"
#include "platform/device/Application.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "support/DataFolderTest.h"

namespace fs = std::filesystem;
using namespace Orvane::AssetBundle;
using namespace BundleTest;
using Names = std::vector<std::string>;

namespace {

constexpr auto R = AssetBundlePackageType::Remain;

class LoaderTest : public TestSupport::DataFolderTest {
protected:
    LoaderTest() : DataFolderTest("loader") {}

    void SetUp() override {
        DataFolderTest::SetUp();
        Platform::Application::SetPlatform(Platform::RuntimePlatform::LinuxPlayer);
        Platform::Application::SetVersion("1.0");
        Platform::Resources::SetContentRoot((m_dir / "content").string());
        // a -> b -> c -> b (a cycle), d -> e, f alone, and one bundle in two variants.
        m_folder = (m_dir / "folder").string() + "/";
        WriteFolder(m_folder, Folder());
    }

    // Builds the sources anew on each call, so a test can write the folder again after removing a
    // file, and the system tests can write it as the downloaded version.
    static std::vector<Source> Folder() {
        return {Bundle("a", R, {{"a.txt", "a"}}, {"b"}),
                Bundle("b", R, {{"b.txt", "b"}}, {"c"}),
                Bundle("c", R, {{"c.txt", "c"}}, {"b"}),
                Bundle("d", R, {{"d.txt", "d"}}, {"e"}),
                Bundle("e", R, {{"e.txt", "e"}}),
                Bundle("f", R, {{"f.txt", "f"}}),
                Bundle("lang.en", R, {{"t.txt", "english"}}),
                Bundle("lang.ja", R, {{"t.txt", "japanese"}}),
                Bundle("ui/menu.en", R, {{"m.txt", "menu"}})};
    }

    std::shared_ptr<Platform::AssetBundleManifest> Manifest() { return AssetLoader::LoadManifest(m_folder); }

    // Takes a copy and sorts it, so that the checks do not depend on the order in which bundles
    // were opened.
    static Names Sorted(Names n) {
        std::sort(n.begin(), n.end());
        return n;
    }

    std::string m_folder;
};

TEST_F(LoaderTest, LoadOpensTheDependencyClosureAndUnloadClosesOneBundle) {
    AssetBundleLoader loader(m_folder, Manifest(), nullptr);
    ASSERT_TRUE(loader.Load("a"));
    // The cycle between "b" and "c" ends because each bundle is opened once.
    EXPECT_EQ(Sorted(loader.OpenBundleNames()), (Names{"a", "b", "c"}));
    EXPECT_TRUE(AssetBundleMonitor::AllUsedAB().count("c"));
    // Closes the named bundle alone: its dependencies stay open although "a" no longer needs them.
    loader.Unload("a");
    EXPECT_EQ(Sorted(loader.OpenBundleNames()), (Names{"b", "c"}));

    Platform::LogCapture log;
    EXPECT_FALSE(loader.Load("nothing"));
    ASSERT_FALSE(log.lines.empty());
    EXPECT_NE(log.lines.back().second.find("Unknown AssetBundle name. nothing"), std::string::npos);

    // Blocking concerns new files only. A bundle that is already open still loads, while "f" is
    // refused with an error.
    loader.SetBlockFileOpening(true);
    EXPECT_TRUE(loader.Load("b"));   // open already
    EXPECT_FALSE(loader.Load("f"));  // would need a file
    EXPECT_NE(log.lines.back().second.find("AssetBundle load request is blocked."), std::string::npos);
}

TEST_F(LoaderTest, ALongDependencyChainIsWalkedWithoutRunningOutOfStack) {
    constexpr int links = 50000;
    auto manifest = std::make_shared<Platform::AssetBundleManifest>();
    // Each bundle depends on the next and the last on the first: n0, n1, up to n49999 and back to
    // n0. A recursive walk would need one stack frame per link. The manifest exists only in
    // memory, so no file is opened.
    for (int i = 0; i < links; ++i)
        manifest->Add({"n" + std::to_string(i), {}, 0, {"n" + std::to_string((i + 1) % links)}});
    AssetBundleLoader loader(m_folder, manifest, nullptr);
    loader.SafeUnload({"n0"});  // walks the whole closure of n0
    EXPECT_TRUE(loader.OpenBundleNames().empty());
}

TEST_F(LoaderTest, SafeUnloadKeepsTheClosureOfEveryNamedBundle) {
    AssetBundleLoader loader(m_folder, Manifest(), nullptr);
    for (const char* n : {"a", "d", "f"}) ASSERT_TRUE(loader.Load(n));
    // What stays is the closure of "a" (a, b, c) and of "d" (d, e). "f" closes, and the unknown
    // name is passed over.
    loader.SafeUnload({"a", "d", "unknown"});
    EXPECT_EQ(Sorted(loader.OpenBundleNames()), (Names{"a", "b", "c", "d", "e"}));
    // Dependencies are followed in one direction only: "d" closes although it needs "e", since "e"
    // does not need "d".
    loader.SafeUnload({"e"});
    EXPECT_EQ(loader.OpenBundleNames(), Names{"e"});
}

TEST_F(LoaderTest, AsyncLoadsAreSharedAndAFailureStandsUntilUnload) {
    AssetBundleLoader loader(m_folder, Manifest(), nullptr);
    auto first = loader.LoadAsync("a");
    // The second call joins the load already running, so both handles later give the same bundle.
    auto second = loader.LoadAsync("a");
    EXPECT_FALSE(first.IsCompleted());
    BundlePtr delivered;
    first.OnCompleted(Platform::Delegate<void(BundlePtr)>::Lambda([&](BundlePtr b) { delivered = b; }));
    ASSERT_TRUE(StepUntil([&] { return second.IsCompleted(); }, 10));
    EXPECT_TRUE(delivered);
    EXPECT_EQ(second.Result(), delivered);
    EXPECT_EQ(Sorted(loader.OpenBundleNames()), (Names{"a", "b", "c"}));
    EXPECT_TRUE(loader.LoadAsync("b").IsCompleted());  // open with everything it needs

    // A bundle whose pending open is still running is finished first, then judged.
    auto pending = loader.LoadAsync("f");
    EXPECT_FALSE(pending.IsCompleted());
    // "f" is not in the closure of "a". Its open is completed inside this call, so the waiting
    // handle gets its answer before the bundle is closed.
    loader.SafeUnload({"a"});
    EXPECT_TRUE(pending.IsCompleted());
    EXPECT_FALSE(loader.IsOpen("f"));

    // The file removed belongs to a dependency, not to "d" itself, and that is enough for the load
    // of "d" to fail.
    fs::remove(m_folder + "e");
    auto failed = loader.LoadAsync("d");
    ASSERT_TRUE(StepUntil([&] { return failed.IsCompleted(); }, 10));
    EXPECT_FALSE(failed.Result());
    WriteFolder(m_folder, Folder());  // the file is back, but the failed load stands
    EXPECT_FALSE(loader.Load("d"));
    // Unloading forgets the remembered failure, so the next load tries the files again.
    loader.Unload("d");
    EXPECT_TRUE(loader.Load("d"));
}

TEST_F(LoaderTest, VariantsRemapOnlyToAvailableOnesAndCloseWhatChanged) {
    AssetLoader loader(m_folder, Manifest(), Names{"en", "ja"});
    EXPECT_EQ(loader.RemapVariantName("lang"), "lang.en");  // the first listed, until one is chosen
    EXPECT_EQ(loader.RemapVariantName("a"), "a");
    // Asks for the bundle by its name without a variant, so the text shows which variant's file
    // was really opened. A missing asset gives "(none)".
    auto text = [&](const char* bundle) {
        auto t = std::dynamic_pointer_cast<Platform::TextAsset>(
            loader.LoadAsset(bundle, "t", AssetTypeOf<Platform::TextAsset>()));
        return t ? t->Text() : std::string("(none)");
    };
    EXPECT_EQ(text("lang"), "english");
    // Opened beforehand, so that the change of variant below has bundles to keep and bundles to
    // close.
    ASSERT_TRUE(loader.Loader().Load("ui/menu"));
    ASSERT_TRUE(loader.Loader().Load("a"));

    // No bundle has this variant, so the call reports false and neither mapping nor open bundles
    // change.
    EXPECT_FALSE(loader.SetVariants({"fr"}));
    EXPECT_EQ(loader.RemapVariantName("lang"), "lang.en");
    EXPECT_TRUE(loader.Loader().IsOpen("lang"));

    EXPECT_TRUE(loader.SetVariants({"ja"}));
    EXPECT_FALSE(loader.Loader().IsOpen("lang"));    // its file changed
    EXPECT_TRUE(loader.Loader().IsOpen("ui/menu"));  // no Japanese file: stays on the first
    EXPECT_TRUE(loader.Loader().IsOpen("a"));
    EXPECT_EQ(text("lang"), "japanese");
    EXPECT_EQ(loader.GetAllAssetNames("lang"), Names{"t"});
}

class SystemTest : public LoaderTest {
protected:
    // The base SetUp sets the application version first, and the version saved at the end counts
    // only for that application version. The shipped bundle carries a different text from the
    // downloaded one, so reading it tells which folder is in use.
    void SetUp() override {
        LoaderTest::SetUp();
        // The device holds a downloaded version with two variants; the shipped folder has one bundle.
        WriteFolder(m_dir / "AssetBundles", Folder());
        WriteFolder(m_dir / "content" / "StreamingAssets" / "AssetBundles",
                    {Bundle("lang.en", R, {{"t.txt", "shipped english"}})});
        AssetBundleConfig::SaveVersion("v3", {"en", "ja"});
    }
    // Gives the result reported by the system, or an empty value if no answer came within the
    // limit.
    static std::optional<bool> Initialize(std::optional<std::string> variant) {
        std::optional<bool> done;
        AssetBundleSystem::I()->Initialize(std::move(variant), [&](bool ok) { done = ok; });
        StepUntil([&] { return done.has_value(); }, 10);
        return done;
    }
    static std::string Text() {
        auto t = AssetBundleSystem::I()->Load<Platform::TextAsset>("lang", "t");
        return t ? t->Text() : "(none)";
    }
};

TEST_F(SystemTest, FolderFollowsTheSavedVersionAndVariant) {
    EXPECT_EQ(Text(), "shipped english");  // the shipped folder is in use from creation
    EXPECT_EQ(Initialize("en"), true);
    EXPECT_EQ(AssetBundleSystem::I()->LoadedAssetVersion(), "v3");
    EXPECT_EQ(Text(), "english");
    // The saved variants are "en" and "ja". Asking for another one makes the downloaded folder
    // unusable for this start, so the loaded version becomes empty as well.
    EXPECT_EQ(Initialize("fr"), true);  // not downloaded: the shipped folder
    EXPECT_FALSE(AssetBundleSystem::I()->LoadedAssetVersion());
    EXPECT_EQ(Text(), "shipped english");
}

TEST_F(SystemTest, LocaleVariantOutsideTheAvailableOnesIsKeptForTheNextDownloadOnly) {
    ASSERT_EQ(Initialize("en"), true);
    // Not downloaded: the next download asks for it; the files in use stay.
    AssetBundleSystem::I()->SetLocaleVariant("fr");
    // The requested variant and the files in use can differ: "fr" is remembered, while the text
    // still comes from the English bundle.
    EXPECT_EQ(AssetBundleSystem::I()->LoadedVariant(), "fr");
    EXPECT_EQ(Text(), "english");
    AssetBundleSystem::I()->SetLocaleVariant("ja");
    EXPECT_EQ(AssetBundleSystem::I()->LoadedVariant(), "ja");
    EXPECT_EQ(Text(), "japanese");
}

TEST_F(SystemTest, UnusedBundlesCloseExceptMarkedOnesAndTheirDependencies) {
    ASSERT_EQ(Initialize("en"), true);
    auto* system = AssetBundleSystem::I();
    // Opens all six bundles a to f, three by name and the others as dependencies.
    for (const char* n : {"a", "d", "f"}) system->Load<Platform::TextAsset>(n, n);
    // Forgets the uses recorded so far. Loading "d" again marks it, so the next call keeps "d" and
    // its dependency "e" and closes the rest.
    system->ResetAssetBundleReferences();
    EXPECT_TRUE(system->Load<Platform::TextAsset>("d", "d"));
    system->UnloadUnusedAssetBundles();
    auto* loader = static_cast<AssetLoader*>(system->CurrentLoader());
    EXPECT_EQ(Sorted(loader->Loader().OpenBundleNames()), (Names{"d", "e"}));
    // The list holds the whole closure without "a" itself, and is available although "a" has just
    // been closed.
    EXPECT_EQ(system->GetDependencies("a"), (Names{"b", "c"}));

    // An asset missing from an existing bundle calls back with none, once.
    int calls = 0;
    // Starts with an object in it, so that the empty pointer at the end can only come from the
    // callback.
    std::shared_ptr<Platform::Object> got = std::make_shared<Platform::TextAsset>();
    auto routine = system->LoadAssetAsync("f", "missing", AssetTypeOf<Platform::TextAsset>(), [&](auto asset) {
        got = asset;
        ++calls;
    });
    ASSERT_TRUE(routine);
    auto handle = Platform::Routines::Start(nullptr, std::move(*routine));
    // Waits for the routine to end instead of for the first callback, so a second call would be
    // counted too.
    ASSERT_TRUE(StepUntil([&] { return !handle.IsRunning(); }, 10));
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(got);
}

}  // namespace

namespace {

TEST_F(SystemTest, ClearingTheCachesFallsBackToTheShippedFolder) {
    ASSERT_EQ(Initialize("en"), true);
    EXPECT_EQ(Text(), "english");
    bool cleared = false;
    // Clearing removes the downloaded files and the saved version, and the system is already back
    // on the shipped folder when the text is read below.
    AssetBundleSystem::I()->ClearAssetBundleCaches([&] { cleared = true; });
    ASSERT_TRUE(StepUntil([&] { return cleared; }, 10));
    EXPECT_FALSE(fs::exists(m_dir / "AssetBundles" / "lang.en"));
    EXPECT_FALSE(AssetBundleConfig::SavedAssetVersion());
    EXPECT_FALSE(AssetBundleSystem::I()->LoadedAssetVersion());
    EXPECT_EQ(Text(), "shipped english");
}

TEST_F(SystemTest, FailedDownloadReportsOnlyAfterTheShippedFolderIsBack) {
    ASSERT_EQ(Initialize("en"), true);
    WriteFolder(m_dir / "server", {Bundle("lang.en", AssetBundlePackageType::Initial, {{"t.txt", "new english"}})});
    TestSupport::LoopbackHttpServer http;
    ServeFolder(http, m_dir / "server", "/v4/StandaloneLinux/");
    // The catalogue and manifest are served as usual, so the run starts normally and fails on this
    // one bundle.
    http.Set("/v4/StandaloneLinux/lang.en", {503, "busy", false});
    auto* system = AssetBundleSystem::I();

    std::optional<bool> fetched;
    Platform::Routines::Start(nullptr, system->DownloadCatalogs({http.Base(), "v4", AssetBundleLoadType::Network},
                                                                [&](bool ok) { fetched = ok; }));
    ASSERT_TRUE(StepUntil([&] { return fetched.has_value(); }));
    ASSERT_EQ(fetched, true);
    ASSERT_TRUE(system->PrepareDownload(AssetBundlePackageType::Initial));
    std::optional<bool> done;
    std::string textWhenDone;
    system->Download(
        [&](bool ok) {
            done = ok;
            // Read inside the callback: a caller that loads an asset as soon as it hears of the
            // failure must already get it from the shipped folder.
            textWhenDone = Text();
        },
        [](const IDownloadProgress&) {});
    // While the download runs, the loader in use may not open further files.
    EXPECT_TRUE(system->CurrentLoader()->BlockFileOpening());
    ASSERT_TRUE(StepUntil([&] { return done.has_value(); }));
    EXPECT_EQ(done, false);
    EXPECT_EQ(textWhenDone, "shipped english");
    EXPECT_FALSE(system->LoadedAssetVersion());
}

TEST(DownloadProgressTest, ProgressIsTheFinishedAndInFlightShareOfTheTotal) {
    // With a total of zero the share is reported as 0 instead of being divided by zero.
    DownloadProgress none(1, 0);
    EXPECT_FLOAT_EQ(none.Progress(), 0.0f);
    DownloadProgress p(3, 100);
    p.OnFinish(50);
    // 50 finished and 10 in flight out of 100 give 0.6 and a size of 60. The amount counts
    // finished files only, so it is 1.
    p.ProgressAssetSize = 10;
    EXPECT_FLOAT_EQ(p.Progress(), 0.6f);
    EXPECT_FLOAT_EQ(p.DownloadedAssetSize(), 60.0f);
    EXPECT_EQ(p.DownloadedAssetAmount(), 1);
    // 50 and 500 out of 100 would be 5.5; the share is capped at 1.
    p.ProgressAssetSize = 500;
    EXPECT_FLOAT_EQ(p.Progress(), 1.0f);
}

}  // namespace
