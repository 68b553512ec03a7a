// tovasi-train: trains the signature puzzle's letter recogniser and writes its model file.
//
//   tovasi-train OUTPUT.bat.gzip [--seed N] [--samples N] [--scribbles N]
//
// Every writing is rendered on the game's own colouring canvas with jitter from the seed, then
// described and trained as the puzzle checks a letter; the same seed gives the same model.

#include <cstdio>
#include <cstdlib>
#include <string>

#include "platform/core/Reset.h"
#include "recognition/training/ModelTrainer.h"

int main(int argc, char** argv) {
    using namespace ImageRecognition::Training;
    if (argc < 2) {
        std::fprintf(stderr, "usage: tovasi-train OUTPUT.bat.gzip [--seed N] [--samples N] [--scribbles N]\n");
        return 2;
    }
    TrainingSettings settings;
    const std::string output = argv[1];
    for (int i = 2; i + 1 < argc; i += 2) {
        const std::string flag = argv[i];
        const long value = std::strtol(argv[i + 1], nullptr, 10);
        if (value <= 0) {
            std::fprintf(stderr, "%s wants a positive number\n", flag.c_str());
            return 2;
        }
        if (flag == "--seed")
            settings.Seed = static_cast<unsigned>(value);
        else if (flag == "--samples")
            settings.SamplesPerSymbol = static_cast<int>(value);
        else if (flag == "--scribbles")
            settings.Scribbles = static_cast<int>(value);
        else {
            std::fprintf(stderr, "unknown option %s\n", flag.c_str());
            return 2;
        }
    }

    Platform::Reset();
    SampleSet samples;
    {
        LetterCanvas canvas(settings.Setup);
        samples = MakeSamples(canvas, settings);
    }
    const auto model = TrainModel(samples, settings.Seed);

    // How it does on writings it has not seen.
    TrainingSettings check = settings;
    check.Seed = settings.Seed + 1000;
    SampleSet unseen;
    {
        Platform::Reset();
        LetterCanvas canvas(check.Setup);
        unseen = MakeSamples(canvas, check);
    }
    for (const LabelScore& s : Score(model, unseen))
        std::printf("%-8s %3d / %3d recognised right (%.1f%%)\n", s.Label.c_str(), s.Right, s.Total, 100 * s.Share());
    for (const auto& d : model.TrainedData)
        std::printf("%-8s %zu support vectors\n", d.Symbol.c_str(), d.Weights.size());

    std::string error;
    if (!WriteModelFile(model, output, error)) {
        std::fprintf(stderr, "cannot write %s: %s\n", output.c_str(), error.c_str());
        return 1;
    }
    std::printf("wrote %s\n", output.c_str());
    Platform::Reset();
    return 0;
}
