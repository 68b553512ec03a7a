#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "framework/io/Base64.h"
#include "framework/io/RecordJson.h"
#include "platform/device/KeyValueStore.h"
#include "story/save/SaveRecords.h"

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

}  // namespace

BENCHMARK(BM_FullSave);
BENCHMARK(BM_PlainWrite);
BENCHMARK(BM_EncodeOnly);
