/*
 * Turns a tree of content folders into bundle files, a manifest bundle and a catalogue. Pack runs
 * the steps in order: ReadSources loads the bundles into memory, ApplySettings fills in stages
 * that the sources left open, and Write checks the names and writes the output. Each step that can
 * fail stops at its first problem, returning false with the reason in the caller's error string.
 * Files already written by then stay in the output folder.
 */
#include "framework/assetbundle/AssetBundlePacker.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "framework/assetbundle/AssetBundleCatalogs.h"
#include "framework/assetbundle/AssetBundleConfig.h"
#include "framework/assetbundle/AssetBundleDownloadService.h"
#include "platform/bundle/BundleArchive.h"
#include "platform/bundle/BundleManifest.h"
#include "platform/device/AtomicFile.h"
#include "platform/device/Files.h"
#include "platform/serial/Json.h"

namespace fs = std::filesystem;

namespace Orvane::AssetBundle {

namespace {
constexpr const char* MARKER = "bundle.json";

// Lets a caller report and return false in one statement; a null error pointer drops the reason.
bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

// Compares the paths as text without touching the disk, and joins the parts with "/" on every
// platform, as bundle names need.
std::string Relative(const fs::path& p, const fs::path& base) { return p.lexically_relative(base).generic_string(); }
}  // namespace

// Works in two passes, because the nesting check needs every bundle folder to be known before the
// first one is read. Bundles are appended to out, so after a failure it may hold those read so
// far.
bool AssetBundlePacker::ReadSources(const std::string& sourceFolder, std::vector<BundleSource>& out,
                                    std::string* error) {
    const fs::path root(sourceFolder);
    std::error_code ec;
    if (!fs::is_directory(root, ec)) return Fail(error, "not a folder: " + sourceFolder);
    std::vector<fs::path> bundleFolders;
    for (auto it = fs::recursive_directory_iterator(root, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec))
        if (it->is_regular_file() && it->path().filename() == MARKER) bundleFolders.push_back(it->path().parent_path());
    // An iteration error ends the loop just as the end of the tree does; only ec tells them apart.
    if (ec) return Fail(error, "cannot read " + sourceFolder + ": " + ec.message());
    // Directory iteration has no fixed order, so sorting keeps the order of the bundles the same
    // from run to run.
    std::sort(bundleFolders.begin(), bundleFolders.end());
    std::set<fs::path> isBundle(bundleFolders.begin(), bundleFolders.end());

    for (const auto& folder : bundleFolders) {
        BundleSource b;
        // With the source "src", the folder "src/ui/title.en" becomes the bundle "ui/title.en".
        b.Name = Relative(folder, root);
        if (!AssetBundleDownloadService::IsSafeBundleName(b.Name))
            return Fail(error, "unusable bundle name: " + b.Name);
        std::string why;
        auto marker = Platform::Files::ReadRegular((folder / MARKER).string(), &why);
        Platform::Json j;
        if (!marker || !Platform::JsonUtility::TryParse(*marker, j, &why) || !j.is_object())
            return Fail(error, b.Name + "/" + MARKER + ": " + why);
        if (j.contains("PackageType")) {
            // The range is checked before the cast, so no value outside the three stages gets into
            // the enum.
            if (!j["PackageType"].is_number_integer() || j["PackageType"].get<int>() < 0 ||
                j["PackageType"].get<int>() > 2)
                return Fail(error, b.Name + ": PackageType must be 0, 1 or 2");
            b.PackageType = static_cast<AssetBundlePackageType>(j["PackageType"].get<int>());
            // Remain is also the default, so the value alone cannot show whether the marker chose
            // it; ApplySettings goes by this flag.
            b.PackageTypeGiven = true;
        }
        // Entries that are not strings are skipped. Whether a named bundle exists is checked in
        // Write, when all names are known.
        if (j.contains("Dependencies") && j["Dependencies"].is_array())
            for (const auto& d : j["Dependencies"])
                if (d.is_string()) b.Dependencies.push_back(d.get<std::string>());

        for (auto it = fs::recursive_directory_iterator(folder, ec); !ec && it != fs::recursive_directory_iterator();
             it.increment(ec)) {
            // A bundle file cannot also be the folder of another bundle.
            if (it->is_directory() && isBundle.count(it->path()))
                return Fail(error, "bundle " + Relative(it->path(), root) + " lies inside bundle " + b.Name);
            // The bundle's own marker describes the packing and is left out of the content.
            if (!it->is_regular_file() || (it->path().parent_path() == folder && it->path().filename() == MARKER))
                continue;
            auto bytes = Platform::Files::ReadRegular(it->path().string(), &why);
            if (!bytes) return Fail(error, "cannot read " + it->path().string() + ": " + why);
            // Keys are relative to the bundle folder, so "src/ui/title.en/Resources/a.png" is
            // stored as "Resources/a.png".
            b.Files[Relative(it->path(), folder)] = std::move(*bytes);
        }
        if (ec) return Fail(error, "cannot read " + folder.string() + ": " + ec.message());
        out.push_back(std::move(b));
    }
    return true;
}

// All names are checked before the first file is written. Dependencies are checked bundle by
// bundle, each just before its own file is written.
bool AssetBundlePacker::Write(const std::vector<BundleSource>& bundles, const std::string& outputFolder,
                              const std::string& platformName, std::string* error) {
    if (platformName.empty() || !AssetBundleDownloadService::IsSafeBundleName(platformName))
        return Fail(error, "unusable platform name: " + platformName);
    std::set<std::string> names;
    for (const auto& b : bundles) {
        // The platform name is taken by the manifest bundle, which would land on the same output
        // path.
        if (!AssetBundleDownloadService::IsSafeBundleName(b.Name) || b.Name == platformName)
            return Fail(error, "unusable bundle name: " + b.Name);
        if (!names.insert(b.Name).second) return Fail(error, "bundle named twice: " + b.Name);
    }
    // Bundles "ui" and "ui/title" cannot both be written, as "ui" would have to be a file and a
    // folder at once.
    for (const auto& n : names)
        if (auto folder = AssetBundleDownloadService::FolderConflict(names, n))
            return Fail(error, "bundle " + *folder + " would be the folder of bundle " + n);
    Platform::AssetBundleManifest manifest;
    AssetBundleCatalogs catalogs;
    const fs::path out(outputFolder);
    for (const auto& b : bundles) {
        for (const auto& d : b.Dependencies)
            if (!names.count(d)) return Fail(error, b.Name + " depends on an unknown bundle: " + d);
        // Packed in memory to get the hash, checksum and size; the manifest and the catalogue
        // receive the same hash and checksum.
        const std::string bytes = Platform::BundleArchive::Pack(b.Files);
        std::string why;
        if (!Platform::BundleArchive::Write((out / b.Name).string(), b.Files, &why))
            return Fail(error, "cannot write " + b.Name + ": " + why);
        Platform::AssetBundleManifest::Bundle entry;
        entry.Name = b.Name;
        entry.Hash = Platform::Hash128::Compute(bytes);
        entry.Crc = Platform::Crc32(bytes);
        entry.Dependencies = b.Dependencies;
        manifest.Add(entry);
        catalogs.SetCatalog(std::make_shared<AssetBundleCatalog>(b.Name, b.PackageType, entry.Hash, entry.Crc,
                                                                 static_cast<float>(bytes.size())));
    }
    std::string why;
    // The manifest travels as an ordinary bundle archive with a single JSON file inside. It and
    // the catalogue come after the loop, so a bundle that cannot be written leaves both unwritten
    // in this run.
    Platform::BundleArchive::Files manifestFiles{
        {std::string(Platform::AssetBundleManifest::ASSET_NAME) + ".json", manifest.ToJson()}};
    if (!Platform::BundleArchive::Write((out / platformName).string(), manifestFiles, &why))
        return Fail(error, "cannot write the manifest bundle: " + why);
    if (!Platform::AtomicFile::Write((out / AssetBundleDef::CATALOG_FILE_NAME).string(), catalogs.GetText(), &why))
        return Fail(error, "cannot write the catalogue: " + why);
    return true;
}

// The settings are not const because GetPackageType may add empty packages to them while it looks
// up a name.
void AssetBundlePacker::ApplySettings(std::vector<BundleSource>& bundles, AssetBundleSettings& settings) {
    for (auto& b : bundles)
        if (!b.PackageTypeGiven) b.PackageType = settings.GetPackageType(b.Name);
}

bool AssetBundlePacker::ReadSettings(const std::string& file, AssetBundleSettings& settings, std::string* error) {
    std::string why;
    auto text = Platform::Files::ReadRegular(file, &why);
    Platform::Json j;
    // An empty reason after a failure here means that the text was read and parsed but its top
    // level is not an object.
    if (!text || !Platform::JsonUtility::TryParse(*text, j, &why) || !j.is_object())
        return Fail(error, "cannot read the packaging settings " + file + ": " + (why.empty() ? "not an object" : why));
    Platform::JsonUtility::FromJsonValue(j, settings);
    return true;
}

bool AssetBundlePacker::Pack(const std::string& sourceFolder, const std::string& outputFolder,
                             const std::string& platformName, std::string* error, AssetBundleSettings* settings) {
    std::vector<BundleSource> bundles;
    if (!ReadSources(sourceFolder, bundles, error)) return false;
    // Has to come before Write, which copies each bundle's stage into the catalogue.
    if (settings) ApplySettings(bundles, *settings);
    return Write(bundles, outputFolder, platformName, error);
}

}  // namespace Orvane::AssetBundle
