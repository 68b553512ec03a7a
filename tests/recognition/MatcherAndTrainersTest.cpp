/*
 * Tests the older ways to recognise a symbol, by nearest stored sample, together with the support
 * vector trainer and the helpers they share. Pictures of black and white bars become 16 x 16 grey
 * arrays, and the distance between two of them is the share of values that differ by more than a
 * threshold. Recognizer votes or picks the nearest on that distance, and Trainer uses it to decide
 * whether a new picture joins a symbol's samples. The trainer tests run on small point sets whose
 * right answer can be seen by eye.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/device/Application.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "platform/serial/Json.h"
#include "recognition/ExtensionMethods.h"
#include "recognition/Recognizer.h"
#include "recognition/SequentialMinimalOptimization.h"
#include "support/DataFolderTest.h"

using namespace ImageRecognition;
namespace fs = std::filesystem;
using Platform::Color;
using Platform::Texture2D;

namespace {

// A 16 x 16 picture whose left `dark` columns are black, the rest white.
Texture2D Bars(int dark) {
    // Comparing resamples the picture and blends the column at the edge, so two bars n columns
    // apart differ in n + 1 columns: Bars(8) and Bars(10) differ in 3 of 16, or 18.75 %. Bars(16)
    // has no edge to blend.
    Texture2D t(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) t.SetPixel(x, y, x < dark ? Color(0, 0, 0, 1) : Color(1, 1, 1, 1));
    return t;
}

GrayValue GraysOf(const Texture2D& t) { return {ExtensionMethods::GetGrayScaleValuesArray(t, 16, 16)}; }

// Starts without support vectors or weights; the training fills them in. The machine is shared, so
// a test can read the result through its own pointer after the trainer has run.
std::shared_ptr<KernelSupportVectorMachine> Machine(std::shared_ptr<const IKernel> kernel, int inputs) {
    return std::make_shared<KernelSupportVectorMachine>(std::move(kernel), inputs, std::vector<std::vector<double>>{},
                                                        std::vector<double>{}, 0.0);
}

class MatcherAndTrainersTest : public TestSupport::DataFolderTest {
protected:
    MatcherAndTrainersTest() : DataFolderTest("tovasi-matcher") {}
};

TEST_F(MatcherAndTrainersTest, SmoSeparatesAToySetAndPredictsPointsItHasNotSeen) {
    // Two clouds either side of x + y = 0, with a margin.
    const std::vector<std::vector<double>> inputs{{2, 1},   {1, 3},   {3, 2},   {2, 2.5},
                                                  {-1, -2}, {-2, -1}, {-3, -2}, {-1.5, -3}};
    const std::vector<int> outputs{1, 1, 1, 1, -1, -1, -1, -1};
    for (const bool heuristic : {false, true}) {
        SCOPED_TRACE(heuristic ? "complexity heuristic" : "C = 1");
        // Seeded anew for each pass, so that the second run does not depend on how many random
        // numbers the first one drew.
        SequentialMinimalOptimization::Seed(7);
        auto machine = Machine(std::make_shared<BasicKernal>(), 2);
        SequentialMinimalOptimization smo(machine, inputs, outputs);
        smo.SetUseComplexityHeuristic(heuristic);
        // Run answers the share of training points it gets wrong, and these clouds can be split
        // without error.
        EXPECT_EQ(smo.Run(true), 0.0);
        EXPECT_FALSE(machine->SupportVectors().empty());
        // Points away from the margin get a multiplier of zero and are dropped, so fewer vectors
        // than inputs must remain, each with its own weight.
        EXPECT_LT(machine->SupportVectors().size(), inputs.size());
        EXPECT_EQ(machine->Weights().size(), machine->SupportVectors().size());
        // The new points lie well clear of the line: 4 + 4 = 8 on the positive side, -4 - 3 = -7
        // on the negative one.
        EXPECT_EQ(smo.Predict(std::vector<double>{4, 4}), 1);
        EXPECT_EQ(smo.Predict(std::vector<double>{-4, -3}), -1);
        // The support vectors sit on the margin: |output| = 1 there (hard margin while C is large enough).
        if (!heuristic)
            for (const auto& sv : machine->SupportVectors()) EXPECT_NEAR(std::abs(machine->Compute(sv)), 1.0, 0.01);
    }

    // A polynomial kernel separates what no line can: the inner ring against the outer.
    const std::vector<std::vector<double>> ring{{0.1, 0}, {0, 0.2},  {-0.1, 0.1}, {2, 0},
                                                {0, -2},  {-2, 0.5}, {1.5, 1.5}};
    const std::vector<int> inside{1, 1, 1, -1, -1, -1, -1};
    auto poly = Machine(std::make_shared<PolyKernel>(), 2);
    auto k = std::make_shared<PolyKernel>();
    k->coef = 1;
    // The kernel has to be replaced before training, because the weights found belong to the
    // kernel they were trained with.
    poly->SetKernel(k);
    SequentialMinimalOptimization ringSmo(poly, ring, inside);
    // A high complexity makes a wrongly placed training point costly, which pushes the fit towards
    // the zero error expected next.
    ringSmo.SetComplexity(100);
    EXPECT_EQ(ringSmo.Run(), 0.0);
    EXPECT_EQ(ringSmo.Predict(std::vector<double>{0.05, -0.05}), 1);
    EXPECT_EQ(ringSmo.Predict(std::vector<double>{-2.5, -1}), -1);
}

TEST_F(MatcherAndTrainersTest, SmoRefusesInputsThatCannotBeTrained) {
    auto machine = Machine(std::make_shared<BasicKernal>(), 2);
    struct Case {
        const char* name;
        std::shared_ptr<KernelSupportVectorMachine> machine;
        std::vector<std::vector<double>> inputs;
        std::vector<int> outputs;
        const char* message;
    };
    // Each case has one thing wrong, so its message can come from one check alone. The constructor
    // must refuse before any training starts, which lets the cases share one machine.
    const Case cases[] = {
        {"no machine", nullptr, {{1, 2}}, {1}, "machine"},
        {"counts differ", machine, {{1, 2}, {2, 1}}, {1}, "The number of inputs and outputs does not match."},
        {"label 0", machine, {{1, 2}}, {0}, "One of the labels in the output vector is neither +1 or -1."},
        {"input too long",
         machine,
         {{1, 2, 3}},
         {1},
         "The size of the input vectors does not match the expected number of inputs of the machine"},
    };
    for (const Case& c : cases) {
        try {
            SequentialMinimalOptimization smo(c.machine, c.inputs, c.outputs);
            // Reached when the constructor accepts the input. An exception of another type is not
            // caught here and fails the test as well.
            ADD_FAILURE() << c.name << ": accepted";
        } catch (const std::invalid_argument& e) {
            EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.name << ": " << e.what();
        }
    }
}

TEST_F(MatcherAndTrainersTest, NearestNeighbourVotesAndTheirTies) {
    const Texture2D probe = Bars(8);
    struct Case {
        const char* name;
        std::vector<Candidate> candidates;
        float k;
        std::string expected;
    };
    // The number k is a radius in percent, not a count of neighbours, and a sample votes when its
    // distance is strictly below it. Bars(9) is 12.5 % from the probe, so it votes at 15 and not
    // at 12.5; Bars(12) is 5 of 16 columns away, 31.25 %, and votes in neither case.
    const Case cases[] = {
        // Both have one sample at distance 0: the later symbol wins the tie.
        {"tie", {{"A", {GraysOf(Bars(8))}}, {"B", {GraysOf(Bars(8))}}}, 1, "B"},
        {"more votes win", {{"A", {GraysOf(Bars(8)), GraysOf(Bars(8))}}, {"B", {GraysOf(Bars(8))}}}, 1, "A"},
        // Resampled, Bars(9) differs from the probe in two columns (the edge blends): 12.5 %.
        {"only the near one votes", {{"A", {GraysOf(Bars(9))}}, {"B", {GraysOf(Bars(12))}}}, 15, "A"},
        {"nothing near enough", {{"A", {GraysOf(Bars(9))}}, {"B", {GraysOf(Bars(12))}}}, 12.5f, ""},
        {"no samples at all", {{"A", {}}, {"B", {}}}, 100, ""},
        {"no candidates", {}, 100, ""},
    };
    for (const Case& c : cases) {
        // Recognizer works through a pointer to a list it may change, so it gets a copy of the
        // constant case, and the copy has to live as long as the recognizer.
        std::vector<Candidate> candidates = c.candidates;
        Recognizer recognizer(&candidates);
        EXPECT_EQ(recognizer.FindSymbolFromKNNPro(probe, c.k), c.expected) << c.name;
    }

    // A symbol listed twice is a content error: logged, its second entry left out.
    std::vector<Candidate> twice{{"A", {GraysOf(Bars(8))}}, {"A", {GraysOf(Bars(8))}}, {"B", {GraysOf(Bars(1))}}};
    // Capture has to begin before the search, which is where the repeated symbol is reported.
    Platform::LogCapture log;
    EXPECT_EQ(Recognizer(&twice).FindSymbolFromKNNPro(probe, 1), "A");
    EXPECT_EQ(log.Count("Symbol listed twice", Platform::LogLevel::Error), 1);
}

TEST_F(MatcherAndTrainersTest, NearestSampleAndDifferenceMeasures) {
    std::vector<Candidate> candidates{{"A", {GraysOf(Bars(10))}}, {"B", {GraysOf(Bars(9))}}, {"C", {}}};
    const Texture2D probe = Bars(8);
    // Without samples the answer is the greatest possible difference, so an empty symbol can never
    // look like the nearest one.
    EXPECT_FLOAT_EQ(candidates[2].LowestDiffPercentage(probe, 3), 1.0f);
    EXPECT_FLOAT_EQ(candidates[2].AverageDiffPercentage(probe, 3), 1.0f);
    EXPECT_FLOAT_EQ(candidates[0].LowestDiffPercentage(probe, 3), 48.0f / 256);  // three columns apart
    // B is 2 of 16 columns away, 0.125, and A is 3, 0.1875. Both are below the limit of 0.2, so it
    // is the smaller distance that decides.
    EXPECT_EQ(Recognizer(&candidates).FindSymbolFromNN(probe), "B");
    EXPECT_EQ(Recognizer(&candidates).FindSymbolFromNN(Bars(16)), "");  // 0.375 and more: none below 0.2

    const std::vector<std::uint8_t> same(256, 100), apart(256, 104), near(256, 103);
    EXPECT_FLOAT_EQ(ExtensionMethods::PercentageDifference(same, same, 3), 0.0f);
    EXPECT_FLOAT_EQ(ExtensionMethods::PercentageDifference(same, apart, 3), 1.0f);
    EXPECT_FLOAT_EQ(ExtensionMethods::PercentageDifference(same, near, 3), 0.0f);  // strictly above
    // GetDistance is on a scale to 100 where PercentageDifference goes to 1; the same pair gives
    // 100 here and 1 above. A radius for the vote is on the larger scale.
    EXPECT_FLOAT_EQ(ExtensionMethods::GetDistance(same, apart), 100.0f);

    // The picture comparison uses the threshold it is given: a grey of 128 against white is 127
    // apart, counted with a threshold of 3 but not of 200.
    Texture2D grey(16, 16), white(16, 16);
    grey.Fill(Color(128 / 255.0f, 128 / 255.0f, 128 / 255.0f, 1));
    white.Fill(Color(1, 1, 1, 1));
    EXPECT_FLOAT_EQ(ExtensionMethods::PercentageDifference(grey, white, 3), 1.0f);
    EXPECT_FLOAT_EQ(ExtensionMethods::PercentageDifference(grey, white, 200), 0.0f);
    // Transparent black reads as white paper.
    Texture2D clear(16, 16);
    // With a threshold of 0 even one grey level of difference would count, so the two must come
    // out exactly alike.
    clear.Fill(Color(0, 0, 0, 0));
    EXPECT_FLOAT_EQ(ExtensionMethods::PercentageDifference(clear, white, 0), 0.0f);
    EXPECT_DOUBLE_EQ(ExtensionMethods::BhattacharyyaDifference(white, white), 0.0);
}

TEST_F(MatcherAndTrainersTest, ArrayComparerReadsArraysOfAnyShapeWithinBounds) {
    using A = std::vector<std::vector<int>>;
    ArrayComparer<int> cmp;
    struct Case {
        const char* name;
        A a, b;
        int expected;
    };
    // Positions are compared by row and column, and those missing from either side are passed
    // over. In the tall against wide case just [0][0] exists in both, so the sevens are never
    // read. The result is a sign and not a difference: 9 against 1 gives 1, not 8.
    const Case cases[] = {
        {"equal", {{1, 2}, {3, 4}}, {{1, 2}, {3, 4}}, 0},
        {"first difference decides", {{1, 2}, {3, 4}}, {{1, 2}, {3, 5}}, -1},
        {"greater", {{9, 2}}, {{1, 2}}, 1},
        {"wide against tall", {{1, 2, 3}}, {{1}, {2}, {3}}, 0},
        {"tall against wide", {{1}, {2}, {3}}, {{1, 7, 7}}, 0},
        {"ragged", {{1, 2}, {3}}, {{1, 2}, {}}, 0},
        {"empty", {}, {{1, 2}}, 0},
    };
    for (const Case& c : cases) EXPECT_EQ(cmp.Compare(c.a, c.b), c.expected) << c.name;
}

TEST_F(MatcherAndTrainersTest, TrainerGrowsTheSetAndSavesItInTheDataFolderOnly) {
    auto model = std::make_shared<TrainedModel>();
    model->Candidates = {{"A", {GraysOf(Bars(8))}}, {"B", {GraysOf(Bars(2))}}};
    // The content folder lies inside the test's own folder but is a separate place, so a save that
    // went there by mistake would be found.
    const fs::path content = m_dir / "content";
    fs::create_directories(content);
    Platform::Resources::SetContentRoot(content.string());

    Trainer trainer(model);
    // Bars(9) is 2 columns from A and 8 from B, so it joins A. Bars(16) is 8 columns, 50 %, from A
    // and 14 from B.
    trainer.Train(Bars(9));   // near A: a new sample of A
    trainer.Train(Bars(16));  // near nothing: left out
    EXPECT_EQ(trainer.GetBucketSize("A"), 2);
    EXPECT_EQ(trainer.GetBucketSize("B"), 1);
    // Asking for the size of an unknown symbol adds an empty entry for it, which is why three
    // candidates follow from a model of two.
    EXPECT_EQ(trainer.GetBucketSize("Z"), 0);  // made, empty
    EXPECT_EQ(trainer.Candidates().size(), 3u);

    const fs::path saved = Trainer::SavePath();
    EXPECT_EQ(saved.parent_path().parent_path(), m_dir);
    ASSERT_TRUE(fs::exists(saved));
    EXPECT_TRUE(fs::is_empty(content));
    TrainedModel back;
    std::ifstream in(saved);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    ASSERT_TRUE(Platform::JsonUtility::FromJsonOverwrite(text, back));
    // Z was made after the last Train, and asking for a size does not save, so the file holds A
    // and B alone.
    ASSERT_EQ(back.Candidates.size(), 2u);
    EXPECT_EQ(back.Candidates[0].Grays.size(), 2u);
    EXPECT_EQ(back.Candidates[0].Grays[1].Values, GraysOf(Bars(9)).Values);
}

}  // namespace
