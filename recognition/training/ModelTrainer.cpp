/*
 * Builds a labelled sample set by writing letters and scribbles on a canvas, trains one machine
 * per symbol on it, counts how well a model names samples, and writes the model as a packed file.
 * A SampleSet goes from MakeSamples to TrainModel and Score, with descriptions and labels matched
 * by index. The seeds fix the random draws, so the order of the loops affects the result.
 */
#include "recognition/training/ModelTrainer.h"

#include <map>
#include <random>

#include "platform/serial/Gzip.h"
#include "puzzles/jacksign/WrittenArea.h"
#include "recognition/SequentialMinimalOptimization.h"
#include "services/util/BinaryAssetFileSystem.h"

namespace ImageRecognition::Training {

SampleSet MakeSamples(LetterCanvas& canvas, const TrainingSettings& settings) {
    SampleSet out;
    // One generator runs through the whole set, so raising SamplesPerSymbol also changes the later
    // letters and scribbles. The defaults give 5 x 60 + 100 = 400 samples.
    std::mt19937 rng(settings.Seed);
    auto add = [&](const Strokes& unit, const std::string& label) {
        float brushScale = 1;
        const Strokes placed = PlaceOnPage(unit, settings.Setup, settings.Jitter, rng, brushScale);
        auto written = canvas.Write(placed, brushScale);
        std::vector<double> d = Tovasi::Puzzles::DescribeWriting(*written);
        // Kept to single precision: the support vectors then pack to half the size in the
        // shipped file, far below any difference the machines tell apart.
        for (double& v : d) v = static_cast<float>(v);
        out.Descriptions.push_back(std::move(d));
        out.Labels.push_back(label);
    };
    for (const std::string& symbol : ModelSymbols())
        for (int i = 0; i < settings.SamplesPerSymbol; ++i) add(LetterShape(symbol), symbol);
    for (int i = 0; i < settings.Scribbles; ++i) add(ScribbleShape(rng), SCRIBBLE);
    return out;
}

SVMTrainedModelBinary TrainModel(const SampleSet& samples, unsigned seed) {
    SVMTrainedModelBinary model;
    // The first description sets the input length for the machines, so the others must match it.
    const int inputs = samples.Descriptions.empty() ? 0 : static_cast<int>(samples.Descriptions[0].size());
    SequentialMinimalOptimization::Seed(seed);
    for (const std::string& symbol : ModelSymbols()) {
        std::vector<int> outputs;
        // Scribbles count as -1 for each machine. With the default counts that makes 60 samples at
        // 1 against 340 at -1.
        for (const std::string& label : samples.Labels) outputs.push_back(label == symbol ? 1 : -1);
        auto machine = std::make_shared<KernelSupportVectorMachine>(
            std::make_shared<PolyKernel>(), inputs, std::vector<std::vector<double>>{}, std::vector<double>{}, 0.0);
        SequentialMinimalOptimization smo(machine, samples.Descriptions, outputs);
        smo.Run(false);
        TrainedData data;
        data.Symbol = symbol;
        data.Weights = machine->Weights();
        data.Threshold = machine->Threshold();
        for (const auto& v : machine->SupportVectors()) {
            data.SupportVectors.push_back(v);
            data.SupportVectorsForSerialize.push_back({v});
        }
        model.TrainedData.push_back(std::move(data));
    }
    model.CreateSVM();
    return model;
}

std::vector<LabelScore> Score(const SVMTrainedModelBinary& model, const SampleSet& samples) {
    std::vector<LabelScore> scores;
    for (const std::string& s : ModelSymbols()) scores.push_back({s});
    scores.push_back({SCRIBBLE});
    for (std::size_t i = 0; i < samples.Descriptions.size(); ++i) {
        for (LabelScore& score : scores) {
            // A sample meets one row at most, so Predict runs no more than once for it, and a
            // label without a row is not counted. A letter answered with UNKNOWN raises Total but
            // not Right.
            if (score.Label != samples.Labels[i]) continue;
            const std::string predicted = model.Predict(samples.Descriptions[i]);
            const bool right =
                score.Label == SCRIBBLE ? predicted == SVMTrainedModelBinary::UNKNOWN : predicted == score.Label;
            score.Right += right ? 1 : 0;
            ++score.Total;
        }
    }
    return scores;
}

bool WriteModelFile(const SVMTrainedModelBinary& model, const std::string& path, std::string& error) {
    const std::vector<std::uint8_t> bytes = Tovasi::BinaryAssetFileSystem::SerializeObject(model);
    // An empty stream stops here with the error set, before the path is touched.
    if (bytes.empty()) {
        error = "the model could not be written as an object stream";
        return false;
    }
    return Platform::Gzip::WriteFileAtomic(path, Platform::Gzip::Compress(bytes, 9), error);
}

}  // namespace ImageRecognition::Training
