/*
 * Checks the bundle catalogue text, the stored download setting, and the naming, dependency and
 * packaging rules, without a server or a bundle file. Catalogue tests feed literal texts to Load
 * and read the entries back. The setting tests go through static functions that keep their state
 * in the preferences, so the application version and the data path have to be set before the
 * setting is read. The packaging tests work on plain settings objects, which add their stages when
 * asked for them.
 */
#include <gtest/gtest.h>

#include "framework/assetbundle/AssetBundleCatalogs.h"
#include "framework/assetbundle/AssetBundleConfig.h"
#include "framework/assetbundle/AssetBundleDependencySettings.h"
#include "framework/assetbundle/AssetBundleSettings.h"
#include "platform/core/Reset.h"
#include "platform/device/Application.h"
#include "platform/device/Preferences.h"
#include "platform/log/Log.h"
#include "support/DataFolderTest.h"

using namespace Orvane::AssetBundle;

namespace {

// Fills the hash line of the catalogue records here, so entries differ only by name, type, CRC and
// size.
const std::string H = "0123456789abcdef0123456789abcdef";

class CatalogConfigTest : public TestSupport::DataFolderTest {
protected:
    CatalogConfigTest() : DataFolderTest("catalog") {}
};

TEST_F(CatalogConfigTest, CatalogueTextsOfEveryShape) {
    // A record is five lines: name, package type, hash, CRC, size. Eleven lines are therefore two
    // records and a lone name "c", which is dropped, and four lines give no entry yet still load.
    // In the duplicate case the records a, b, a leave the names a, b, while the CRC of a becomes
    // 9.
    struct Case {
        const char* what;
        std::string text;
        std::vector<std::string> names;
        // CRC of the first expected name, as text. It is not looked at when no names are expected.
        std::string firstCrc;
    } cases[] = {
        {"empty", "", {}, ""},
        {"four lines", "a\n0\n" + H + "\n1\n", {}, ""},
        {"eleven lines: the last is ignored", "a\n0\n" + H + "\n1\n2\nb\n1\n" + H + "\n3\n4\nc\n", {"a", "b"}, "1"},
        {"blank lines do not shift the fields", "\n\na\n0\n\n\n" + H + "\n7\n1.5\n\n", {"a"}, "7"},
        {"a duplicate keeps the first place, the later values",
         "a\n0\n" + H + "\n1\n2\nb\n0\n" + H + "\n2\n2\na\n1\n" + H + "\n9\n2\n",
         {"a", "b"},
         "9"},
        {"CRLF: the carriage return stays in the name, numbers still read",
         "a\r\n0\r\n" + H + "\r\n5\r\n2\r\n",
         {"a\r"},
         "5"},
    };
    for (const auto& c : cases) {
        AssetBundleCatalogs cat;
        ASSERT_TRUE(cat.Load(c.text)) << c.what;
        EXPECT_EQ(cat.GetAllAssetBundleNames(), c.names) << c.what;
        if (!c.names.empty()) {
            EXPECT_EQ(std::to_string(cat.GetCatalog(c.names[0])->Crc), c.firstCrc) << c.what;
        }
    }
    AssetBundleCatalogs dup;
    dup.Load("a\n0\n" + H + "\n1\n2\nb\n0\n" + H + "\n2\n2\na\n1\n" + H + "\n9\n2\n");
    // The second record of a has type 1 where the first had 0, so the later type wins as well as
    // the later CRC.
    EXPECT_EQ(dup.GetCatalog("a")->PackageType, AssetBundlePackageType::FirstDownload);
}

TEST_F(CatalogConfigTest, BadNumberLineLeavesTheCatalogueAsItWas) {
    AssetBundleCatalogs cat;
    ASSERT_TRUE(cat.Load("keep\n0\n" + H + "\n1\n2\n"));
    // Prefix text, a sign, 2^32 (one past the largest 32-bit value) and trailing text are each
    // refused. The bad CRC sits in the second record, so the first one has already been read
    // correctly and must still not reach the catalogue.
    for (const char* bad : {"x1", "-1", "4294967296", "1 2"}) {
        std::string error;
        EXPECT_FALSE(cat.Load("a\n0\n" + H + "\n1\n2\nb\n0\n" + H + "\n" + bad + "\n2\n", &error)) << bad;
        EXPECT_NE(error.find("CRC"), std::string::npos) << bad;
        EXPECT_EQ(cat.GetAllAssetBundleNames(), std::vector<std::string>{"keep"}) << bad;
    }
    // The type and size lines are checked like the CRC, and a failure is also reported by the
    // return value when no error string is passed.
    EXPECT_FALSE(cat.Load("a\nzero\n" + H + "\n1\n2\n"));
    EXPECT_FALSE(cat.Load("a\n0\n" + H + "\n1\nbig\n"));
    EXPECT_EQ(cat.Count(), 1);
}

TEST_F(CatalogConfigTest, TextRoundTripsInMapOrder) {
    // "ui/title.en" stands before "b", so the text can only come back equal if entries keep their
    // insertion order rather than being sorted. The numbers cover the largest 32-bit CRC, a CRC of
    // zero and a fractional size.
    const std::string text = "ui/title.en\n1\n" + H + "\n4294967295\n1024\nb\n2\n" + H + "\n0\n0.5\n";
    AssetBundleCatalogs cat;
    ASSERT_TRUE(cat.Load(text));
    EXPECT_EQ(cat.GetText(), text);
    EXPECT_EQ(cat.GetAssetBundleNames(AssetBundlePackageType::Remain), std::vector<std::string>{"b"});
    EXPECT_TRUE(cat.RemoveCatalog("ui/title.en"));
    EXPECT_FALSE(cat.RemoveCatalog("ui/title.en"));
    EXPECT_EQ(AssetBundleCatalogs().GetText(), "");
}

TEST_F(CatalogConfigTest, SavedVersionCountsOnlyForTheApplicationThatWroteIt) {
    Platform::Application::SetVersion("1.0");
    EXPECT_FALSE(AssetBundleConfig::SavedAssetVersion());
    AssetBundleConfig::SaveVersion("v7", {"en"});
    EXPECT_EQ(AssetBundleConfig::SavedAssetVersion(), "v7");

    // A later start of the same application reads it back; another version of it does not.
    const std::string data = m_dir.string();
    // Reset is followed by the same data path, so the second read has to find what the first run
    // stored there. Path and version are set again before the setting is read.
    Platform::Reset();
    Platform::Application::SetPersistentDataPath(data);
    Platform::Application::SetVersion("1.0");
    EXPECT_EQ(AssetBundleConfig::SavedAssetVersion(), "v7");
    EXPECT_EQ(AssetBundleConfig::SavedAssetVariants(), std::vector<std::string>{"en"});
    Platform::Reset();
    Platform::Application::SetPersistentDataPath(data);
    Platform::Application::SetVersion("1.1");
    EXPECT_FALSE(AssetBundleConfig::SavedAssetVersion());
    // The stored value is still there: the comparison with the application version is made in
    // SavedAssetVersion, not in Setting.
    EXPECT_EQ(AssetBundleConfig::Setting().AssetBundleVersion, "v7");

    // Clearing removes the version alone. Variants and application version stay, and so does the
    // answer that something was downloaded once, which therefore cannot depend on the version.
    AssetBundleConfig::ClearVersion();
    EXPECT_FALSE(AssetBundleConfig::Setting().AssetBundleVersion);
    EXPECT_EQ(AssetBundleConfig::SavedAssetVariants(), std::vector<std::string>{"en"});
    EXPECT_EQ(AssetBundleConfig::Setting().ApplicationVersion, "1.0");
    EXPECT_TRUE(AssetBundleConfig::AnyAssetBundleDownloaded());
}

TEST_F(CatalogConfigTest, BrokenStoredSettingIsLoggedAndTheDefaultUsed) {
    // JSON that breaks off after a key, so parsing has to fail.
    Platform::Preferences::SetString(AssetBundleConfig::SETTING_KEY, "{\"AssetBundleVersion\": ");
    // Capturing starts before the first read of the setting, because that read may be the one that
    // logs the error.
    Platform::LogCapture log;
    EXPECT_FALSE(AssetBundleConfig::SavedAssetVersion());
    EXPECT_FALSE(AssetBundleConfig::AnyAssetBundleDownloaded());
    EXPECT_TRUE(AssetBundleConfig::SavedAssetVariants().empty());
    bool logged = false;
    for (const auto& [level, line] : log.lines)
        logged |= level == Platform::LogLevel::Error && line.find("Invalid AssetBundle setting") != std::string::npos;
    EXPECT_TRUE(logged);
}

TEST_F(CatalogConfigTest, UrlsAndNameRules) {
    Platform::Application::SetPlatform(Platform::RuntimePlatform::Android);
    // The address is built as base, version, slash, platform name, slash. The base brings its own
    // slash, and an empty version gives an empty address instead of one with a gap.
    EXPECT_EQ(AssetBundleConfig::GetAssetBundleUrl("https://cdn/", "v2", AssetBundleLoadType::Network),
              "https://cdn/v2/Android/");
    EXPECT_EQ(AssetBundleConfig::GetAssetBundleUrl("https://cdn/", "", AssetBundleLoadType::Network), "");
    // For the shipped folder the base and version arguments have no effect.
    EXPECT_EQ(AssetBundleConfig::GetAssetBundleUrl("x", "y", AssetBundleLoadType::Streaming),
              AssetBundleConfig::GetStreamingURL());
    // rfind with position 0 can match only at the start, so this is a prefix check.
    EXPECT_EQ(AssetBundleConfig::GetStreamingURL().rfind("file://", 0), 0u);
    Platform::Application::SetPlatform(Platform::RuntimePlatform::LinuxPlayer);
    EXPECT_EQ(AssetBundleDef::GetPlatformName(), "StandaloneLinux");
    Platform::Application::SetPlatform(Platform::RuntimePlatform::Editor);
    EXPECT_FALSE(AssetBundleDef::GetPlatformName());

    EXPECT_EQ(AssetBundleDependencySettings::GetParentBundleName("a"), "a");
    // The last part is cut only when there are at least three: "a/b" stays whole, "a/b/c/d" loses
    // "d".
    EXPECT_EQ(AssetBundleDependencySettings::GetParentBundleName("a/b"), "a/b");
    EXPECT_EQ(AssetBundleDependencySettings::GetParentBundleName("a/b/c/d"), "a/b/c");

    AssetBundleDependencySettings deps;
    deps.CommonDependencies = {"shared"};
    deps.BundleDependencies.emplace_back("scenes/ch1");
    deps.BundleDependencies.back().AddDependency("fonts");
    deps.BundleDependencies.back().AddDependency("fonts");
    EXPECT_EQ(deps.BundleDependencies.back().Dependencies.size(), 1u);
    // An empty dependency, the bundle itself and a name containing a common dependency pass for a
    // bundle without its own entry. "fonts/en" passes for "scenes/ch1/a" through the entry of its
    // parent "scenes/ch1", and fails under "scenes/ch2".
    EXPECT_TRUE(deps.CheckDependency("scenes/ch1/a", ""));
    EXPECT_TRUE(deps.CheckDependency("x", "x"));
    EXPECT_TRUE(deps.CheckDependency("x", "ui/shared/icons"));
    EXPECT_TRUE(deps.CheckDependency("scenes/ch1/a", "fonts/en"));
    EXPECT_FALSE(deps.CheckDependency("scenes/ch2/a", "fonts/en"));
    EXPECT_FALSE(deps.CheckDependency("scenes/ch1/a", "music"));
}

TEST_F(CatalogConfigTest, PackagingSettingsByStage) {
    AssetBundleSettings s;
    // An unlisted bundle counts as the last stage. Asking also leaves one package for each of the
    // three stages in the empty settings.
    EXPECT_EQ(s.GetPackageType("nowhere"), AssetBundlePackageType::Remain);
    EXPECT_EQ(s.m_packages.size(), 3u);
    s.GetPackage(AssetBundlePackageType::Initial).AddAssetBundleNames({"a", "b", "a"});
    s.GetPackage(AssetBundlePackageType::FirstDownload).AddAssetBundleName("c");
    s.GetPackage(AssetBundlePackageType::Remain).AddAssetBundleName("d");
    // A stage's list includes the stages before it, so "c" comes after the two Initial names,
    // while "d" of Remain is left out.
    EXPECT_EQ(s.GetAllAssetBundleNames(AssetBundlePackageType::FirstDownload),
              (std::vector<std::string>{"a", "b", "c"}));
    EXPECT_EQ(s.GetPackageType("c"), AssetBundlePackageType::FirstDownload);

    AssetBundleCatalogGroup group("g");
    auto entry = std::make_shared<AssetBundleCatalog>("b", AssetBundlePackageType::Initial, Platform::Hash128{}, 1, 10);
    // Adding the same entry twice or a null one changes nothing: the size stays 10, not 20.
    group.Add(entry);
    group.Add(entry);
    group.Add(nullptr);
    EXPECT_FLOAT_EQ(group.FileSize, 10);
    auto& initial = s.GetPackage(AssetBundlePackageType::Initial);
    initial.AddGroup(group);
    // Removing the group also takes out "b", although that name was in the package before the
    // group was added.
    initial.RemoveGroup(group);
    EXPECT_EQ(initial.AssetBundleNames, std::vector<std::string>{"a"});
    EXPECT_TRUE(s.GetPatterns(AssetBundlePackageType::Remain).empty());
    // Patterns are added one stage at a time: only the stage asked for exists now, unlike the
    // three packages above.
    EXPECT_EQ(s.m_patterns.size(), 1u);
}

TEST_F(CatalogConfigTest, AStageHandedOutStaysInPlaceWhenLaterStagesAreAdded) {
    AssetBundleSettings s;
    s.m_packages.emplace_back(AssetBundlePackageType::Initial);  // as read from a file: no room to spare
    s.m_packages.shrink_to_fit();
    AssetBundlePackage& initial = s.GetPackage(AssetBundlePackageType::Initial);
    auto& patterns = s.GetPatterns(AssetBundlePackageType::Initial);
    s.GetPackage(AssetBundlePackageType::FirstDownload).AddAssetBundleName("c");
    s.GetPackage(AssetBundlePackageType::Remain).AddAssetBundleName("d");
    s.GetPatterns(AssetBundlePackageType::FirstDownload);
    s.GetPatterns(AssetBundlePackageType::Remain);
    // Comparing addresses shows that adding stages did not move the elements. Callers hold these
    // references across later calls, and a vector that grew would leave them dangling.
    EXPECT_EQ(&initial, &s.GetPackage(AssetBundlePackageType::Initial));
    EXPECT_EQ(&patterns, &s.GetPatterns(AssetBundlePackageType::Initial));
    // Writing through the reference taken at the start must still reach the settings object.
    initial.AddAssetBundleName("a");
    EXPECT_EQ(s.GetAllAssetBundleNames(AssetBundlePackageType::Initial), std::vector<std::string>{"a"});
}

}  // namespace
