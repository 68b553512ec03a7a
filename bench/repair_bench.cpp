// One release of the repair painting on the demo's page: the back layer read into the readable
// copy, the five slices of the 160-wide node grid and the judgement, beside a plain read of the
// same layer's bytes (what copying it out costs at the least).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <numeric>

#include "platform/render/RenderTexture.h"
#include "platform/resources/Resources.h"
#include "puzzles/coverage/RepairPaintSampler.h"
#include "puzzles/repair/RepairPaintKit.h"
#include "storydata/records/StoryTypes.h"

using namespace Platform;
using namespace Tovasi::Puzzles;

namespace {

constexpr int PAGE_W = 256, PAGE_H = 192;

// The demo's repair layout and a layer with its left area painted yellow, as after a stroke.
struct RepairPage {
    std::shared_ptr<RepairPaintPreprocessData> layout;
    std::shared_ptr<RenderTexture> layer;

    RepairPage() {
        Resources::SetContentRoot(TOVASI_SOURCE_DIR "/content/demo");
        layout = Resources::Load<RepairPaintPreprocessData>("Paint/Pages/RepairPage_Cache");
        layer = std::make_shared<RenderTexture>(PAGE_W, PAGE_H, 0, RenderTextureFormat::ARGB32);
        layer->Create();
        Texture2D& pixels = layer->Pixels();
        for (int y = 40; y < 150; ++y)
            for (int x = 30; x < 110; ++x) pixels.SetPixel(x, PAGE_H - 1 - y, Color(0.98f, 0.8f, 0.16f, 1));
    }
};

void BM_RepairReleaseMeasureAndJudge(benchmark::State& state) {
    RepairPage page;
    if (!page.layout) {
        state.SkipWithError("the demo's repair layout could not be read");
        return;
    }
    std::vector<RepairPaintingSetting> areas(2);
    areas[0].InkingColor = Tovasi::PigmentColor::Yellow;
    areas[1].InkingColor = Tovasi::PigmentColor::Red;
    RepairPaintSampler sampler(160, float(PAGE_H) / PAGE_W, page.layout->SamplerCache, areas);
    SlicedMeasure measure;
    const std::vector<RepairPaintSampler*> samplers{&sampler};
    for (auto _ : state) {
        measure.Begin(*page.layer);
        while (!measure.Step(samplers, int8_t(Tovasi::PigmentColor::Yellow))) {
        }
        const StrokeVerdict verdict = JudgeStroke(sampler.GetResult(), RepairRates{});
        benchmark::DoNotOptimize(verdict);
        sampler.ClearPainted();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(PAGE_W) * PAGE_H * 4);
}
BENCHMARK(BM_RepairReleaseMeasureAndJudge)->Unit(benchmark::kMicrosecond);

void BM_RepairLayerPlainRead(benchmark::State& state) {
    RepairPage page;
    const auto bytes = page.layer->Pixels().GetRawTextureData();
    for (auto _ : state) {
        uint64_t sum = std::accumulate(bytes.begin(), bytes.end(), uint64_t{0});
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}
BENCHMARK(BM_RepairLayerPlainRead)->Unit(benchmark::kMicrosecond);

}  // namespace
