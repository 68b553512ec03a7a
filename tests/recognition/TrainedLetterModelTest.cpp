/*
 * Measures how well the shipped letter model, and one trained afresh from the default settings,
 * recognise generated writings. MakeSamples draws letters and scribbles on a canvas, and Score
 * counts the right answers for each label. The seeds used for scoring differ from the training's,
 * so the result speaks for new writings and not for remembered ones.
 */
#include <gtest/gtest.h>

#include <cstdio>

#include "platform/serial/Gzip.h"
#include "recognition/SVMTrainedModelBinary.h"
#include "recognition/training/ModelTrainer.h"
#include "support/DataFolderTest.h"

using namespace ImageRecognition;
using namespace ImageRecognition::Training;

namespace {

const std::string SHIPPED = TOVASI_SOURCE_DIR "/content/demo/StreamingAssets/TrainedModel.bat.gzip";

std::unique_ptr<SVMTrainedModelBinary> ReadShipped() {
    std::vector<std::uint8_t> gz, bytes;
    std::string error;
    // Unpacks, then parses, then builds the model. A failure at any step gives null, and the error
    // text is dropped.
    if (!Platform::Gzip::ReadFile(SHIPPED, gz, error) || !Platform::Gzip::Decompress(gz, bytes, error)) return nullptr;
    Platform::Nrbf::Graph g;
    if (!Platform::Nrbf::Read(bytes, SVMTrainedModelBinary::BinaryReadOptions(), g, error)) return nullptr;
    return SVMTrainedModelBinary::FromBinaryGraph(g, Platform::Nrbf::Value::Ref(g.rootId), error);
}

// Writings the models never saw: other seeds than the training's.
SampleSet Unseen(unsigned seed) {
    // Settings not changed here keep their defaults, so the canvas is set up as it is for the
    // training.
    TrainingSettings unseen;
    unseen.Seed = seed;
    unseen.SamplesPerSymbol = 20;
    unseen.Scribbles = 40;
    LetterCanvas canvas(unseen.Setup);
    return MakeSamples(canvas, unseen);
}

void ExpectRecognisesWell(const SVMTrainedModelBinary& model, const SampleSet& samples, const char* which) {
    for (const LabelScore& s : Score(model, samples)) {
        std::printf("%s: %-8s %2d / %2d recognised right\n", which, s.Label.c_str(), s.Right, s.Total);
        // A scribble must never pass as a letter, so one miss fails the test. Letters have some
        // room: 18 right out of 20 is 0.90 and fails.
        if (s.Label == SCRIBBLE)
            EXPECT_EQ(s.Right, s.Total) << which << ": a scribble was taken for a letter";
        else
            EXPECT_GE(s.Share(), 0.95) << which << ": " << s.Label;
    }
}

class TrainedLetterModelTest : public TestSupport::DataFolderTest {
protected:
    TrainedLetterModelTest() : DataFolderTest("tovasi-letters") {}
};

TEST_F(TrainedLetterModelTest, ShippedModelKnowsEveryLetterOfTheSignatureAndNoScribble) {
    auto model = ReadShipped();
    ASSERT_NE(model, nullptr);
    std::vector<std::string> symbols;
    for (const auto& d : model->TrainedData) symbols.push_back(d.Symbol);
    EXPECT_EQ(symbols, ModelSymbols());
    // A model that was read holds just its records; the machines have to be built before it can be
    // scored.
    model->CreateSVM();
    ExpectRecognisesWell(*model, Unseen(4242), "shipped");
}

// The shipped model is what the trainer makes from its default seed: a retrain recognises as well.
TEST_F(TrainedLetterModelTest, RetrainingWithTheDefaultSeedRecognisesAsWell) {
    const TrainingSettings settings;
    SampleSet training;
    {
        // The samples outlive the canvas, which is gone at the end of this block, before the
        // training begins and before Unseen makes a canvas of its own.
        LetterCanvas canvas(settings.Setup);
        training = MakeSamples(canvas, settings);
    }
    const SVMTrainedModelBinary model = TrainModel(training, settings.Seed);
    auto shipped = ReadShipped();
    ASSERT_NE(shipped, nullptr);
    ASSERT_EQ(model.TrainedData.size(), shipped->TrainedData.size());
    for (std::size_t i = 0; i < model.TrainedData.size(); ++i) {
        EXPECT_EQ(model.TrainedData[i].Symbol, shipped->TrainedData[i].Symbol);
        // Compares how many support vectors were kept for each symbol and not the weights
        // themselves.
        EXPECT_EQ(model.TrainedData[i].Weights.size(), shipped->TrainedData[i].Weights.size())
            << model.TrainedData[i].Symbol;
    }
    Platform::Reset();
    ExpectRecognisesWell(model, Unseen(777), "retrained");
}

}  // namespace
