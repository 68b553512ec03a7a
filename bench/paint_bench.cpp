// The painting pipeline's costs: stamping a stroke into a full-size back layer, measuring the
// layer's coverage, and one frame of the sliced repair sampler. Each has a baseline beside it
// that does the least the job could (the same pixels blended or read in a plain loop), so the
// ratio shows what the pipeline adds.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <utility>
#include <vector>

#include "platform/render/PaintShaders.h"
#include "platform/render/RenderTexture.h"
#include "puzzles/coverage/AreaColorSampler.h"
#include "puzzles/coverage/OpaqueCounting.h"
#include "puzzles/coverage/RepairPaintSampler.h"

using namespace Platform;
using namespace Tovasi::Puzzles;

namespace {

constexpr int LAYER_W = 2048, LAYER_H = 1536, BRUSH = 64, POINTS = 1000;

std::shared_ptr<Texture2D> RoundBrush() {
    auto t = std::make_shared<Texture2D>(BRUSH, BRUSH);
    for (int y = 0; y < BRUSH; ++y)
        for (int x = 0; x < BRUSH; ++x) {
            float d = std::hypot(x - 31.5f, y - 31.5f) / 32.0f;
            t->SetPixel(x, y, Color(1, 1, 1, std::clamp((1 - d) * 3, 0.0f, 1.0f)));
        }
    return t;
}

// A wavy stroke across the layer, one point every few pixels.
std::vector<Vector2> Stroke() {
    std::vector<Vector2> pts;
    for (int i = 0; i < POINTS; ++i) {
        float t = float(i) / POINTS;
        pts.push_back({100 + t * (LAYER_W - 200), LAYER_H * 0.5f + std::sin(t * 12) * 500});
    }
    return pts;
}

void BM_StampStroke(benchmark::State& state) {
    RenderTexture layer(LAYER_W, LAYER_H);
    layer.Clear(Color::Clear());
    auto brush = RoundBrush();
    auto pts = Stroke();
    Paint::StampMask cache;
    for (auto _ : state) {
        for (const Vector2& p : pts)
            Paint::Stamp(layer.Pixels(), *brush, p, {BRUSH, BRUSH}, Color(0.8f, 0.2f, 0.1f, 1), cache);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * POINTS);
}
BENCHMARK(BM_StampStroke)->Unit(benchmark::kMillisecond);

// The same stroke through a tile texture (a brush's grain laid over the layer).
void BM_StampStrokeTiled(benchmark::State& state) {
    RenderTexture layer(LAYER_W, LAYER_H);
    layer.Clear(Color::Clear());
    auto brush = RoundBrush();
    Texture2D tile(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) tile.SetPixel(x, y, Color(1, 1, 1, ((x ^ y) & 8) ? 1.0f : 0.6f));
    auto pts = Stroke();
    Paint::StampMask cache;
    for (auto _ : state) {
        for (const Vector2& p : pts)
            Paint::Stamp(layer.Pixels(), *brush, p, {BRUSH, BRUSH}, Color(0.8f, 0.2f, 0.1f, 1), cache, &tile);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * POINTS);
}
BENCHMARK(BM_StampStrokeTiled)->Unit(benchmark::kMillisecond);

// The same pixels blended with one alpha per pixel in a plain integer loop.
void BM_PlainAlphaBlendBaseline(benchmark::State& state) {
    std::vector<uint8_t> layer(std::size_t(LAYER_W) * LAYER_H * 4, 0);
    std::vector<uint8_t> mask(BRUSH * BRUSH);
    for (int i = 0; i < BRUSH * BRUSH; ++i) mask[std::size_t(i)] = uint8_t(i * 7);
    auto pts = Stroke();
    for (auto _ : state) {
        for (const Vector2& p : pts) {
            const int x0 = int(p.x) - BRUSH / 2, y0 = int(p.y) - BRUSH / 2;
            for (int y = 0; y < BRUSH; ++y) {
                uint8_t* row = &layer[(std::size_t(y0 + y) * LAYER_W + x0) * 4];
                const uint8_t* m = &mask[std::size_t(y) * BRUSH];
                for (int x = 0; x < BRUSH; ++x, row += 4) {
                    const unsigned a = m[x], k = 255 - a;
                    row[0] = uint8_t((204 * a + row[0] * k) / 255);
                    row[1] = uint8_t((51 * a + row[1] * k) / 255);
                    row[2] = uint8_t((26 * a + row[2] * k) / 255);
                    row[3] = uint8_t((255 * a + row[3] * k) / 255);
                }
            }
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * POINTS);
}
BENCHMARK(BM_PlainAlphaBlendBaseline)->Unit(benchmark::kMillisecond);

std::shared_ptr<RenderTexture> PaintedLayer() {
    auto layer = std::make_shared<RenderTexture>(LAYER_W, LAYER_H);
    layer->Clear(Color::Clear());
    auto brush = RoundBrush();
    Paint::StampMask cache;
    for (const Vector2& p : Stroke()) Paint::Stamp(layer->Pixels(), *brush, p, {BRUSH, BRUSH}, Color::Red(), cache);
    return layer;
}

void BM_OpaqueCoverageScan(benchmark::State& state) {
    auto layer = PaintedLayer();
    for (auto _ : state) benchmark::DoNotOptimize(OpaqueCounting::GetOpaqueRate(*layer));
    state.SetBytesProcessed(state.iterations() * int64_t(LAYER_W) * LAYER_H * 4);
}
BENCHMARK(BM_OpaqueCoverageScan)->Unit(benchmark::kMillisecond);

// Reading the same bytes once: the alpha of every pixel summed.
void BM_PlainReadBaseline(benchmark::State& state) {
    auto layer = PaintedLayer();
    const auto bytes = std::as_const(layer->Pixels()).GetRawTextureData();
    for (auto _ : state) {
        uint64_t opaque = 0;
        for (std::size_t i = 3; i < bytes.size(); i += 4) opaque += bytes[i] > 0;
        benchmark::DoNotOptimize(opaque);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(bytes.size()));
}
BENCHMARK(BM_PlainReadBaseline)->Unit(benchmark::kMillisecond);

// The main painting's region grid over the same layer (50 cells across).
void BM_AreaGridScan(benchmark::State& state) {
    auto layer = PaintedLayer();
    AreaColorSampler sampler(layer, 50);
    for (auto _ : state) {
        sampler.ScanSamples(float(LAYER_H) / LAYER_W);
        benchmark::DoNotOptimize(sampler.SampleData().data());
    }
}
BENCHMARK(BM_AreaGridScan)->Unit(benchmark::kMicrosecond);

// One frame of the repair painting's measurement: a fifth of the 160-wide grid.
void BM_RepairSliceFrame(benchmark::State& state) {
    auto layer = PaintedLayer();
    const float ratio = float(LAYER_H) / LAYER_W;
    RepairPaintSamplerCache cache;
    cache.TotalNodeCount = 160 * int(std::floor(160 * ratio));
    cache.NodeCountForEachPrerender = {cache.TotalNodeCount};
    RepairPaintSampler sampler(160, ratio, cache, {RepairPaintingSetting{}});
    int slice = 0;
    for (auto _ : state) {
        sampler.UpdatePaintedSliced(slice, 5, *layer, 4);
        slice = (slice + 1) % 5;
        if (slice == 0) sampler.ClearPainted();
    }
}
BENCHMARK(BM_RepairSliceFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
