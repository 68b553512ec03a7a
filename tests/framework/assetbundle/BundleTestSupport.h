/*
 * Packs small bundles to disk, serves them over loopback HTTP and steps the engine until a
 * condition holds. Sources built by Bundle go through WriteFolder into a folder, which ServeFolder
 * then reads, so packing must come first. StepUntil drives the frames while a test waits for a
 * result.
 */
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "framework/assetbundle/AssetBundlePacker.h"
#include "platform/bundle/BundleArchive.h"
#include "platform/core/Engine.h"
#include "platform/device/Files.h"
#include "support/LoopbackHttpServer.h"

namespace BundleTest {

using Orvane::AssetBundle::AssetBundlePackageType;
using Source = Orvane::AssetBundle::AssetBundlePacker::BundleSource;

inline Source Bundle(std::string name, AssetBundlePackageType type, std::map<std::string, std::string> files,
                     std::vector<std::string> deps = {}) {
    Source s;
    s.Name = std::move(name);
    s.PackageType = type;
    s.Files = std::move(files);
    s.Dependencies = std::move(deps);
    return s;
}

// Packs `bundles` into `folder` (bundle files, manifest bundle, "catalog.txt").
inline void WriteFolder(const std::filesystem::path& folder, const std::vector<Source>& bundles,
                        const std::string& platform = "StandaloneLinux") {
    std::string error;
    if (!Orvane::AssetBundle::AssetBundlePacker::Write(bundles, folder.string(), platform, &error))
        throw std::runtime_error(error);
}

// Serves every file of `folder` under `prefix` (for example "/v1/StandaloneLinux/").
inline void ServeFolder(TestSupport::LoopbackHttpServer& server, const std::filesystem::path& folder,
                        const std::string& prefix) {
    // Paths are joined as plain text, so the prefix needs its closing slash: "/v1/" and "sub/a"
    // give "/v1/sub/a".
    for (const auto& e : std::filesystem::recursive_directory_iterator(folder))
        if (e.is_regular_file())
            server.Serve(prefix + e.path().lexically_relative(folder).generic_string(),
                         *Platform::Files::ReadRegular(e.path().string()));
}

// Steps frames until `done` holds (bounded); false when it never did.
inline bool StepUntil(const std::function<bool()>& done, int maxFrames = 2000) {
    // The condition is tested before each step, so one that already holds costs no frame. The
    // default 2000 frames cover about 33 seconds of game time, and the sleep gives other threads
    // real time to work.
    for (int i = 0; i < maxFrames; ++i) {
        if (done()) return true;
        Platform::Engine::Step(1.0f / 60.0f);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    // Catches a condition met by the last step.
    return done();
}

}  // namespace BundleTest
