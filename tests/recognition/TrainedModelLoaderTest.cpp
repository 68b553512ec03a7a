/*
 * Runs the loader of the trained model inside a small engine loop, against a temporary content
 * folder and data folder. A load unpacks the gzip file from the content folder into the data
 * folder, reads the result and publishes it as CurrentModel, then calls back. The tests check the
 * files, the log and that shared model after good and broken input. In both cases the callback
 * comes once and CurrentModel can be used.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Engine.h"
#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "platform/serial/Gzip.h"
#include "recognition/TrainedModelLoader.h"
#include "support/DataFolderTest.h"

using namespace ImageRecognition;
using Platform::LogLevel;
namespace fs = std::filesystem;

namespace {

const std::string FIXTURES = std::string(TOVASI_SHARED_FIXTURES) + "/nrbf/";

std::vector<std::uint8_t> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void WriteBytes(const fs::path& path, const std::vector<std::uint8_t>& bytes) {
    fs::create_directories(path.parent_path());
    // Opening the stream empties a file that already exists. The stream is a temporary that closes
    // at the end of this statement, so the bytes are on disk before a load starts.
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

class TrainedModelLoaderTest : public TestSupport::DataFolderTest {
protected:
    TrainedModelLoaderTest() : DataFolderTest("tovasi-model") {}
    void SetUp() override {
        // The base class has to run first, since the content folder is made below its m_dir.
        DataFolderTest::SetUp();
        m_content = m_dir / "content";
        fs::create_directories(m_content / "StreamingAssets");
        Platform::Resources::SetContentRoot(m_content.string());
    }
    fs::path Packed() const { return m_content / "StreamingAssets" / "TrainedModel.bat.gzip"; }
    fs::path Unpacked() const { return m_dir / "TrainedModel.bat"; }

    // Runs one load to its end; answers how often the callback was called.
    int Load() {
        // The callback writes to this local variable, so the load must end within the three frames
        // stepped below. One that took longer would answer 0 and fail the caller's check.
        int calls = 0;
        auto* host = Platform::SceneObject::Create("Loader")->AddComponent<Platform::Behaviour>();
        host->StartRoutine(TrainedModelLoader::LoadModel([&calls] { ++calls; }));
        Platform::Engine::StepFrames(3, 1.0f / 60);
        return calls;
    }

    fs::path m_content;
};

TEST_F(TrainedModelLoaderTest, UnpacksAndReadsTheShippedModelOnEveryLoad) {
    WriteBytes(Packed(), FileBytes(FIXTURES + "model-hog.bat.gzip"));
    // If unpacking wrote over this file without emptying it first, bytes of 0xEE would remain
    // behind the model, and the comparison of the two files would fail.
    WriteBytes(Unpacked(), std::vector<std::uint8_t>(2'000'000, 0xEE));  // an older, longer file

    Platform::LogCapture log;
    EXPECT_EQ(Load(), 1);
    ASSERT_NE(TrainedModelLoader::CurrentModel, nullptr);
    EXPECT_TRUE(TrainedModelLoader::Loaded());
    std::vector<std::string> symbols;
    for (const auto& d : TrainedModelLoader::CurrentModel->TrainedData) symbols.push_back(d.Symbol);
    EXPECT_EQ(symbols, (std::vector<std::string>{"J", "a", "c", "k"}));
    EXPECT_EQ(FileBytes(Unpacked().string()), FileBytes(FIXTURES + "model-hog.bat"));
    ASSERT_GE(log.lines.size(), 2u);
    EXPECT_EQ(log.lines.front().second, "Start load trained model");
    EXPECT_EQ(log.lines.back().second, "Complete load trained model");
    EXPECT_EQ(log.Count("", LogLevel::Warning), 0);

    // The next load replaces the model with a new one from the shipped file.
    WriteBytes(Packed(), Platform::Gzip::Compress(FileBytes(FIXTURES + "model-tiny.bat")));
    // Kept to tell the next model from this one: a load must put a new object in place and not
    // refill the old.
    auto previous = TrainedModelLoader::CurrentModel;
    EXPECT_EQ(Load(), 1);
    ASSERT_NE(TrainedModelLoader::CurrentModel, previous);
    EXPECT_EQ(TrainedModelLoader::CurrentModel->TrainedData.size(), 2u);
}

TEST_F(TrainedModelLoaderTest, MissingOrBrokenModelEndsTheLoadAndTheStoryGoesOnWithoutSymbols) {
    const std::vector<std::uint8_t> gz = FileBytes(FIXTURES + "model-hog.bat.gzip");
    const std::vector<std::uint8_t> bat = FileBytes(FIXTURES + "model-hog.bat");
    const std::string path = Unpacked().string();
    // The log line depends on the step that fails. Without a complete unpacked file, because the
    // gzip is absent or cut in half, it is a warning that the file was not found. When the gzip is
    // whole but its content is a third of a model or plain JSON, it is an error that the file
    // could not be read.
    struct Case {
        const char* name;
        std::optional<std::vector<std::uint8_t>> packed;
        const char* line;
        LogLevel level;
    } cases[] = {
        {"no shipped file", std::nullopt, "Trained model file not found:", LogLevel::Warning},
        {"truncated gzip", std::vector<std::uint8_t>(gz.begin(), gz.begin() + gz.size() / 2),
         "Trained model file not found:", LogLevel::Warning},
        {"truncated model",
         Platform::Gzip::Compress(std::vector<std::uint8_t>(bat.begin(), bat.begin() + bat.size() / 3)),
         "Trained model file could not be read:", LogLevel::Error},
        {"foreign graph", Platform::Gzip::Compress(FileBytes(FIXTURES + "model-tiny.json")),
         "Trained model file could not be read:", LogLevel::Error},
    };
    for (const Case& c : cases) {
        // Removing a file that is not there is no error, so this also works in the first pass and
        // clears what the previous case left.
        fs::remove(Packed());
        if (c.packed) WriteBytes(Packed(), *c.packed);
        // A complete model from an earlier run must not be read in place of the failed unpack.
        WriteBytes(Unpacked(), bat);
        Platform::LogCapture log;
        EXPECT_EQ(Load(), 1) << c.name;
        // The path in the message is that of the unpacked file in the data folder, even when it is
        // the shipped file that is missing.
        EXPECT_EQ(log.Count(std::string(c.line) + path, c.level), 1) << c.name;
        EXPECT_EQ(log.Count("Complete load trained model"), 1) << c.name;
        // After a failure CurrentModel is an empty model and not null, so callers can go on to
        // CreateSVM and Predict without a check. Loaded tells the two states apart.
        ASSERT_NE(TrainedModelLoader::CurrentModel, nullptr) << c.name;
        EXPECT_FALSE(TrainedModelLoader::Loaded()) << c.name;
        EXPECT_TRUE(TrainedModelLoader::CurrentModel->TrainedData.empty()) << c.name;
        TrainedModelLoader::CurrentModel->CreateSVM();
        EXPECT_EQ(TrainedModelLoader::CurrentModel->Predict(std::vector<double>(8100, 0.1)), "Unknow") << c.name;
    }
}

TEST_F(TrainedModelLoaderTest, DemoShipsAModelThatLoads) {
    // Replaces the temporary content folder from SetUp with the real demo content. The unpacked
    // copy still goes to the test's own data folder.
    Platform::Resources::SetContentRoot(TOVASI_SOURCE_DIR "/content/demo");
    EXPECT_EQ(Load(), 1);
    EXPECT_TRUE(TrainedModelLoader::Loaded());
    ASSERT_NE(TrainedModelLoader::CurrentModel, nullptr);
    EXPECT_FALSE(TrainedModelLoader::CurrentModel->TrainedData.empty());
}

}  // namespace
