#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "platform/core/Reset.h"
#include "platform/log/Log.h"
#include "platform/render/Texture.h"
#include "platform/serial/Gzip.h"
#include "recognition/ExtensionMethods.h"
#include "recognition/HOGDescriptor.h"
#include "recognition/SVMTrainedModelBinary.h"

namespace {

using ImageRecognition::HOGDescriptor;
using ImageRecognition::SVMTrainedModelBinary;

// The demo's shipped model.
std::unique_ptr<SVMTrainedModelBinary> ShippedModel() {
    std::vector<std::uint8_t> gz, bytes;
    std::string error;
    const std::string path = TOVASI_SOURCE_DIR "/content/demo/StreamingAssets/TrainedModel.bat.gzip";
    if (!Platform::Gzip::ReadFile(path, gz, error) || !Platform::Gzip::Decompress(gz, bytes, error)) return nullptr;
    Platform::Nrbf::Graph g;
    if (!Platform::Nrbf::Read(bytes, SVMTrainedModelBinary::BinaryReadOptions(), g, error)) return nullptr;
    return SVMTrainedModelBinary::FromBinaryGraph(g, Platform::Nrbf::Value::Ref(g.rootId), error);
}

// A written letter: a ring of black ink on a transparent page.
Platform::Texture2D Drawing(int size) {
    Platform::Texture2D t(size, size);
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
    model->CreateSVM();
    const Platform::Texture2D drawing = Drawing(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        auto grey = ImageRecognition::ExtensionMethods::GetGrayScaleVersion(drawing);
        HOGDescriptor hog;
        hog.MakeHOG(*grey);
        benchmark::DoNotOptimize(model->Predict(hog.HOGDescription));
    }
}
BENCHMARK(BM_RecogniseDrawing)->Arg(512)->Unit(benchmark::kMillisecond);

}  // namespace
