// tovasi-bundle: packs content folders into asset bundles and writes their catalogue.
//
//   tovasi-bundle SOURCE OUTPUT [--platform NAME] [--settings FILE]
//
// See framework/assetbundle/AssetBundlePacker.h for the source layout.

#include <iostream>
#include <string>

#include "framework/assetbundle/AssetBundlePacker.h"

// An option that takes a value uses the word after it; the first two remaining words become the
// source and the output, in that order. The exit code is 2 for a bad command line, 1 when reading
// the settings or packing fails, and 0 after success or help.
int main(int argc, char** argv) {
    std::string source, output, settingsFile, platform = "StandaloneLinux";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // The bound check keeps the read inside argv, and ++i makes the loop pass over the value.
        if (a == "--platform" && i + 1 < argc)
            platform = argv[++i];
        else if (a == "--settings" && i + 1 < argc)
            settingsFile = argv[++i];
        else if (a == "-h" || a == "--help") {
            std::cout << "usage: tovasi-bundle SOURCE OUTPUT [--platform NAME] [--settings FILE]\n";
            return 0;
        } else if (source.empty())
            source = a;
        else if (output.empty())
            output = a;
        else {
            std::cerr << "tovasi-bundle: unexpected argument " << a << "\n";
            return 2;
        }
    }
    if (source.empty() || output.empty()) {
        std::cerr << "usage: tovasi-bundle SOURCE OUTPUT [--platform NAME] [--settings FILE]\n";
        return 2;
    }
    std::string error;
    Orvane::AssetBundle::AssetBundleSettings settings;
    // Settings are read before packing starts, so an unreadable settings file stops the run early.
    if (!settingsFile.empty() &&
        !Orvane::AssetBundle::AssetBundlePacker::ReadSettings(settingsFile, settings, &error)) {
        std::cerr << "tovasi-bundle: " << error << "\n";
        return 1;
    }
    // Without a settings file Pack gets a null pointer, not the default-built settings.
    if (!Orvane::AssetBundle::AssetBundlePacker::Pack(source, output, platform, &error,
                                                      settingsFile.empty() ? nullptr : &settings)) {
        std::cerr << "tovasi-bundle: " << error << "\n";
        return 1;
    }
    std::cout << "tovasi-bundle: wrote " << output << "\n";
    return 0;
}
