// tovasi-bundle: packs content folders into asset bundles and writes their catalogue.
//
//   tovasi-bundle SOURCE OUTPUT [--platform NAME]
//
// See framework/assetbundle/AssetBundlePacker.h for the source layout.

#include <iostream>
#include <string>

#include "framework/assetbundle/AssetBundlePacker.h"

int main(int argc, char** argv) {
    std::string source, output, platform = "StandaloneLinux";
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--platform" && i + 1 < argc)
            platform = argv[++i];
        else if (a == "-h" || a == "--help") {
            std::cout << "usage: tovasi-bundle SOURCE OUTPUT [--platform NAME]\n";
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
        std::cerr << "usage: tovasi-bundle SOURCE OUTPUT [--platform NAME]\n";
        return 2;
    }
    std::string error;
    if (!Orvane::AssetBundle::AssetBundlePacker::Pack(source, output, platform, &error)) {
        std::cerr << "tovasi-bundle: " << error << "\n";
        return 1;
    }
    std::cout << "tovasi-bundle: wrote " << output << "\n";
    return 0;
}
