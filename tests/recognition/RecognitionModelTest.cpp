/*
 * Tests the stored support vector model: reading it from its binary form, writing it back,
 * building its machines and predicting with them. Bytes become a graph, the graph becomes
 * TrainedData records, CreateSVM turns the records into machines, and Predict names the symbol
 * with the highest output. Records are checked against JSON listings and outputs against numbers
 * worked out separately. The later tests cover ties, the lowest accepted output, vectors of the
 * wrong length and files that must be refused.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Reset.h"
#include "platform/log/Log.h"
#include "platform/serial/Gzip.h"
#include "platform/serial/Json.h"
#include "recognition/SVMTrainedModelBinary.h"
#include "services/util/BinaryAssetFileSystem.h"

using namespace ImageRecognition;
namespace Nrbf = Platform::Nrbf;
namespace fs = std::filesystem;

namespace {

const std::string DIR = std::string(TOVASI_SHARED_FIXTURES) + "/nrbf/";

// Goes through the game's own file helper, which logs a failure and answers null, whereas
// ReadBytes hands back the error text for a test to check.
std::unique_ptr<SVMTrainedModelBinary> ReadModel(const std::string& path) {
    return Tovasi::BinaryAssetFileSystem::DeserializeObjectFromFile<SVMTrainedModelBinary>(path);
}

std::unique_ptr<SVMTrainedModelBinary> ReadBytes(const std::vector<std::uint8_t>& bytes, std::string& error) {
    Nrbf::Graph g;
    // The read options name the classes the model may hold, and anything else is refused while the
    // graph is read, before a model is built from it.
    if (!Nrbf::Read(bytes, SVMTrainedModelBinary::BinaryReadOptions(), g, error)) return nullptr;
    return SVMTrainedModelBinary::FromBinaryGraph(g, Nrbf::Value::Ref(g.rootId), error);
}

std::vector<std::uint8_t> FileBytes(const std::string& path) {
    // Binary mode keeps line ending bytes as they are. A file that cannot be opened gives an empty
    // vector and no error, so callers have to check for that.
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The fixture's listed values as model records.
std::vector<TrainedData> Expected(const std::string& name) {
    std::ifstream in(DIR + name + ".json");
    Platform::Json j = Platform::Json::parse(in);
    std::vector<TrainedData> out;
    for (const auto& t : j["TrainedData"]) {
        TrainedData d;
        d.Symbol = t["Symbol"].get<std::string>();
        d.Threshold = t["Threshold"].get<double>();
        d.Weights = t["Weights"].get<std::vector<double>>();
        // The same numbers go into both fields: one wraps each vector in a record of its own, as
        // it is stored, and the other holds the bare lists.
        for (const auto& v : t["SupportVectorsForSerialize"]) {
            d.SupportVectorsForSerialize.push_back({v.get<std::vector<double>>()});
            d.SupportVectors.push_back(v.get<std::vector<double>>());
        }
        out.push_back(std::move(d));
    }
    return out;
}

class RecognitionModelTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::Reset(); }
};

TEST_F(RecognitionModelTest, ReadsEveryFixtureAndWritesWhatReadsBackTheSame) {
    for (const std::string name : {"model-tiny", "model-hog", "model-empty"}) {
        // A fresh capture for each fixture, so that the first line in a failure message belongs to
        // this file.
        Platform::LogCapture log;
        auto model = ReadModel(DIR + name + ".bat");
        ASSERT_NE(model, nullptr) << name << (log.lines.empty() ? "" : ": " + log.lines[0].second);
        EXPECT_EQ(model->TrainedData, Expected(name)) << name;

        // The written bytes are not compared with the fixture's; the promise is that they read
        // back to equal records.
        std::vector<std::uint8_t> written = Tovasi::BinaryAssetFileSystem::SerializeObject(*model);
        std::string error;
        auto back = ReadBytes(written, error);
        ASSERT_NE(back, nullptr) << name << ": " << error;
        EXPECT_EQ(back->TrainedData, model->TrainedData) << name;
    }
}

// Every machine's output on a fixture support vector, worked out apart from the game with the
// dot product in double and the kernel's power rounded to single precision.
TEST_F(RecognitionModelTest, MachinesGiveTheTrainedOutputsOnTheFixtures) {
    // The outputs stand in the order of the model's records, and the predicted symbol is the one
    // with the largest: for model-hog the fourth, 43697.37, and for model-tiny the second, 0.6987.
    struct Case {
        const char* model;
        const char* inputSymbol;
        std::size_t inputVector;
        std::vector<double> outputs;
        const char* predicted;
    } cases[] = {
        {"model-hog", "J", 0, {28526.504862311063, 36579.47288658237, 18240.536766416742, 43697.373933142866}, "k"},
        {"model-tiny", "B", 1, {0.3940463430912, 0.6987685666365098}, "B"},
    };
    for (const Case& c : cases) {
        auto model = ReadModel(DIR + c.model + ".bat");
        ASSERT_NE(model, nullptr);
        const auto& svms = model->CreateSVM();
        ASSERT_EQ(svms.size(), c.outputs.size());
        std::vector<double> x;
        for (const auto& d : model->TrainedData)
            if (d.Symbol == c.inputSymbol) x = d.SupportVectorsForSerialize.at(c.inputVector).Vector;
        for (std::size_t k = 0; k < svms.size(); ++k) {
            EXPECT_EQ(svms[k].Symbol, model->TrainedData[k].Symbol);
            EXPECT_EQ(svms[k].Machine->Inputs(), static_cast<int>(model->TrainedData[k].Weights.size()));
            // This comparison allows four units in the last place of a double, far finer than
            // single precision, so it notices whether the kernel's power was rounded to float.
            EXPECT_DOUBLE_EQ(svms[k].Machine->Compute(x), c.outputs[k]) << c.model << " " << svms[k].Symbol;
        }
        EXPECT_EQ(model->Predict(x), c.predicted) << c.model;
    }
}

TEST_F(RecognitionModelTest, PredictKeepsTheEarlierOfEqualMachinesAndNeedsMoreThanTheFloor) {
    // The support vector is all zeros, so the kernel adds nothing and the output equals the
    // threshold whatever the input. Each case can thus set the outputs directly.
    auto symbol = [](std::string s, double threshold) {
        TrainedData d;
        d.Symbol = std::move(s);
        d.Threshold = threshold;
        d.Weights = {1.0};
        d.SupportVectorsForSerialize = {{{0.0, 0.0}}};
        return d;
    };
    struct Case {
        const char* name;
        std::vector<TrainedData> data;
        const char* expected;
    } cases[] = {
        {"tie", {symbol("x", 0.2), symbol("a", 0.7), symbol("b", 0.7), symbol("c", 0.5)}, "a"},
        {"exactly the floor", {symbol("a", 0.2)}, "Unknow"},
        {"just above the floor", {symbol("a", 0.2), symbol("b", 0.20000000000000004)}, "b"},
        {"all negative", {symbol("a", -1.0), symbol("b", -0.5)}, "Unknow"},
        {"empty", {}, "Unknow"},
    };
    for (const Case& c : cases) {
        SVMTrainedModelBinary model;
        model.TrainedData = c.data;
        model.CreateSVM();
        EXPECT_EQ(model.Predict(std::vector<double>{0.3, 0.4}), c.expected) << c.name;
    }
    // No machines have been created at all here, and Predict must still answer.
    SVMTrainedModelBinary none;
    EXPECT_EQ(none.Predict(std::vector<double>(8100, 0.0)), "Unknow");
}

TEST_F(RecognitionModelTest, MachineWithLongerVectorsThanTheDescriptionIsSkipped) {
    SVMTrainedModelBinary model;
    TrainedData wide;
    wide.Symbol = "w";
    // Against a description of zeros this machine would give 5 and beat the 1 of the other, so the
    // answer f proves that it was passed over.
    wide.Threshold = 5.0;
    wide.Weights = {1.0};
    wide.SupportVectorsForSerialize = {{std::vector<double>(10, 1.0)}};
    TrainedData fits = wide;
    fits.Symbol = "f";
    fits.Threshold = 1.0;
    fits.SupportVectorsForSerialize = {{std::vector<double>(4, 1.0)}};
    model.TrainedData = {wide, fits};
    model.CreateSVM();
    // Capture starts after CreateSVM, so the error has to come from Predict: the length of the
    // description is not known earlier.
    Platform::LogCapture log;
    EXPECT_EQ(model.Predict(std::vector<double>(4, 0.0)), "f");
    EXPECT_TRUE(log.Contains("[SVMTrainedModelBinary] symbol w skipped", Platform::LogLevel::Error));
}

TEST_F(RecognitionModelTest, ReaderRefusesOtherClassesTruncationAndUnpairedWeights) {
    const std::vector<std::uint8_t> tiny = FileBytes(DIR + "model-tiny.bat");
    ASSERT_FALSE(tiny.empty());
    std::string error;
    // Takes each shorter beginning of the file, from nothing at all to all but the last byte. Even
    // a file that lacks just its end must give null and not a model that is partly filled.
    for (std::size_t n = 0; n < tiny.size(); ++n) {
        std::vector<std::uint8_t> cut(tiny.begin(), tiny.begin() + static_cast<std::ptrdiff_t>(n));
        EXPECT_EQ(ReadBytes(cut, error), nullptr) << "cut at " << n;
    }

    // The same layout, with one class renamed to a type the model does not hold.
    auto renamed = [&](const std::string& from, std::string to) {
        // Names are stored with their length in front, so the new name has to be exactly as long
        // as the old one or the layout would break first. The 24 characters of
        // System.IO.FileSystemInfo are padded with 14 x to the 38 of the root class.
        to.resize(from.size(), 'x');
        std::string s(tiny.begin(), tiny.end());
        // The search goes on behind the replaced text, so a new name that contained the old one
        // could not loop for ever.
        for (std::size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
            s.replace(at, from.size(), to);
        return std::vector<std::uint8_t>(s.begin(), s.end());
    };
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* error;
    } cases[] = {
        // Same lengths, so only the names differ.
        {"foreign vector class", renamed("TrainedData+SupportVector", "TrainedData+SupportVictor"), "not accepted"},
        {"foreign root class", renamed("ImageRecognition.SVMTrainedModelBinary", "System.IO.FileSystemInfo"),
         "not accepted"},
        {"foreign list item", renamed("List`1[[ImageRecognition.TrainedData,", "List`1[[ImageRecognition.TrainedDatb,"),
         "not accepted"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.bytes.size(), tiny.size()) << c.name;
        error.clear();
        // A name that did not occur in the file would leave the bytes unchanged, and the model
        // would then load and fail this check.
        EXPECT_EQ(ReadBytes(c.bytes, error), nullptr) << c.name;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
    }

    // A written model whose symbol has more weights than support vectors.
    SVMTrainedModelBinary model;
    TrainedData d;
    d.Symbol = "A";
    d.Weights = {1.0, 2.0};
    d.SupportVectorsForSerialize = {{{1.0}}};
    model.TrainedData = {d};
    error.clear();
    // Writing does not check the pairing; the reader does, and its message gives both counts.
    EXPECT_EQ(ReadBytes(Tovasi::BinaryAssetFileSystem::SerializeObject(model), error), nullptr);
    EXPECT_NE(error.find("2 weights for 1 support vectors"), std::string::npos) << error;
    // Built in code, the same entry is left out of the machines rather than failing the puzzle.
    Platform::LogCapture log;
    EXPECT_TRUE(model.CreateSVM().empty());
    EXPECT_TRUE(log.Contains("symbol A left out", Platform::LogLevel::Error));
}

}  // namespace
