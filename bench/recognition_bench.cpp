/*
 * Times letter recognition and the training of its model, and, when TOVASI_BENCH_OPENCV_ML is
 * defined, the same kind of work done with OpenCV. The recognition runs of our own code unpack the
 * stored model, build its machines with CreateSVM, and then loop over describing a picture and
 * predicting from that description, with the loading left outside the timed loop. Pictures come
 * from a computed ring or from strokes written on a LetterCanvas and copied off it. The OpenCV
 * runs and BM_TrainDemoMachines share one set of pictures, built on first use, so both sides train
 * on identical input.
 */
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>

#include "platform/core/Reset.h"
#include "platform/log/Log.h"
#include "platform/render/Texture.h"
#include "platform/serial/Gzip.h"
#include "puzzles/jacksign/WrittenArea.h"
#include "recognition/ExtensionMethods.h"
#include "recognition/HOGDescriptor.h"
#include "recognition/SVMTrainedModelBinary.h"
#include "recognition/training/ModelTrainer.h"

#ifdef TOVASI_BENCH_OPENCV_ML
#include <opencv2/imgproc.hpp>
#include <opencv2/ml.hpp>
#include <opencv2/objdetect.hpp>
#endif

namespace {

using ImageRecognition::HOGDescriptor;
using ImageRecognition::SVMTrainedModelBinary;

// The demo's shipped model.
std::unique_ptr<SVMTrainedModelBinary> ShippedModel() {
    std::vector<std::uint8_t> gz, bytes;
    std::string error;
    const std::string path = TOVASI_SOURCE_DIR "/content/demo/StreamingAssets/TrainedModel.bat.gzip";
    // The two steps are chained with ||, so Decompress runs only after the file was read into gz.
    // The error text stays in this function: a caller sees a null pointer and skips its run.
    if (!Platform::Gzip::ReadFile(path, gz, error) || !Platform::Gzip::Decompress(gz, bytes, error)) return nullptr;
    Platform::Nrbf::Graph g;
    if (!Platform::Nrbf::Read(bytes, SVMTrainedModelBinary::BinaryReadOptions(), g, error)) return nullptr;
    return SVMTrainedModelBinary::FromBinaryGraph(g, Platform::Nrbf::Value::Ref(g.rootId), error);
}

// A written letter: a ring of black ink on a transparent page.
Platform::Texture2D Drawing(int size) {
    Platform::Texture2D t(size, size);
    // With size 512 the centre is 256, the radius 153.6 and w 20.48, so ink lies between about 133
    // and 174 pixels from the centre.
    const float c = size * 0.5f, r = size * 0.3f, w = size * 0.04f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x)
            if (std::abs(std::hypot(x - c, y - c) - r) < w) t.SetPixel(x, y, Platform::Color(0, 0, 0, 1));
    return t;
}

// One check of the signature puzzle: grey version, features, then every machine.
void BM_RecogniseDrawing(benchmark::State& state) {
    Platform::Reset();
    auto model = ShippedModel();
    if (!model) {
        state.SkipWithError("the shipped model does not read");
        return;
    }
    // Must come before the first Predict, and is done here so that building the machines does not
    // count in the time.
    model->CreateSVM();
    const Platform::Texture2D drawing = Drawing(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto grey = ImageRecognition::ExtensionMethods::GetGrayScaleVersion(drawing);
        // A new descriptor each round, so its construction and the grey version's are part of the
        // measured cost, as in a real check.
        HOGDescriptor hog;
        hog.MakeHOG(*grey);
        benchmark::DoNotOptimize(model->Predict(hog.HOGDescription));
    }
}
BENCHMARK(BM_RecogniseDrawing)->Arg(512)->Unit(benchmark::kMillisecond);

}  // namespace

// ---- the signature check and the demo model's training ----

namespace {

using namespace ImageRecognition::Training;

// A picture that outlives the canvas it was read from.
std::shared_ptr<Platform::Texture2D> KeptCopy(const Platform::Texture2D& t) {
    auto copy = std::make_shared<Platform::Texture2D>(t.Width(), t.Height());
    // Both textures have the same width and height, so the pixel array fits one to one.
    copy->SetPixels32(t.GetPixels32());
    return copy;
}

// A letter written on the signature canvas, read as the puzzle reads it.
std::shared_ptr<Platform::Texture2D> WrittenLetter(const std::string& symbol) {
    LetterCanvas canvas;
    // The fixed seed starts the same random sequence on every call, so repeated runs measure the
    // same letter.
    std::mt19937 rng(99);
    float brush = 1;
    // The copy is taken inside the return expression, while the local canvas still exists.
    return KeptCopy(
        *canvas.Write(PlaceOnPage(LetterShape(symbol), WritingSetup{}, WritingJitter{}, rng, brush), brush));
}

// One recognition of the painted area: grey version, HOG and the demo model's five machines.
void BM_RecognisePaintedArea(benchmark::State& state) {
    Platform::Reset();
    auto model = ShippedModel();
    if (!model) {
        state.SkipWithError("the shipped model does not read");
        return;
    }
    model->CreateSVM();
    auto written = WrittenLetter("K");
    // The canvas is gone by now. What the loop needs, the model and the copied picture, is held by
    // local pointers across this second reset.
    Platform::Reset();
    for (auto _ : state) {
        const std::vector<double> d = Tovasi::Puzzles::DescribeWriting(*written);
        benchmark::DoNotOptimize(model->Predict(d));
    }
}
BENCHMARK(BM_RecognisePaintedArea)->Unit(benchmark::kMillisecond);

// The demo model from its default seed: writing every sample on the canvas, then the machines.
void BM_TrainDemoModel(benchmark::State& state) {
    const TrainingSettings settings;
    for (auto _ : state) {
        Platform::Reset();
        SampleSet samples;
        {
            // The inner scope ends the canvas before training starts; samples is declared outside
            // it and lives on.
            LetterCanvas canvas(settings.Setup);
            samples = MakeSamples(canvas, settings);
        }
        benchmark::DoNotOptimize(TrainModel(samples, settings.Seed));
    }
    Platform::Reset();
}
// One iteration, so the figure is a single full training and not an average.
BENCHMARK(BM_TrainDemoModel)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

#ifdef TOVASI_BENCH_OPENCV_ML
namespace {

// Rows are written in reverse: with a height of 100, texture row 0 lands in matrix row 99.
cv::Mat GreyMat(const Platform::Texture2D& t) {
    cv::Mat m(t.Height(), t.Width(), CV_8UC1);
    for (int y = 0; y < t.Height(); ++y)
        for (int x = 0; x < t.Width(); ++x) {
            Platform::Color c = t.GetPixel(x, y);
            // An untouched pixel is black with alpha 0 and would read as ink once alpha is
            // dropped, so it becomes white paper. Real black ink has alpha 1 and stays as it is.
            if (c.r == 0 && c.g == 0 && c.b == 0 && c.a == 0) c = Platform::Color(1, 1, 1, 1);
            // The cast cuts off the fraction: a grey of 0.5 gives 127.5 and is stored as 127.
            m.at<unsigned char>(t.Height() - 1 - y, x) =
                static_cast<unsigned char>(ImageRecognition::ExtensionMethods::Gray(c) * 255);
        }
    return m;
}

// The same work with an established vision library: a 128 x 128 HOG of 8 x 8 cells in 2 x 2
// blocks with 9 bins (8100 values), and a polynomial-kernel SVM per symbol.
cv::HOGDescriptor LibraryHog() { return cv::HOGDescriptor({128, 128}, {16, 16}, {8, 8}, {8, 8}, 9); }

std::vector<float> LibraryDescribe(const cv::HOGDescriptor& hog, const Platform::Texture2D& written) {
    cv::Mat resized;
    // Scaled to exactly one detection window, so compute yields one description whatever the size
    // of the writing: 15 x 15 block positions, 4 cells each, 9 bins, 8100 values.
    cv::resize(GreyMat(written), resized, {128, 128}, 0, 0, cv::INTER_LINEAR);
    std::vector<float> d;
    hog.compute(resized, d);
    return d;
}

// The demo model's writings as pictures, made once.
struct DemoPictures {
    // Runs parallel to labels: the picture at index i was written for the label at index i.
    std::vector<std::shared_ptr<Platform::Texture2D>> pictures;
    std::vector<std::string> labels;
};
const DemoPictures& Demo() {
    // The lambda runs on the first call and later calls return the same object. That first call
    // resets the platform, so make it before setting up platform state of your own.
    static const DemoPictures demo = [] {
        DemoPictures d;
        const TrainingSettings settings;
        Platform::Reset();
        LetterCanvas canvas(settings.Setup);
        // One generator serves all the writings in turn, so changing their order or number changes
        // the pictures that come after.
        std::mt19937 rng(settings.Seed);
        auto keep = [&](const Strokes& unit, const std::string& label) {
            float brush = 1;
            d.pictures.push_back(
                KeptCopy(*canvas.Write(PlaceOnPage(unit, settings.Setup, settings.Jitter, rng, brush), brush)));
            d.labels.push_back(label);
        };
        for (const std::string& s : ModelSymbols())
            for (int i = 0; i < settings.SamplesPerSymbol; ++i) keep(LetterShape(s), s);
        for (int i = 0; i < settings.Scribbles; ++i) keep(ScribbleShape(rng), SCRIBBLE);
        Platform::Reset();
        return d;
    }();
    return demo;
}

std::vector<cv::Ptr<cv::ml::SVM>> LibraryTrain(const cv::HOGDescriptor& hog, const DemoPictures& demo) {
    // 8100 must equal the length LibraryDescribe returns. The rows are filled with std::copy,
    // which checks no bounds, so a change to the window, block or bin sizes has to be carried over
    // here.
    cv::Mat data(static_cast<int>(demo.pictures.size()), 8100, CV_32F);
    for (std::size_t i = 0; i < demo.pictures.size(); ++i) {
        const std::vector<float> d = LibraryDescribe(hog, *demo.pictures[i]);
        std::copy(d.begin(), d.end(), data.ptr<float>(static_cast<int>(i)));
    }
    std::vector<cv::Ptr<cv::ml::SVM>> machines;
    for (const std::string& s : ModelSymbols()) {
        cv::Mat y(static_cast<int>(demo.labels.size()), 1, CV_32S);
        // One machine against the rest: for the symbol "K", pictures labelled "K" get 1 and all
        // others, scribbles with another label included, get -1.
        for (std::size_t i = 0; i < demo.labels.size(); ++i)
            y.at<int>(static_cast<int>(i)) = demo.labels[i] == s ? 1 : -1;
        auto svm = cv::ml::SVM::create();
        svm->setType(cv::ml::SVM::C_SVC);
        svm->setKernel(cv::ml::SVM::POLY);
        // With gamma 1 and coef0 0 the kernel is the squared dot product: two descriptions whose
        // dot product is 3 give 9.
        svm->setDegree(2);
        svm->setGamma(1);
        svm->setCoef0(0);
        svm->setC(1);
        svm->train(data, cv::ml::ROW_SAMPLE, y);
        machines.push_back(svm);
    }
    return machines;
}

// HOG of every demo writing and one polynomial machine per symbol, by the library.
void BM_LibraryTrainDemoModel(benchmark::State& state) {
    // Fetched before the loop, so writing the pictures is not timed; describing them is, since
    // LibraryTrain does it.
    const DemoPictures& demo = Demo();
    const cv::HOGDescriptor hog = LibraryHog();
    for (auto _ : state) benchmark::DoNotOptimize(LibraryTrain(hog, demo));
}
BENCHMARK(BM_LibraryTrainDemoModel)->Unit(benchmark::kSecond)->Iterations(1);

// The same HOG and machines, ours: describing every demo writing and the SMO trainer.
void BM_TrainDemoMachines(benchmark::State& state) {
    const DemoPictures& demo = Demo();
    for (auto _ : state) {
        SampleSet samples;
        for (std::size_t i = 0; i < demo.pictures.size(); ++i) {
            // Described inside the loop to match LibraryTrain, which also computes its
            // descriptions within the timed part.
            samples.Descriptions.push_back(Tovasi::Puzzles::DescribeWriting(*demo.pictures[i]));
            samples.Labels.push_back(demo.labels[i]);
        }
        benchmark::DoNotOptimize(TrainModel(samples, 1));
    }
}
BENCHMARK(BM_TrainDemoMachines)->Unit(benchmark::kSecond)->Iterations(1);

void BM_LibraryRecognisePaintedArea(benchmark::State& state) {
    const cv::HOGDescriptor hog = LibraryHog();
    // Training is setup here and not timed, but it repeats each time the benchmark library calls
    // this function to settle on an iteration count. Demo() may reset the platform, so this comes
    // before the letter is written.
    const auto machines = LibraryTrain(hog, Demo());
    Platform::Reset();
    auto written = WrittenLetter("K");
    Platform::Reset();
    for (auto _ : state) {
        const std::vector<float> d = LibraryDescribe(hog, *written);
        // A header over d's memory without a copy, so d must outlive row. The constructor wants a
        // non-const pointer; predict just reads through it.
        cv::Mat row(1, 8100, CV_32F, const_cast<float*>(d.data()));
        float best = 0;
        // Every machine's output goes into best, so no prediction can be dropped as unused.
        for (auto& m : machines) best = std::max(best, m->predict(row, cv::noArray(), cv::ml::StatModel::RAW_OUTPUT));
        benchmark::DoNotOptimize(best);
    }
}
BENCHMARK(BM_LibraryRecognisePaintedArea)->Unit(benchmark::kMillisecond);

}  // namespace
#endif
