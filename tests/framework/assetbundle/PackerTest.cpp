/*
 * Packs small source trees and reads the results back through the archive, manifest and catalogue
 * readers, so the packer is checked against the code that consumes its output. The tests write
 * sources under "src" in the fixture's data folder with Put, then call Pack to fill "out". Folders
 * holding a bundle.json become bundles, and that marker supplies the dependencies and the optional
 * stage. The last test feeds Pack broken trees and expects a refusal with a message.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "framework/assetbundle/AssetBundleCatalogs.h"
#include "framework/assetbundle/AssetBundlePacker.h"
#include "platform/bundle/BundleArchive.h"
#include "platform/bundle/BundleManifest.h"
#include "platform/device/Files.h"
#include "support/DataFolderTest.h"

namespace fs = std::filesystem;
using namespace Orvane::AssetBundle;

namespace {

class PackerTest : public TestSupport::DataFolderTest {
protected:
    PackerTest() : DataFolderTest("packer") {}
    // Parent folders are made first because an ofstream does not create them. Binary mode keeps
    // the bytes exactly as given, and writing to the same path again replaces the old text, which
    // the refusal test uses to swap markers.
    void Put(const fs::path& file, const std::string& text) {
        fs::create_directories((m_dir / "src" / file).parent_path());
        std::ofstream(m_dir / "src" / file, std::ios::binary) << text;
    }
};

TEST_F(PackerTest, PacksMarkedFoldersWithManifestAndCatalogue) {
    Put("common/bundle.json", R"({"PackageType": 0, "Dependencies": ["ui/title.en"]})");
    Put("common/icons/a.png", "png bytes");
    Put("common/bundle.json.txt", "kept: only the folder's own marker is left out");
    Put("ui/title.en/bundle.json", "{}");
    Put("ui/title.en/title.txt", "Title");
    Put("notes.txt", "not in any bundle");

    std::string error;
    ASSERT_TRUE(AssetBundlePacker::Pack((m_dir / "src").string(), (m_dir / "out").string(), "StandaloneLinux", &error))
        << error;
    auto common = Platform::BundleArchive::Read((m_dir / "out" / "common").string());
    ASSERT_TRUE(common);
    // The two entries are icons/a.png and bundle.json.txt, named relative to the bundle's folder.
    // The marker is left out by its exact name, not by a prefix match.
    EXPECT_EQ(common->size(), 2u);
    EXPECT_EQ(common->at("icons/a.png"), "png bytes");

    // The manifest is stored as an archive too, named after the platform passed to Pack, with the
    // JSON as an entry inside it.
    auto manifestFiles = Platform::BundleArchive::Read((m_dir / "out" / "StandaloneLinux").string());
    ASSERT_TRUE(manifestFiles);
    Platform::AssetBundleManifest manifest;
    ASSERT_TRUE(manifest.ReadJson(manifestFiles->at("AssetBundleManifest.json")));
    EXPECT_EQ(manifest.GetDirectDependencies("common"), std::vector<std::string>{"ui/title.en"});

    AssetBundleCatalogs catalogue;
    ASSERT_TRUE(catalogue.Load(*Platform::Files::ReadRegular((m_dir / "out" / "catalog.txt").string())));
    // Two marked folders give two entries; notes.txt lies under neither and adds none.
    ASSERT_EQ(catalogue.Count(), 2);
    // Crc and FileSize describe the packed file on disk, so the expected values are worked out
    // from its raw bytes, not from the sources.
    const std::string bytes = *Platform::Files::ReadRegular((m_dir / "out" / "common").string());
    EXPECT_EQ(catalogue.GetCatalog("common")->Crc, Platform::Crc32(bytes));
    EXPECT_EQ(catalogue.GetCatalog("common")->Hash, manifest.GetAssetBundleHash("common"));
    EXPECT_FLOAT_EQ(catalogue.GetCatalog("common")->FileSize, static_cast<float>(bytes.size()));
    EXPECT_EQ(catalogue.GetCatalog("ui/title.en")->PackageType, AssetBundlePackageType::Remain);
}

TEST_F(PackerTest, StagesComeFromThePackagingSettingsUnlessAMarkerGivesOne) {
    Put("a/bundle.json", "{}");
    Put("b/bundle.json", R"({"PackageType": 2})");
    Put("c/bundle.json", "{}");
    Put("settings.json", R"({"m_packages": [{"Type": 1, "AssetBundleNames": ["a", "b"]}]})");
    AssetBundleSettings settings;
    std::string error;
    ASSERT_TRUE(AssetBundlePacker::ReadSettings((m_dir / "src" / "settings.json").string(), settings, &error)) << error;
    // The settings are already in memory, so their file is removed to leave only bundle folders in
    // the tree being packed.
    fs::remove(m_dir / "src" / "settings.json");
    ASSERT_TRUE(AssetBundlePacker::Pack((m_dir / "src").string(), (m_dir / "out").string(), "StandaloneLinux", &error,
                                        &settings))
        << error;
    AssetBundleCatalogs catalogue;
    ASSERT_TRUE(catalogue.Load(*Platform::Files::ReadRegular((m_dir / "out" / "catalog.txt").string())));
    // Bundle a has no stage of its own and takes Type 1 from the settings. Bundle b is listed
    // there as well, but the 2 in its marker wins. Bundle c has neither and falls back to Remain.
    EXPECT_EQ(catalogue.GetCatalog("a")->PackageType, AssetBundlePackageType::FirstDownload);
    EXPECT_EQ(catalogue.GetCatalog("b")->PackageType, AssetBundlePackageType::Remain);
    EXPECT_EQ(catalogue.GetCatalog("c")->PackageType, AssetBundlePackageType::Remain);
    EXPECT_FALSE(AssetBundlePacker::ReadSettings((m_dir / "missing.json").string(), settings, &error));
}

TEST_F(PackerTest, RefusesBrokenMarkersAndUnknownDependencies) {
    struct Case {
        const char* what;
        std::string marker;
    } cases[] = {{"not JSON", "{"},
                 {"stage out of range", R"({"PackageType": 7})"},
                 {"unknown dependency", R"({"Dependencies": ["nowhere"]})"},
                 {"a bundle inside another", "{}"}};
    for (const auto& c : cases) {
        Put("b/bundle.json", c.marker);
        // The outer marker is valid in this case, so only the nested one can cause the refusal. It
        // stays in the tree afterwards, so this case has to come last or it would decide the ones
        // after it.
        if (std::string(c.what) == "a bundle inside another") Put("b/inner/bundle.json", "{}");
        std::string error;
        EXPECT_FALSE(
            AssetBundlePacker::Pack((m_dir / "src").string(), (m_dir / "out").string(), "StandaloneLinux", &error))
            << c.what;
        EXPECT_NE(error, "") << c.what;
    }
}

}  // namespace
