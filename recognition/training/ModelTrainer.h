#pragma once

#include <memory>
#include <string>
#include <vector>

#include "recognition/SVMTrainedModelBinary.h"
#include "recognition/training/LetterWriter.h"

namespace ImageRecognition::Training {

// What a model is trained from; the seed fixes every writing and the trainer's own choices.
struct TrainingSettings {
    unsigned Seed = 1;
    int SamplesPerSymbol = 60;
    int Scribbles = 100;
    WritingSetup Setup;
    WritingJitter Jitter;
};

// Label of the writings that are no letter.
inline constexpr const char* SCRIBBLE = "scribble";

// Written pictures described as the signature check describes them, with what was written.
struct SampleSet {
    std::vector<std::vector<double>> Descriptions;
    std::vector<std::string> Labels;
};

// Writes every model symbol SamplesPerSymbol times and Scribbles scribbles on the canvas, each
// with its own jitter from the seed.
SampleSet MakeSamples(LetterCanvas& canvas, const TrainingSettings& settings);

// One polynomial-kernel machine per model symbol (its writings against all others), trained
// with the SMO trainer.
SVMTrainedModelBinary TrainModel(const SampleSet& samples, unsigned seed);

// How many writings of a label the model names right (a scribble is right when it names none).
struct LabelScore {
    std::string Label;
    int Right = 0;
    int Total = 0;
    double Share() const { return Total > 0 ? static_cast<double>(Right) / Total : 0.0; }
};
std::vector<LabelScore> Score(const SVMTrainedModelBinary& model, const SampleSet& samples);

// The whole run of the tool: samples, training, the model file (gzip of its object stream).
bool WriteModelFile(const SVMTrainedModelBinary& model, const std::string& path, std::string& error);

}  // namespace ImageRecognition::Training
