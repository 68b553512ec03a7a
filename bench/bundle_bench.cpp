/*
 * Times opening one bundle together with everything it depends on, once with a blocking load and
 * once with an asynchronous load that an engine step completes. A temporary folder of packed
 * bundles and its manifest are built before timing starts, and a loader then works on both. Every
 * pass unloads what it opened while the timer is paused, so the next pass opens the whole closure
 * again. The folder is declared before the loader, so the files are deleted only after the loader
 * is gone.
 */
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "framework/assetbundle/AssetBundleLoader.h"
#include "framework/assetbundle/AssetBundlePacker.h"
#include "framework/assetbundle/AssetLoader.h"
#include "platform/core/Engine.h"
#include "platform/device/Application.h"

namespace fs = std::filesystem;
using namespace Orvane::AssetBundle;

namespace {

// A folder with one bundle that depends on `deps` others, each holding a few small files.
struct Folder {
    fs::path path;
    std::shared_ptr<Platform::AssetBundleManifest> manifest;

    explicit Folder(int deps) {
        Platform::Application::SetPlatform(Platform::RuntimePlatform::LinuxPlayer);
        // The process id gives benchmark processes running at the same time separate folders, so
        // neither deletes the other's files.
        path = fs::temp_directory_path() / ("tovasi-bundle-bench-" + std::to_string(::getpid()));
        fs::remove_all(path);
        std::vector<AssetBundlePacker::BundleSource> bundles;
        AssetBundlePacker::BundleSource main;
        main.Name = "main";
        main.Files = {{"main.json", "{}"}};
        for (int i = 0; i < deps; ++i) {
            AssetBundlePacker::BundleSource d;
            d.Name = "deps/dep" + std::to_string(i);
            // Each file is 2048 copies of one letter, from 'a' in file0 to 'd' in file3. With 20
            // dependencies that makes 80 files and 160 KiB of content.
            for (int f = 0; f < 4; ++f) d.Files["file" + std::to_string(f) + ".txt"] = std::string(2048, 'a' + f);
            // The name has to be copied here, before the next line moves d into the list.
            main.Dependencies.push_back(d.Name);
            bundles.push_back(std::move(d));
        }
        bundles.push_back(std::move(main));
        std::string error;
        AssetBundlePacker::Write(bundles, path.string(), "StandaloneLinux", &error);
        manifest = AssetLoader::LoadManifest(path.string() + "/");
    }
    ~Folder() { fs::remove_all(path); }
};

void BM_OpenBundleWithDependencies(benchmark::State& state) {
    Folder folder(static_cast<int>(state.range(0)));
    AssetBundleLoader loader(folder.path.string() + "/", folder.manifest, nullptr);
    for (auto _ : state) {
        benchmark::DoNotOptimize(loader.Load("main"));
        state.PauseTiming();
        loader.UnloadAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenBundleWithDependencies)->Arg(20)->Unit(benchmark::kMillisecond);

// The same closure opened asynchronously and completed by the next frame.
void BM_OpenBundleWithDependenciesAsync(benchmark::State& state) {
    Folder folder(static_cast<int>(state.range(0)));
    AssetBundleLoader loader(folder.path.string() + "/", folder.manifest, nullptr);
    for (auto _ : state) {
        auto result = loader.LoadAsync("main");
        // The frame step is inside the timed region, so the figure includes one whole engine frame
        // as well as the load.
        Platform::Engine::Step(1.0f / 60.0f);
        benchmark::DoNotOptimize(result.Result());
        state.PauseTiming();
        loader.UnloadAll();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenBundleWithDependenciesAsync)->Arg(20)->Unit(benchmark::kMillisecond);

}  // namespace
