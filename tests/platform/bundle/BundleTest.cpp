/*
 * Checks asset bundles from hashing and packing to opening, downloading and dependency lists.
 * BundleArchive packs paths with their contents into one string or file, AssetBundle opens such a
 * file, and BundleCache fetches the same bytes from a loopback server. Asynchronous opens and
 * downloads advance through Engine::Step, so a test steps frames before it reads a result, or asks
 * the open for its bundle, which finishes it on the spot. The manifest tests work in memory.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <thread>

#include "platform/bundle/AssetBundle.h"
#include "platform/bundle/BundleArchive.h"
#include "platform/bundle/BundleCache.h"
#include "platform/bundle/BundleManifest.h"
#include "platform/core/Engine.h"
#include "platform/resources/Resources.h"
#include "support/DataFolderTest.h"
#include "support/LoopbackHttpServer.h"

namespace fs = std::filesystem;
using namespace Platform;

namespace {

class BundleTest : public TestSupport::DataFolderTest {
protected:
    BundleTest() : DataFolderTest("bundle") {}
};

TEST_F(BundleTest, HashPrintsAndParsesAsThirtyTwoHexDigits) {
    Hash128 h = Hash128::Compute("content");
    EXPECT_EQ(h.ToString().size(), 32u);
    EXPECT_EQ(Hash128::Parse(h.ToString()), h);
    EXPECT_NE(Hash128::Compute("content2"), h);
    // A malformed hash reads as far as it is hexadecimal.
    EXPECT_EQ(Hash128::Parse("ff!").ToString(), "ff000000000000000000000000000000");
    EXPECT_EQ(Hash128::AllOnes().ToString(), std::string(32, 'f'));
    // 0xCBF43926 is the standard check value of the common CRC-32 for this input, so a changed
    // polynomial or bit order would show here.
    EXPECT_EQ(Crc32("123456789"), 0xCBF43926u);
}

TEST_F(BundleTest, ArchiveRoundTripsAndRefusesDamagedFiles) {
    // The edge cases are a path with a folder and a file without content; both must come back as
    // they went in.
    BundleArchive::Files files{{"a.txt", "alpha"}, {"sub/b.json", "{}"}, {"empty.bytes", ""}};
    std::string packed = BundleArchive::Pack(files);
    auto back = BundleArchive::Unpack(packed);
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, files);

    // Pack is handed the escaping path as it stands; the refusal under test belongs to Unpack.
    std::string unsafe = BundleArchive::Pack({{"../x.txt", "bad"}});
    // NOTABUND has eight characters and replaces the first eight bytes, so the rest keeps its
    // offsets and just the magic differs. The cut in the data drops the final two bytes.
    struct Case {
        const char* what;
        std::string bytes;
    } cases[] = {{"empty", ""},
                 {"other magic", "NOTABUND" + packed.substr(8)},
                 {"cut in a length", packed.substr(0, 14)},
                 {"cut in the data", packed.substr(0, packed.size() - 2)},
                 {"path leaving the bundle", unsafe}};
    for (const auto& c : cases) {
        // Fresh for each case, so a message left by the case before cannot satisfy the check.
        std::string error;
        EXPECT_FALSE(BundleArchive::Unpack(c.bytes, &error)) << c.what;
        EXPECT_NE(error, "") << c.what;
    }
}

TEST_F(BundleTest, AssetsLoadFromAnOpenedBundleAsFromTheContentFolder) {
    const std::string path = (m_dir / "ui").string();
    ASSERT_TRUE(BundleArchive::Write(
        path,
        {{"title/Intro.txt", "intro text"}, {"title/Outro.txt", "outro text"}, {"other/Intro.txt", "same name"}}));
    auto bundle = AssetBundle::LoadFromFile(path);
    ASSERT_TRUE(bundle);
    EXPECT_EQ(AssetBundle::OpenCount(), 1);
    // The path inside the bundle is given without its extension.
    auto byPath = bundle->LoadAsset<TextAsset>("title/Intro");
    ASSERT_TRUE(byPath);
    EXPECT_EQ(byPath->Text(), "intro text");
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("Outro")->Text(), "outro text");  // a unique file name
    EXPECT_FALSE(bundle->LoadAsset<TextAsset>("Intro"));                     // two of that name
    // The content folder's cache does not see the bundle's assets.
    EXPECT_FALSE(Resources::IsCached("title/Intro"));

    // The local pointer keeps the bundle object alive after Unload, but it counts as closed and
    // hands out no further assets.
    bundle->Unload(false);
    EXPECT_EQ(AssetBundle::OpenCount(), 0);
    EXPECT_FALSE(bundle->LoadAsset<TextAsset>("title/Intro"));
    EXPECT_EQ(byPath->Text(), "intro text");  // loaded assets stay usable

    EXPECT_FALSE(AssetBundle::LoadFromFile((m_dir / "missing").string()));
}

TEST_F(BundleTest, AsyncOpenCompletesLaterOrAtOnceWhenWaitedFor) {
    const std::string path = (m_dir / "b").string();
    ASSERT_TRUE(BundleArchive::Write(path, {{"x.txt", "x"}}));
    auto later = AssetBundle::LoadFromFileAsync(path);
    EXPECT_FALSE(later->IsDone());
    Engine::Step(1.0f / 60.0f);
    EXPECT_TRUE(later->IsDone());
    EXPECT_TRUE(later->assetBundle());

    auto forced = AssetBundle::LoadFromFileAsync(path);
    bool handled = false;
    forced->OnCompleted([&](AsyncOperation&) { handled = true; });
    // No frame is stepped here: asking for the bundle finishes the open.
    EXPECT_TRUE(forced->assetBundle());
    EXPECT_TRUE(handled);  // the handlers ran before the bundle was handed out
}

TEST_F(BundleTest, DownloadsLandInTheCacheOnlyWithAMatchingCrc) {
    TestSupport::LoopbackHttpServer server;
    const std::string body = BundleArchive::Pack({{"x.txt", "x"}});
    server.Serve("/good", body);
    const Hash128 hash = Hash128::Compute(body);

    // The same bytes are fetched under three names, so each download has its own place in the
    // cache. The second CRC is off by one and must fail; the third is 0, which skips the check.
    auto good = BundleCache::Download(server.Base() + "good", "group/good", hash, Crc32(body));
    auto wrong = BundleCache::Download(server.Base() + "good", "group/wrong", hash, Crc32(body) + 1);
    auto unchecked = BundleCache::Download(server.Base() + "good", "unchecked", hash, 0);
    // The server answers in real time, not engine time, so the loop both steps frames and sleeps.
    // It gives up after 1500 rounds of at least 2 ms, about 3 s, so a stuck download fails the
    // checks below instead of hanging the run.
    for (int i = 0; i < 1500 && !(good->IsDone() && wrong->IsDone() && unchecked->IsDone()); ++i) {
        Engine::Step(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(good->Error(), "");
    EXPECT_TRUE(fs::exists(BundleCache::CachedFile("group/good", hash)));
    EXPECT_EQ(unchecked->Error(), "");
    EXPECT_NE(wrong->Error().find("CRC Mismatch"), std::string::npos);
    // The wrong file is gone, not kept under another name.
    EXPECT_FALSE(fs::exists(fs::path(BundleCache::CachedFile("group/wrong", hash)).parent_path() / "__data"));
    // No partly written download stays behind either.
    EXPECT_FALSE(fs::exists(BundleCache::CachedFile("group/wrong", hash) + ".part"));

    BundleCache::ClearCachedVersion("group/good", hash);
    EXPECT_FALSE(fs::exists(BundleCache::CachedFile("group/good", hash)));
}

TEST_F(BundleTest, ManifestListsVariantsAndClosesDependencyCycles) {
    AssetBundleManifest m;
    // a needs b, b needs c, and c points back to both. The walk from a must end despite the loop
    // and must not list a itself.
    ASSERT_TRUE(m.ReadJson(R"({"Bundles":[
        {"Name":"a","Hash":"01","Crc":5,"Dependencies":["b"]},
        {"Name":"b","Dependencies":["c"]},
        {"Name":"c","Dependencies":["b","a"]},
        {"Name":"ui/title.en"}, {"Name":".hidden"}]})"));
    EXPECT_EQ(m.GetAllDependencies("a"), (std::vector<std::string>{"b", "c"}));
    // A variant is what follows the dot; .hidden has no name before its dot and does not count.
    EXPECT_EQ(m.GetAllAssetBundlesWithVariant(), (std::vector<std::string>{"ui/title.en"}));
    EXPECT_EQ(m.GetAssetBundleHash("a").ToString().substr(0, 2), "01");
    AssetBundleManifest back;
    ASSERT_TRUE(back.ReadJson(m.ToJson()));
    EXPECT_EQ(back.GetAllAssetBundles(), m.GetAllAssetBundles());
    EXPECT_FALSE(back.ReadJson("{\"Bundles\": 3}"));
    EXPECT_EQ(back.GetAllAssetBundles(), m.GetAllAssetBundles());  // a bad text keeps the manifest
}

TEST_F(BundleTest, ALongDependencyChainIsWalkedWithoutRunningOutOfStack) {
    // n0 -> n1 -> ... -> n49999 -> n0.
    constexpr int links = 50000;
    AssetBundleManifest m;
    // The modulo links n49999 back to n0, so the chain is also a cycle. The start is left out of
    // the result, hence 49999 names. A walk calling itself for each link would nest that deep.
    for (int i = 0; i < links; ++i) m.Add({"n" + std::to_string(i), {}, 0, {"n" + std::to_string((i + 1) % links)}});
    const std::vector<std::string> all = m.GetAllDependencies("n0");
    ASSERT_EQ(all.size(), size_t(links - 1));
    EXPECT_EQ(all.front(), "n1");
    EXPECT_EQ(all.back(), "n49999");
}

}  // namespace
