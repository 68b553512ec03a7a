#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <functional>
#include <string>
#include <utility>

#include "framework/io/Base64.h"
#include "framework/io/RecordJson.h"
#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/device/AtomicFile.h"
#include "platform/device/KeyValueStore.h"
#include "storydata/save/SaveRecords.h"

namespace fs = std::filesystem;
using Platform::KeyValueStore;

namespace {

constexpr const char* WORD = "OrvaneTovasi-SaveStore#Scramble-Key-39!";

// A save of the size the game writes: the nine records of a player deep into the story.
KeyValueStore::Content TypicalSave() {
    using namespace Tovasi::GameFlow;
    KeyValueStore::Content c;
    auto put = [&](const char* key, const auto& record) {
        c.StringData.emplace_back(key, Orvane::Base64::Encode(Orvane::RecordJson::ToJson(record)));
    };
    FlowData flow(Chapter::Ch4, 3);
    flow.PassGroups = {40301, 40302, 40305};
    GameData game;
    game.MainPaintCache.PreRenderCompleteness.assign(64, 1);
    game.MissingCatJigsaw = {"a,b,c", "d,e"};
    put("DeviceData", DeviceData{});
    put("FlowData", flow);
    put("PigmentData", PigmentData{});
    put("FlowData_DLC", FlowData(FlowMode::DLC));
    put("PigmentData_DLC", PigmentData{});
    put("GameData", game);
    put("GameDataDLC", GameDataDLC{});
    put("RecordData", RecordData{{"Room/Cat", "Street/Dog"}});
    put("AnalyticData", AnalyticData{});
    return c;
}

fs::path Folder() {
    fs::path dir = fs::temp_directory_path() / ("tovasi-save-bench-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    return dir;
}

// The whole save: serialise, scramble, write to a temporary file, flush to the disk, rename.
void BM_FullSave(benchmark::State& state) {
    const fs::path dir = Folder();
    KeyValueStore store((dir / KeyValueStore::FILE_NAME).string(), WORD);
    for (const auto& [k, v] : TypicalSave().StringData) store.SetString(k, v);
    for (auto _ : state) benchmark::DoNotOptimize(store.Save());
    fs::remove_all(dir);
}

// The floor: the same bytes written to a file plainly, without flush or rename.
void BM_PlainWrite(benchmark::State& state) {
    const fs::path dir = Folder();
    const std::string bytes = KeyValueStore::Encode(TypicalSave(), WORD);
    const std::string file = (dir / "plain.txt").string();
    for (auto _ : state) {
        int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        benchmark::DoNotOptimize(::write(fd, bytes.data(), bytes.size()));
        ::close(fd);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
    fs::remove_all(dir);
}

// Serialising and scrambling alone, to tell the codec from the disk.
void BM_EncodeOnly(benchmark::State& state) {
    const auto content = TypicalSave();
    for (auto _ : state) benchmark::DoNotOptimize(KeyValueStore::Encode(content, WORD));
}

// A store of `keys` text values, as a save grown by many writers would be.
KeyValueStore::Content ManyKeys(int keys) {
    KeyValueStore::Content c;
    c.StringData.reserve(static_cast<size_t>(keys));
    for (int i = 0; i < keys; ++i) c.StringData.emplace_back("Key" + std::to_string(i), "eyJWYWx1ZSI6MX0=");
    return c;
}

// Seconds one plain JSON parse of `text` takes (the best of a few), the floor of any load.
double PlainParseSeconds(const std::string& text) {
    double best = 1e9;
    for (int i = 0; i < 3; ++i) {
        const auto start = std::chrono::steady_clock::now();
        benchmark::DoNotOptimize(nlohmann::ordered_json::parse(text));
        best = std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// Opening a save of many keys: read, unscramble, parse, check and index. "vs_plain_parse" is
// the time of one load over the time of a plain parse of the same text; it stays flat as the
// keys grow when the load is linear.
void BM_LoadManyKeys(benchmark::State& state) {
    const fs::path dir = Folder();
    const auto content = ManyKeys(static_cast<int>(state.range(0)));
    const std::string file = (dir / KeyValueStore::FILE_NAME).string();
    {
        std::string error;
        Platform::AtomicFile::Write(file, KeyValueStore::Encode(content, WORD), &error);
    }
    const double plain = PlainParseSeconds(KeyValueStore::Serialize(content));
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        KeyValueStore store(file, WORD);
        benchmark::DoNotOptimize(store.Data().StringData.size());
    }
    const double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                        static_cast<double>(state.iterations());
    state.counters["vs_plain_parse"] = each / plain;
    fs::remove_all(dir);
}

// The floor itself, row by row beside the load.
void BM_PlainParseManyKeys(benchmark::State& state) {
    const std::string text = KeyValueStore::Serialize(ManyKeys(static_cast<int>(state.range(0))));
    for (auto _ : state) benchmark::DoNotOptimize(nlohmann::ordered_json::parse(text));
}

}  // namespace

// Arg keys set one after another within one frame (as a story step's records and flags are),
// against one durable write of the same bytes: the frame's sets are written once, at its end.
void BM_SetKeysInOneFrame(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    const fs::path dir = Folder();
    const std::string path = (dir / KeyValueStore::FILE_NAME).string();
    // Phase hooks stay for the run: one hook runs whatever the next frame is given.
    static std::function<void()> inFrame;
    static const bool hooked = [] {
        Platform::Engine::AddPhaseHook(Platform::FramePhase::Update, [] {
            if (inFrame) std::exchange(inFrame, nullptr)();
        });
        return true;
    }();
    (void)hooked;
    double setNs = 0, writeNs = 0;
    for (auto _ : state) {
        Platform::Reset();
        KeyValueStore store(path, WORD);
        store.Data();  // opened before the frame
        inFrame = [&] {
            for (int i = 0; i < n; ++i) store.SetInt("Key" + std::to_string(i), i);
        };
        const auto t0 = std::chrono::steady_clock::now();
        Platform::Engine::Step(1.0f / 60);
        const auto t1 = std::chrono::steady_clock::now();
        std::string error;
        Platform::AtomicFile::Write(path, KeyValueStore::Encode(store.Data(), WORD), &error);
        const auto t2 = std::chrono::steady_clock::now();
        setNs += std::chrono::duration<double, std::nano>(t1 - t0).count();
        writeNs += std::chrono::duration<double, std::nano>(t2 - t1).count();
    }
    state.counters["ms_frame"] = setNs / 1e6 / static_cast<double>(state.iterations());
    state.counters["ms_one_write"] = writeNs / 1e6 / static_cast<double>(state.iterations());
    state.counters["ratio"] = writeNs > 0 ? setNs / writeNs : 0;
    fs::remove_all(dir);
}

BENCHMARK(BM_FullSave);
BENCHMARK(BM_PlainWrite);
BENCHMARK(BM_EncodeOnly);
BENCHMARK(BM_SetKeysInOneFrame)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadManyKeys)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainParseManyKeys)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
