#pragma once

#include <map>
#include <string>
#include <vector>

#include "framework/assetbundle/AssetBundleSettings.h"
#include "framework/assetbundle/AssetBundleTypes.h"

namespace Orvane::AssetBundle {

// Packs content folders into bundles and writes the folder's manifest bundle and catalogue.
//
// Under the source folder, every folder that holds a "bundle.json" is one bundle, named by its
// path below the source ("ui/title.en" for a variant "en" of "ui/title"); bundle folders do not
// nest, since a bundle file cannot be another bundle's folder. Its files (those of its
// sub-folders too) are packed by their paths
// below it, endings kept, so that they load as the content folder's "Resources/" files do.
// "bundle.json" may list "Dependencies" (bundle names) and a "PackageType" (0, 1 or 2). A bundle
// without one takes the stage that the packaging settings give it (AssetBundleSettings, from a
// JSON file named on the command line), or 2 when none are given.
//
// The output folder receives every bundle file by its name, the manifest bundle named after the
// platform, and "catalog.txt".
struct AssetBundlePacker {
    struct BundleSource {
        std::string Name;
        AssetBundlePackageType PackageType = AssetBundlePackageType::Remain;
        bool PackageTypeGiven = false;  // by its "bundle.json"
        std::vector<std::string> Dependencies;
        std::map<std::string, std::string> Files;  // path inside the bundle -> bytes
    };

    // Reads the bundles of a source folder; false with the reason in `error`.
    static bool ReadSources(const std::string& sourceFolder, std::vector<BundleSource>& out, std::string* error);
    // Writes the bundles, the manifest bundle and the catalogue into `outputFolder`.
    static bool Write(const std::vector<BundleSource>& bundles, const std::string& outputFolder,
                      const std::string& platformName, std::string* error);
    // Gives every bundle without its own stage the one the settings list it under.
    static void ApplySettings(std::vector<BundleSource>& bundles, AssetBundleSettings& settings);
    // Reads packaging settings written as JSON (the fields of AssetBundleSettings).
    static bool ReadSettings(const std::string& file, AssetBundleSettings& settings, std::string* error);
    static bool Pack(const std::string& sourceFolder, const std::string& outputFolder, const std::string& platformName,
                     std::string* error, AssetBundleSettings* settings = nullptr);
};

}  // namespace Orvane::AssetBundle
