// The UI blurs' yardstick: OpenCV's Gaussian and box filters on the same 1080 x 1920 RGBA
// picture, at one thread and at eight. Built only where OpenCV is installed.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

namespace {

cv::Mat Pattern() {
    cv::Mat m(1920, 1080, CV_8UC4);
    for (int y = 0; y < m.rows; ++y)
        for (int x = 0; x < m.cols; ++x)
            m.at<cv::Vec4b>(y, x) = cv::Vec4b(uchar(x % 64 * 4), uchar(y % 32 * 8), 128, 255);
    return m;
}

// Arg 0: threads; arg 1: kernel size.
void BM_OpenCvGaussian(benchmark::State& state) {
    cv::setNumThreads(static_cast<int>(state.range(0)));
    cv::Mat src = Pattern(), dst;
    const int k = static_cast<int>(state.range(1));
    for (auto _ : state) {
        cv::GaussianBlur(src, dst, cv::Size(k, k), 0);
        benchmark::DoNotOptimize(dst.data);
    }
}

void BM_OpenCvBox(benchmark::State& state) {
    cv::setNumThreads(static_cast<int>(state.range(0)));
    cv::Mat src = Pattern(), dst;
    const int k = static_cast<int>(state.range(1));
    for (auto _ : state) {
        cv::blur(src, dst, cv::Size(k, k));
        benchmark::DoNotOptimize(dst.data);
    }
}

// The dual blur's shape: half size down, a small filter, and back up.
void BM_OpenCvPyramid(benchmark::State& state) {
    cv::setNumThreads(static_cast<int>(state.range(0)));
    cv::Mat src = Pattern(), half, dst;
    for (auto _ : state) {
        cv::pyrDown(src, half);
        cv::pyrUp(half, dst, src.size());
        benchmark::DoNotOptimize(dst.data);
    }
}

}  // namespace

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
BENCHMARK(BM_OpenCvPyramid)->Arg(1)->Arg(8)->Unit(benchmark::kMillisecond)->UseRealTime();
