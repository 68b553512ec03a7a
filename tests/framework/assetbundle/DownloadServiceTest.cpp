/*
 * Runs the bundle download service against a loopback HTTP server and checks the files, the local
 * catalogue and the saved version it leaves behind. A test writes bundles into a server folder,
 * serves them, fetches the catalogue, prepares a stage and then starts the download. That order
 * matters, since preparing needs a fetched catalogue and fills the request list that the download
 * works through. The service is one shared instance, and its asynchronous work is driven to an end
 * by StepUntil. The failure tests check that a broken reply leaves the bundles already held in
 * place.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>

#include "BundleTestSupport.h"
#include "framework/assetbundle/AssetBundleConfig.h"
#include "framework/assetbundle/AssetBundleDownloadService.h"
#include "framework/assetbundle/AssetLoader.h"
#include "platform/device/Application.h"
#include "platform/resources/Resources.h"
#include "platform/routines/Routine.h"
#include "support/DataFolderTest.h"

namespace fs = std::filesystem;
using namespace Orvane::AssetBundle;
using namespace BundleTest;
using Model = AssetBundleDownloadService::RequestCatalogModel;

namespace {

// Version and platform name as they appear in the request path. It has to agree with the "v1"
// passed to Fetch and the platform set in SetUp. The manifest file carries the platform name too,
// so its address is this prefix plus "StandaloneLinux".
const std::string PREFIX = "/v1/StandaloneLinux/";

class DownloadServiceTest : public TestSupport::DataFolderTest {
protected:
    DownloadServiceTest() : DataFolderTest("download") {}

    // The platform decides addresses and the manifest name, and the saved version is tied to the
    // application version, so both are set before a test touches the service.
    void SetUp() override {
        DataFolderTest::SetUp();
        Platform::Application::SetPlatform(Platform::RuntimePlatform::LinuxPlayer);
        Platform::Application::SetVersion("1.0");
        Platform::Resources::SetContentRoot((m_dir / "content").string());
        m_shipped = m_dir / "content" / "StreamingAssets" / "AssetBundles";
        m_local = m_dir / "AssetBundles";
    }

    // Runs a catalogue fetch to its end and gives its result.
    std::optional<bool> Fetch(const Model& model) {
        // Empty means no answer yet. If the stepping gives up, the empty value equals neither true
        // nor false, so the caller's comparison fails either way.
        std::optional<bool> result;
        Platform::Routines::Start(nullptr, Service()->DownloadCatalogs(model, [&](bool ok) { result = ok; }));
        StepUntil([&] { return result.has_value(); });
        return result;
    }
    // Runs a download to its end; the number of completion calls goes to `calls`.
    std::optional<bool> Download(int* calls = nullptr) {
        std::optional<bool> result;
        // Counted apart from the result, because a second call with the same value would otherwise
        // go unnoticed.
        int n = 0;
        Service()->StartDownload(
            [&](bool ok) {
                result = ok;
                ++n;
            },
            [](const IDownloadProgress&) {});
        StepUntil([&] { return result.has_value(); });
        // The condition is never true, so stepping goes on to its limit and a late second
        // completion would still be counted.
        StepUntil([] { return false; }, 5);  // nothing more arrives
        if (calls) *calls = n;
        return result;
    }
    // Sets the timeout to 5 seconds on every call. A test that needs another value must set it
    // last and then use I() directly, or the next call here overwrites it.
    static AssetBundleDownloadService* Service() {
        auto* s = AssetBundleDownloadService::I();
        s->SetRequestTimeout(5.0);
        return s;
    }
    // Sorted so that the order of the requests does not matter. Upper case sorts before lower
    // case, which is why the manifest name stands first in the expected lists.
    static std::vector<std::string> Names(const std::vector<AssetBundleDownloadService::RequestSet>& r) {
        std::vector<std::string> out;
        for (const auto& x : r) out.push_back(x.AssetBundleName);
        std::sort(out.begin(), out.end());
        return out;
    }

    // The folder of bundles shipped with the application, under the content root, and the folder
    // that downloads are moved into, under the data path.
    fs::path m_shipped, m_local;
};

TEST_F(DownloadServiceTest, ThreeStagesWithVariantShippedCopyAndStaleLocalEntries) {
    // The same source is written to the server and to the shipped folder, which gives both copies
    // an equal CRC.
    const auto common = Bundle("common", AssetBundlePackageType::Initial, {{"c.txt", "common"}});
    const std::vector<Source> server = {
        common,
        Bundle("ui/title.en", AssetBundlePackageType::FirstDownload, {{"t.txt", "english title"}}, {"common"}),
        Bundle("ui/title.ja", AssetBundlePackageType::FirstDownload, {{"t.txt", "japanese title"}}, {"common"}),
        Bundle("extra", AssetBundlePackageType::Remain, {{"e.txt", std::string(3000, 'e')}}),
    };
    WriteFolder(m_dir / "server", server);
    WriteFolder(m_shipped, {common});
    // The device holds an old bundle the server dropped, and an outdated copy of "extra".
    WriteFolder(m_local, {Bundle("old", AssetBundlePackageType::Initial, {{"o.txt", "old"}}),
                          Bundle("extra", AssetBundlePackageType::Remain, {{"e.txt", "stale"}})});
    TestSupport::LoopbackHttpServer http;
    ServeFolder(http, m_dir / "server", PREFIX);

    // Read before any fetch, so it counts just what the device holds: "old" and "extra".
    ASSERT_EQ(Service()->LocalCatalogs().Count(), 2);
    // The shipped catalogue is fetched first, because preparing compares the server's entries with
    // it. It needs neither base address nor version.
    EXPECT_EQ(Fetch(Model("", "", AssetBundleLoadType::Streaming)), true);
    EXPECT_EQ(Fetch(Model(http.Base(), "v1", AssetBundleLoadType::Network)), true);
    // Fetching the server's catalogue already removes bundles it no longer lists, both the file
    // and the local entry.
    EXPECT_FALSE(fs::exists(m_local / "old"));
    EXPECT_FALSE(Service()->LocalCatalogs().Contains("old"));
    EXPECT_FALSE(AssetBundleConfig::SavedAssetVersion());  // cleared until a run completes

    // Stage one: the shipped copy of equal CRC is taken from the shipped folder.
    ASSERT_TRUE(Service()->PrepareDownload(AssetBundlePackageType::Initial, {"en"}));
    EXPECT_EQ(Names(Service()->Requests()), (std::vector<std::string>{"StandaloneLinux", "common"}));
    EXPECT_EQ(Download(), true);
    // No request for "common" reached the server, yet the file is in the local folder below, so it
    // came from the shipped copy. The manifest was still fetched over the network.
    EXPECT_EQ(http.Count(PREFIX + "common"), 0);
    EXPECT_EQ(http.Count(PREFIX + "StandaloneLinux"), 1);
    EXPECT_TRUE(fs::exists(m_local / "common"));
    EXPECT_EQ(AssetBundleConfig::SavedAssetVersion(), "v1");

    // Stage two: only the asked variant; what the device holds is skipped.
    ASSERT_TRUE(Service()->PrepareDownload(AssetBundlePackageType::FirstDownload, {"en"}));
    // "common" belongs to the earlier stage and is covered by this one, but its local CRC now
    // matches, so it is not requested again.
    EXPECT_EQ(Names(Service()->Requests()), (std::vector<std::string>{"StandaloneLinux", "ui/title.en"}));
    EXPECT_EQ(Download(), true);
    EXPECT_EQ(http.Count(PREFIX + "ui/title.ja"), 0);

    // Stage three: the outdated copy is replaced.
    ASSERT_TRUE(Service()->PrepareDownload(AssetBundlePackageType::Remain, {"en"}));
    EXPECT_EQ(Names(Service()->Requests()), (std::vector<std::string>{"StandaloneLinux", "extra"}));
    // The payload alone is 3000 bytes, and the archive around it adds some more.
    EXPECT_GT(Service()->FetchDownloadSize(), 3000.0f);
    EXPECT_EQ(Download(), true);
    EXPECT_EQ(Platform::BundleArchive::Read((m_local / "extra").string())->at("e.txt"), std::string(3000, 'e'));

    // The local catalogue on disk now matches the server for everything fetched.
    AssetBundleCatalogs onDisk;
    // Loaded from the file rather than asked of the service, so an entry that was updated only in
    // memory would show up here.
    ASSERT_TRUE(onDisk.Load(*Platform::Files::ReadRegular((m_local / "catalog.txt").string())));
    AssetBundleCatalogs fromServer;
    fromServer.Load(*Platform::Files::ReadRegular((m_dir / "server" / "catalog.txt").string()));
    for (const char* name : {"common", "ui/title.en", "extra"})
        EXPECT_EQ(onDisk.GetCatalog(name)->Crc, fromServer.GetCatalog(name)->Crc) << name;
    EXPECT_FALSE(onDisk.Contains("ui/title.ja"));

    // Nothing left to fetch still fetches the manifest.
    ASSERT_TRUE(Service()->PrepareDownload(AssetBundlePackageType::Remain, {"en"}));
    EXPECT_EQ(Names(Service()->Requests()), std::vector<std::string>{"StandaloneLinux"});
    // The manifest is requested but adds nothing to the size, so a size of zero does not mean an
    // empty request list.
    EXPECT_FLOAT_EQ(Service()->FetchDownloadSize(), 0.0f);
}

TEST_F(DownloadServiceTest, FailedOrWrongFileEndsTheRunAndKeepsOnlyFinishedFiles) {
    const std::vector<Source> server = {
        Bundle("small", AssetBundlePackageType::Initial, {{"s.txt", "s"}}),
        Bundle("wrong", AssetBundlePackageType::Initial, {{"w.txt", std::string(500, 'w')}}),
        Bundle("failing", AssetBundlePackageType::Initial, {{"f.txt", std::string(900, 'f')}}),
    };
    WriteFolder(m_dir / "server", server);
    struct Case {
        const char* what;
        std::string bundle;
        TestSupport::LoopbackHttpServer::Reply reply;
    } cases[] = {{"server failure", "failing", {500, "broken", false}},
                 {"bytes that do not match the CRC", "wrong", {200, "tampered bytes", false}}};
    for (const auto& c : cases) {
        // Each case starts without local files, cached files or platform state from the case
        // before. Reset also drops the data path and platform, so they are set again before the
        // service is used.
        fs::remove_all(m_local);
        fs::remove_all(m_dir / "BundleCache");
        Platform::Reset();
        Platform::Application::SetPersistentDataPath(m_dir.string());
        Platform::Application::SetPlatform(Platform::RuntimePlatform::LinuxPlayer);
        TestSupport::LoopbackHttpServer http;
        ServeFolder(http, m_dir / "server", PREFIX);
        // Set after the folder is served, so that this reply takes the place of the real file.
        http.Set(PREFIX + c.bundle, c.reply);
        // Only the damaged bundle stays unfinished: the others are fetched first.
        ASSERT_EQ(Fetch(Model(http.Base(), "v1", AssetBundleLoadType::Network)), true) << c.what;
        ASSERT_TRUE(Service()->PrepareDownload(AssetBundlePackageType::Initial, {}));
        int calls = 0;
        EXPECT_EQ(Download(&calls), false) << c.what;
        // The failure is reported once for the whole run, not once per file.
        EXPECT_EQ(calls, 1) << c.what;
        EXPECT_FALSE(fs::exists(m_local / c.bundle)) << c.what;
        EXPECT_FALSE(Service()->LocalCatalogs().Contains(c.bundle)) << c.what;
        EXPECT_FALSE(AssetBundleConfig::SavedAssetVersion()) << c.what;
        EXPECT_FALSE(Service()->IsDownloading()) << c.what;
        // A failed run also empties the request list, so a retry has to prepare again.
        EXPECT_TRUE(Service()->Requests().empty()) << c.what;
        // Nothing is left in the download cache either: not the damaged file, and not the
        // files that finished but were never moved in.
        const fs::path cached = fs::path(Platform::BundleCache::CachePath());
        // The cache folder need not exist, and iterating over a missing folder would throw. Empty
        // folders may remain in it; only regular files count as leftovers.
        if (fs::exists(cached)) {
            for (const auto& e : fs::recursive_directory_iterator(cached))
                EXPECT_FALSE(e.is_regular_file()) << c.what << ": " << e.path();
        }
    }
}

TEST_F(DownloadServiceTest, AManifestThatDoesNotOpenNeverReplacesTheHeldOne) {
    WriteFolder(m_dir / "server", {Bundle("good", AssetBundlePackageType::Initial, {{"g.txt", "g"}})});
    // The real manifest is read so that half of it can be served: it starts like a valid file and
    // then breaks off.
    const std::string manifest = *Platform::Files::ReadRegular((m_dir / "server" / "StandaloneLinux").string());
    // Both replies have status 200. The second is sent without a length, so counting bytes cannot
    // reveal that it is short, and the manifest has to be opened to find out.
    struct Case {
        const char* what;
        TestSupport::LoopbackHttpServer::Reply reply;
    } cases[] = {
        {"a captive portal's page", {200, "<html><body>Sign in to the network</body></html>", false}},
        {"a body cut short, without a length", {200, manifest.substr(0, manifest.size() / 2), false, 0, true}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(m_local);
        TestSupport::LoopbackHttpServer http;
        ServeFolder(http, m_dir / "server", PREFIX);
        // A complete run comes first, so that the local folder holds a manifest the bad reply
        // could overwrite.
        ASSERT_EQ(Fetch(Model(http.Base(), "v1", AssetBundleLoadType::Network)), true);
        ASSERT_TRUE(Service()->PrepareDownload(AssetBundlePackageType::Initial, {}));
        ASSERT_EQ(Download(), true);
        ASSERT_TRUE(AssetLoader::LoadManifest(m_local.string() + "/"));

        // Only the manifest is replaced. The catalogue still loads and "good" is already held, so
        // the second run can fail on nothing but the manifest.
        http.Set(PREFIX + "StandaloneLinux", c.reply);
        ASSERT_EQ(Fetch(Model(http.Base(), "v1", AssetBundleLoadType::Network)), true);
        ASSERT_TRUE(Service()->PrepareDownload(AssetBundlePackageType::Initial, {}));
        EXPECT_EQ(Download(), false);
        EXPECT_TRUE(AssetLoader::LoadManifest(m_local.string() + "/"));  // the held one still opens
        // Fetching the catalogue cleared the saved version, and the failed run did not write it
        // again.
        EXPECT_FALSE(AssetBundleConfig::SavedAssetVersion());
    }
}

TEST_F(DownloadServiceTest, BundleNamesAreEncodedInTheirUrls) {
    const std::string odd = "odd name#1?%";
    WriteFolder(m_dir / "server", {Bundle(odd, AssetBundlePackageType::Initial, {{"o.txt", "o"}})});
    TestSupport::LoopbackHttpServer http;
    ServeFolder(http, m_dir / "server", PREFIX);
    // Space, number sign, question mark and percent sign become %20, %23, %3F and %25. Left as
    // they are, "#" and "?" would end the path part of the address.
    http.Serve(PREFIX + "odd%20name%231%3F%25", *Platform::Files::ReadRegular((m_dir / "server" / odd).string()));
    ASSERT_EQ(Fetch(Model(http.Base(), "v1", AssetBundleLoadType::Network)), true);
    ASSERT_TRUE(Service()->PrepareDownload(AssetBundlePackageType::Initial, {}));
    EXPECT_EQ(Download(), true);
    EXPECT_EQ(http.Count(PREFIX + "odd%20name%231%3F%25"), 1);
    // The encoding is for the address only: on disk the bundle keeps its plain name.
    EXPECT_TRUE(fs::exists(m_local / odd));
    // The slash stays, since it separates folders in the address as it does on disk.
    EXPECT_EQ(AssetBundleDownloadService::EncodeBundleName("ui/title.en"), "ui/title.en");
}

TEST_F(DownloadServiceTest, HostileOrBrokenCataloguesAreRefusedWhole) {
    WriteFolder(m_dir / "server", {Bundle("good", AssetBundlePackageType::Initial, {{"g.txt", "g"}})});
    TestSupport::LoopbackHttpServer http;
    ServeFolder(http, m_dir / "server", PREFIX);
    // A good catalogue is fetched first, so that there is something for the refused ones to leave
    // untouched.
    ASSERT_EQ(Fetch(Model(http.Base(), "v1", AssetBundleLoadType::Network)), true);

    const std::string h = std::string(32, '0');
    // Builds one complete record of type 0 with CRC 1 and size 1, so that the name is the only
    // thing that can be wrong with it.
    auto entry = [&](const std::string& name) { return name + "\n0\n" + h + "\n1\n1\n"; };
    // Names become paths under the local folder, so each must stay inside it and must not collide
    // with the catalogue file or with another bundle. "good" and "good/inner" cannot both exist,
    // as one path would be a file and a folder. Several cases put a valid record first: a refusal
    // must not let that record through.
    struct Case {
        const char* what;
        std::string catalogue;
    } cases[] = {
        {"parent folder", entry("good") + entry("../../escape")},
        {"absolute path", entry("/tmp/escape")},
        {"back slash", entry("a\\..\\b")},
        {"empty part", entry("a//b")},
        {"dot part", entry("./a")},
        {"the catalogue file itself", entry("catalog.txt")},
        {"control character", entry("a\tb")},
        {"a bundle that is another's folder", entry("good") + entry("good/inner")},
        {"number that does not parse", entry("good") + "x\n0\n" + h + "\nnot a crc\n1\n"},
    };
    for (const auto& c : cases) {
        http.Serve("/bad/StandaloneLinux/catalog.txt", c.catalogue);
        EXPECT_EQ(Fetch(Model(http.Base(), "bad", AssetBundleLoadType::Network)), false) << c.what;
        // The catalogue fetched before stays in use.
        ASSERT_TRUE(Service()->PrepareDownload(AssetBundlePackageType::Remain, {})) << c.what;
        // "good" is still listed with its stage, which shows that the request list was built from
        // the earlier catalogue.
        EXPECT_EQ(Names(Service()->Requests()), (std::vector<std::string>{"StandaloneLinux", "good"})) << c.what;
    }
    EXPECT_FALSE(fs::exists(m_dir / "escape"));
}

TEST_F(DownloadServiceTest, EmptyOrUnreachableServerKeepsTheLocalBundles) {
    WriteFolder(m_local, {Bundle("kept", AssetBundlePackageType::Initial, {{"k.txt", "k"}})});
    TestSupport::LoopbackHttpServer http;
    http.Serve("/empty/StandaloneLinux/catalog.txt", "");
    http.Set("/stall/StandaloneLinux/catalog.txt", {200, "", true});
    // Short, so that the stalled request below ends soon. From here on I() is used instead of
    // Service() or Fetch(), which would put the timeout back to 5 seconds.
    Service()->SetRequestTimeout(0.3);

    std::optional<bool> result;
    Platform::Routines::Start(
        nullptr, AssetBundleDownloadService::I()->DownloadCatalogs(
                     Model(http.Base(), "empty", AssetBundleLoadType::Network), [&](bool ok) { result = ok; }));
    ASSERT_TRUE(StepUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result, false);  // a server listing nothing is a failed fetch
    // No server catalogue was accepted, so there is nothing to prepare from.
    EXPECT_FALSE(AssetBundleDownloadService::I()->PrepareDownload(AssetBundlePackageType::Remain, {}));
    // Local bundles missing from the server's list are deleted, so accepting an empty list would
    // wipe the folder. Treating it as a failure prevents that.
    EXPECT_TRUE(fs::exists(m_local / "kept"));
    EXPECT_TRUE(AssetBundleDownloadService::I()->LocalCatalogs().Contains("kept"));

    // Emptied first, or the wait below would end at once on the earlier result.
    result.reset();
    Platform::Routines::Start(
        nullptr, AssetBundleDownloadService::I()->DownloadCatalogs(
                     Model(http.Base(), "stall", AssetBundleLoadType::Network), [&](bool ok) { result = ok; }));
    ASSERT_TRUE(StepUntil([&] { return result.has_value(); }));
    EXPECT_EQ(result, false);
    EXPECT_TRUE(fs::exists(m_local / "kept"));
}

TEST_F(DownloadServiceTest, PlatformWithoutANameNeverTreatsTheFolderAsAFile) {
    // The Editor has no platform name, so the part of the address between version and file is
    // empty, which gives "/v1//" below. A manifest path built from that empty name would point at
    // the local folder itself.
    Platform::Application::SetPlatform(Platform::RuntimePlatform::Editor);
    WriteFolder(m_local, {Bundle("kept", AssetBundlePackageType::Initial, {{"k.txt", "k"}})});
    WriteFolder(m_dir / "server", {Bundle("kept", AssetBundlePackageType::Initial, {{"k.txt", "k"}}),
                                   Bundle("more", AssetBundlePackageType::Initial, {{"m.txt", "m"}})});
    TestSupport::LoopbackHttpServer http;
    ServeFolder(http, m_dir / "server", "/v1//");
    ASSERT_EQ(Fetch(Model(http.Base(), "v1", AssetBundleLoadType::Network)), true);
    ASSERT_TRUE(Service()->PrepareDownload(AssetBundlePackageType::Initial, {}));
    // Without a platform name no manifest is requested. "kept" is skipped because the device holds
    // the same bundle.
    EXPECT_EQ(Names(Service()->Requests()), std::vector<std::string>{"more"});
    EXPECT_EQ(Download(), true);
    EXPECT_TRUE(fs::exists(m_local / "kept"));
    EXPECT_TRUE(fs::exists(m_local / "more"));
}

TEST_F(DownloadServiceTest, ParallelDownloadsFollowTheCoreCount) {
    // The result stays between 2 and 10: one core still gives 2, and 12 or 16 cores give 10.
    EXPECT_EQ(AssetBundleDownloadService::MaxDownloadRequestFor(1), 2);
    EXPECT_EQ(AssetBundleDownloadService::MaxDownloadRequestFor(2), 2);
    EXPECT_EQ(AssetBundleDownloadService::MaxDownloadRequestFor(12), 10);
    EXPECT_EQ(AssetBundleDownloadService::MaxDownloadRequestFor(16), 10);
    // An empty list completes at once and saves no version.
    std::optional<bool> done;
    // Nothing was prepared, so the callback runs inside this call; no stepping takes place before
    // the check.
    AssetBundleDownloadService::I()->StartDownload([&](bool ok) { done = ok; }, [](const IDownloadProgress&) {});
    EXPECT_EQ(done, true);
    EXPECT_FALSE(AssetBundleConfig::AnyAssetBundleDownloaded());
    // Repeated names are returned once, in the order of their first appearance.
    EXPECT_EQ(AssetBundleDownloadService::I()->GetLocalNotExistBundleNames({"a", "b", "a"}),
              (std::vector<std::string>{"a", "b"}));
}

}  // namespace
