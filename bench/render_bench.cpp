/*
 * Times shader blurs, texture fills, PNG encoding and a batch of sprite steps, and sets some of
 * them beside a yardstick: memcpy, libpng and, when TOVASI_BENCH_OPENCV is defined, OpenCV's
 * filters. Inputs are computed patterns made before the timed loop, so runs are repeatable and
 * need no image files. The three shader blurs share one body and differ in the shader name; their
 * thread argument sets the job pool's worker count. The OpenCV runs filter the same pattern and
 * set that library's own thread count instead.
 */
#include <benchmark/benchmark.h>
#include <png.h>

#include <cstring>
#include <vector>

#include "platform/device/Jobs.h"
#include "platform/render/Graphics.h"
#include "platform/render/TextureIO.h"
#include "services/common/SimpleSpriteAnimation.h"

#ifdef TOVASI_BENCH_OPENCV
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

using namespace Platform;

namespace {

// Blurs run on the job pool: Arg is the number of threads (the calling one included).
void UseThreads(int threads) { Jobs::SetWorkerCount(threads - 1); }

// Red climbs over 64 columns and green over 32 rows, then both start again: x = 96 gives 32 / 64 =
// 0.5 and y = 40 gives 8 / 32 = 0.25.
std::shared_ptr<Texture2D> Pattern(int w, int h) {
    auto src = std::make_shared<Texture2D>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) src->SetPixel(x, y, Color((x % 64) / 64.0f, (y % 32) / 32.0f, 0.5f, 1));
    return src;
}

void Blur(benchmark::State& state, const char* shader) {
    // An argument of 8 asks for 7 workers beside the calling thread; 1 asks for none, so the
    // caller does all the work.
    UseThreads(static_cast<int>(state.range(0)));
    auto src = Pattern(1080, 1920);
    RenderTexture dst(1080, 1920);
    Material m(Shader::Find(shader));
    m.SetVector("_GoldenRot", {-0.7373688f, 0.6754904f, -0.6754904f, -0.7373688f});
    // The last two values are one over the width and height of the target, so they must change
    // together with the sizes above.
    m.SetVector("_Params", {8, 1, 1 / 1080.0f, 1 / 1920.0f});
    m.SetVector("_Gradient", {0, 0, 0.8f, 0});
    m.SetFloat("_Radius", 5);
    m.SetFloat("_Offset", 6.6f);
    for (auto _ : state) {
        Graphics::Blit(src.get(), &dst, &m);
        benchmark::DoNotOptimize(dst.Pixels().GetRawTextureData().data());
    }
    // Four bytes a pixel, 8,294,400 bytes a round.
    state.SetBytesProcessed(state.iterations() * int64_t(1080) * 1920 * 4);
    UseThreads(Jobs::WorkerCount() + 1);
}

void BM_BokehBlur(benchmark::State& s) { Blur(s, "Custom/UI/BokehBlur"); }
void BM_DualBlur(benchmark::State& s) { Blur(s, "Custom/UI/DualBlur"); }
void BM_IrisBlur(benchmark::State& s) { Blur(s, "Custom/UI/UIIrisBlur"); }

// Clearing a screen-sized target, against a plain copy of a buffer of the same size.
void BM_FillScreenTexture(benchmark::State& state) {
    Texture2D t(1920, 1080);
    float k = 0;
    for (auto _ : state) {
        t.Fill(Color(k, 0.5f, 0.25f, 1));
        // The colour differs from one round to the next; k climbs by 0.1 and returns to 0 once it
        // is above 0.9.
        k = k > 0.9f ? 0 : k + 0.1f;
        benchmark::DoNotOptimize(t.GetRawTextureData().data());
    }
    state.SetBytesProcessed(state.iterations() * int64_t(1920) * 1080 * 4);
}

void BM_MemcpyScreenBaseline(benchmark::State& state) {
    // b takes its size from a, which works because a is declared first in the same statement.
    std::vector<uint8_t> a(std::size_t(1920) * 1080 * 4, 7), b(a.size());
    for (auto _ : state) {
        std::memcpy(b.data(), a.data(), a.size());
        benchmark::DoNotOptimize(b.data());
        // Makes the compiler assume the copied bytes are read, so it cannot drop the memcpy.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * int64_t(a.size()));
}

// A capture-like picture: flat areas, gradients and some detail.
std::shared_ptr<Texture2D> Capture() {
    auto t = std::make_shared<Texture2D>(1920, 1080);
    auto bytes = t->GetRawTextureData();
    for (int y = 0; y < 1080; ++y)
        for (int x = 0; x < 1920; ++x) {
            // Rows lie one after another with four bytes a pixel: x = 2, y = 1 starts at byte
            // (1920 + 2) * 4 = 7688.
            uint8_t* p = &bytes[(std::size_t(y) * 1920 + x) * 4];
            bool panel = x > 400 && x < 1500 && y > 200 && y < 900;
            p[0] = panel ? 230 : static_cast<uint8_t>(x * 255 / 1919);
            // Inside the panel, squares of 40 pixels alternate between 200 and 230: x = 440, y =
            // 240 gives 11 + 6 = 17, odd, so 230; x = 480 gives 18, so 200.
            p[1] =
                panel ? static_cast<uint8_t>(200 + (x / 40 + y / 40) % 2 * 30) : static_cast<uint8_t>(y * 255 / 1079);
            // Fine detail from 100 to 115 that changes from pixel to pixel: x = 5, y = 3 gives 6
            // and so 106.
            p[2] = static_cast<uint8_t>(((x ^ y) & 15) + 100);
            p[3] = 255;
        }
    return t;
}

void BM_EncodePngCapture(benchmark::State& state) {
    auto t = Capture();
    std::size_t size = 0;
    for (auto _ : state) {
        auto png = TextureIO::EncodeToPNG(*t);
        size = png.size();
        benchmark::DoNotOptimize(png.data());
    }
    // The encoded size goes beside the time under the same counter name as in the libpng run, so
    // speed gained by weaker compression shows.
    state.counters["bytes"] = static_cast<double>(size);
}

// libpng as a plain user calls it, on the same rows, into memory.
void BM_LibpngDefaultBaseline(benchmark::State& state) {
    auto t = Capture();
    auto bytes = t->GetRawTextureData();
    std::vector<png_bytep> rows(1080);
    // PNG takes the top row first, so the order is reversed: rows[0] points at texture row 1079.
    // These are pointers into t's pixels, not copies, so t must live through the loop.
    for (int y = 0; y < 1080; ++y) rows[y] = bytes.data() + std::size_t(1079 - y) * 1920 * 4;
    std::size_t size = 0;
    for (auto _ : state) {
        std::vector<uint8_t> out;
        png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
        png_infop info = png_create_info_struct(png);
        png_set_write_fn(
            png, &out,
            [](png_structp p, png_bytep d, png_size_t n) {
                // libpng takes a plain function pointer, so the lambda captures nothing and finds
                // the output vector through the io pointer set with it.
                auto* v = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(p));
                v->insert(v->end(), d, d + n);
            },
            nullptr);
        png_set_IHDR(png, info, 1920, 1080, 8, PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        png_write_image(png, rows.data());
        png_write_end(png, info);
        // A write struct serves one image, so each round makes and frees its own; without this
        // every round would leak one.
        png_destroy_write_struct(&png, &info);
        size = out.size();
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["bytes"] = static_cast<double>(size);
}

void BM_FlipBookStep(benchmark::State& state) {
    const int n = 1000;
    std::vector<int> idx(n, 0), len(n, 4);
    std::vector<float> time(n, 0), delta(n, 1 / 3.0f);
    // The job holds raw pointers into the four vectors, and the copy captured below shares them.
    // The vectors must outlive the work, which Complete() waits for in each round.
    Tovasi::SpriteLoopJob job{idx.data(), time.data(), len.data(), delta.data(), 1 / 60.0f};
    for (auto _ : state) {
        Jobs::Schedule(n, 1, [job](int i) { job.Execute(i); }).Complete();
        benchmark::DoNotOptimize(idx.data());
    }
}

}  // namespace

// Wall time is reported because the main thread's processor time would leave out what the pool's
// workers do.
BENCHMARK(BM_BokehBlur)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DualBlur)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_IrisBlur)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FillScreenTexture)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_MemcpyScreenBaseline)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EncodePngCapture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibpngDefaultBaseline)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FlipBookStep)->Unit(benchmark::kMicrosecond);

#ifdef TOVASI_BENCH_OPENCV
// The blurs' yardstick, where OpenCV is installed: its Gaussian and box filters on a picture
// of the same size, at one thread and at eight.
namespace {

// The blurs' own picture.
cv::Mat CvPattern() {
    auto t = Pattern(1080, 1920);
    // OpenCV takes rows before columns, the reverse of Pattern's width and height. A newly created
    // matrix has no padding between rows, so one memcpy fills it.
    cv::Mat m(1920, 1080, CV_8UC4);
    std::memcpy(m.data, t->GetRawTextureData().data(), t->GetRawTextureData().size());
    return m;
}

// Arg 0: threads; arg 1: kernel size.
void BM_OpenCvGaussian(benchmark::State& state) {
    cv::setNumThreads(static_cast<int>(state.range(0)));
    cv::Mat src = CvPattern(), dst;
    const int k = static_cast<int>(state.range(1));
    for (auto _ : state) {
        // The kernel size must be odd. A sigma of 0 lets OpenCV derive it from the size: 2.0 for
        // 11 and 3.5 for 21.
        cv::GaussianBlur(src, dst, cv::Size(k, k), 0);
        benchmark::DoNotOptimize(dst.data);
    }
}

void BM_OpenCvBox(benchmark::State& state) {
    cv::setNumThreads(static_cast<int>(state.range(0)));
    cv::Mat src = CvPattern(), dst;
    const int k = static_cast<int>(state.range(1));
    for (auto _ : state) {
        cv::blur(src, dst, cv::Size(k, k));
        benchmark::DoNotOptimize(dst.data);
    }
}

// The dual blur's shape: half size down, a small filter, and back up.
void BM_OpenCvPyramid(benchmark::State& state) {
    cv::setNumThreads(static_cast<int>(state.range(0)));
    cv::Mat src = CvPattern(), half, dst;
    for (auto _ : state) {
        cv::pyrDown(src, half);
        // The size is passed so that dst matches the source exactly; half is 540 x 960 here.
        cv::pyrUp(half, dst, src.size());
        benchmark::DoNotOptimize(dst.data);
    }
}

}  // namespace

// Each pair is threads, then kernel size, so both sizes are measured at one thread and at eight.
BENCHMARK(BM_OpenCvGaussian)
    ->Args({1, 11})
    ->Args({8, 11})
    ->Args({1, 21})
    ->Args({8, 21})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_OpenCvBox)
    ->Args({1, 11})
    ->Args({8, 11})
    ->Args({1, 21})
    ->Args({8, 21})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
// Takes threads alone, since the pyramid functions have a fixed filter size.
BENCHMARK(BM_OpenCvPyramid)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif
