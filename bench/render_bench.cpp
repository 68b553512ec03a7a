#include <benchmark/benchmark.h>

#include <vector>

#include "platform/render/Graphics.h"
#include "story/common/SimpleSpriteAnimation.h"

using namespace Platform;

namespace {

void Blur(benchmark::State& state, const char* shader) {
    auto src = std::make_shared<Texture2D>(1080, 1920);
    for (int y = 0; y < 1920; ++y)
        for (int x = 0; x < 1080; ++x) src->SetPixel(x, y, Color((x % 64) / 64.0f, (y % 32) / 32.0f, 0.5f, 1));
    RenderTexture dst(1080, 1920);
    Material m(Shader::Find(shader));
    m.SetVector("_GoldenRot", {-0.7373688f, 0.6754904f, -0.6754904f, -0.7373688f});
    m.SetVector("_Params", {8, 1, 1 / 1080.0f, 1 / 1920.0f});
    m.SetVector("_Gradient", {0, 0, 0.8f, 0});
    m.SetFloat("_Radius", 5);
    m.SetFloat("_Offset", 6.6f);
    for (auto _ : state) {
        Graphics::Blit(src.get(), &dst, &m);
        benchmark::DoNotOptimize(dst.Pixels().GetRawTextureData().data());
    }
}

void BM_BokehBlur(benchmark::State& s) { Blur(s, "Custom/UI/BokehBlur"); }
void BM_DualBlur(benchmark::State& s) { Blur(s, "Custom/UI/DualBlur"); }
void BM_IrisBlur(benchmark::State& s) { Blur(s, "Custom/UI/UIIrisBlur"); }

void BM_FlipBookStep(benchmark::State& state) {
    const int n = 1000;
    std::vector<int> idx(n, 0), len(n, 4);
    std::vector<float> time(n, 0), delta(n, 1 / 3.0f);
    Tovasi::SpriteLoopJob job{idx.data(), time.data(), len.data(), delta.data(), 1 / 60.0f};
    for (auto _ : state) {
        Jobs::Schedule(n, 1, [job](int i) { job.Execute(i); }).Complete();
        benchmark::DoNotOptimize(idx.data());
    }
}

}  // namespace

BENCHMARK(BM_BokehBlur)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DualBlur)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_IrisBlur)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlipBookStep)->Unit(benchmark::kMicrosecond);
