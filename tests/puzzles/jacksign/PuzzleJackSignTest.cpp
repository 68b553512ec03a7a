// The signature puzzle on a live canvas with the demo's trained model: letters written with the
// mouse are recognised after the pause, reveal their pieces and complete the signature.
#include <gtest/gtest.h>

#include <random>

#include "platform/core/Engine.h"
#include "platform/input/Input.h"
#include "platform/serial/Gzip.h"
#include "platform/ui/Graphic.h"
#include "puzzles/jacksign/PuzzleJackSign.h"
#include "puzzles/paint/PuzzlePaintSettings.h"
#include "recognition/TrainedModelLoader.h"
#include "recognition/training/LetterWriter.h"
#include "storydata/events/DomainEvents.h"
#include "storydata/records/ActionEvent.h"
#include "support/DataFolderTest.h"

namespace JackSignTests {

using namespace Platform;
using namespace Tovasi::Puzzles;
using namespace ImageRecognition::Training;
using Tovasi::GameFlow::ActionEvent;
using Tovasi::GameFlow::ActionType;

// Unpacks the model in stages: the gzip bytes, the serialised object graph, then the model built
// from the graph's root object. A failed read, unpack or parse gives null and its error text is
// dropped, so SetUp asserts on the result.
std::shared_ptr<ImageRecognition::SVMTrainedModelBinary> ShippedModel() {
    std::vector<std::uint8_t> gz, bytes;
    std::string error;
    const std::string path = TOVASI_SOURCE_DIR "/content/demo/StreamingAssets/TrainedModel.bat.gzip";
    if (!Gzip::ReadFile(path, gz, error) || !Gzip::Decompress(gz, bytes, error)) return nullptr;
    Nrbf::Graph g;
    if (!Nrbf::Read(bytes, ImageRecognition::SVMTrainedModelBinary::BinaryReadOptions(), g, error)) return nullptr;
    return ImageRecognition::SVMTrainedModelBinary::FromBinaryGraph(g, Nrbf::Value::Ref(g.rootId), error);
}

struct Events : Trackable {
    std::vector<ActionEvent> seen;
    void On(const ActionEvent& e) { seen.push_back(e); }
    // An empty key counts the type whatever its value; a given key must match exactly.
    int Count(ActionType type, const std::string& key = "") const {
        int n = 0;
        for (const auto& e : seen) n += e.Type == type && (key.empty() || e.Value == key);
        return n;
    }
};

// Gives each test a puzzle with four hidden pieces, a live writing canvas and the trained model.
// Tests write with the mouse, let time pass with Wait and read the outcome from the pieces, the
// events and the analytics record.
class PuzzleJackSignTest : public TestSupport::DataFolderTest {
protected:
    PuzzleJackSignTest() : DataFolderTest("tovasi-jacksign") {}

    void SetUp() override {
        DataFolderTest::SetUp();
        // The model and the paint settings are shared statics, put in place before the puzzle is
        // initialised. If the model cannot be loaded, the assertion ends SetUp and the test body
        // does not run.
        ImageRecognition::TrainedModelLoader::CurrentModel = ShippedModel();
        ASSERT_NE(ImageRecognition::TrainedModelLoader::CurrentModel, nullptr);
        auto settings = std::make_shared<PuzzlePaintSettings>();
        // The entry's key is the same one that m_basePaintingTex gets below.
        settings->PaintingTextures.push_back({"JackSign", "", {800, 450}});
        PuzzlePaintSettings::Current() = settings;
        letters = std::make_unique<LetterCanvas>();
        Tovasi::DomainEvents::Register<ActionEvent>(Tovasi::DomainListener<ActionEvent>(&events, &Events::On));

        auto* obj = SceneObject::Create("Sign");
        puzzle = obj->AddComponent<PuzzleJackSign>();
        puzzle->Key = "Sign/Jack";
        puzzle->m_basePaintingTex.Key = "JackSign";
        puzzle->m_correctOS = "OS_Correct";
        puzzle->m_incorrectOS = "OS_Incorrect";
        puzzle->m_duplicatedOS = "OS_Duplicated";
        for (const char* letter : {"J", "A", "C", "K"}) {
            auto* piece = SceneObject::Create(std::string("Piece_") + letter);
            piece->AddComponent<Image>();
            // Hidden from the start, so a piece found active after a writing was revealed by the
            // puzzle.
            piece->SetActive(false);
            puzzle->Signatures.push_back({letter, piece});
        }
        puzzle->SetParts(letters->Canvas(), nullptr, letters->Input(), nullptr, nullptr, nullptr);
        puzzle->Init(Tovasi::GameFlow::Chapter::Unknown);
        obj->SetActive(true);
        Engine::Step(0.016f);
    }
    void TearDown() override {
        puzzle = nullptr;
        letters.reset();
        // The settings pointer is static and would carry over into the next test, so it is cleared
        // here.
        PuzzlePaintSettings::Current() = nullptr;
        DataFolderTest::TearDown();
    }

    // Writes the strokes with the mouse, one point a frame, as a finger on the screen does.
    void WriteWithMouse(const Strokes& strokes) {
        for (const Stroke& s : strokes) {
            if (s.empty()) continue;
            // The position is set before the press, so the stroke begins at its first point and
            // not where the mouse last was. A stroke of one point is still pressed and released.
            Input::SetMousePosition(s.front());
            Input::SetMouseButton(0, true);
            Engine::Step(0.016f);
            for (std::size_t i = 1; i < s.size(); ++i) {
                Input::SetMousePosition(s[i]);
                Engine::Step(0.016f);
            }
            Input::SetMouseButton(0, false);
            Engine::Step(0.016f);
            // A further frame with the button up separates this stroke from the next press.
            Engine::Step(0.016f);
        }
    }
    void Write(const std::string& symbol) {
        float brush = 1;
        WriteWithMouse(PlaceOnPage(LetterShape(symbol), WritingSetup{}, WritingJitter{}, rng, brush));
    }
    // Advances in whole steps of 0.1 s, so a wait is rounded up: 0.25 s runs three steps.
    void Wait(float seconds) {
        for (float t = 0; t < seconds; t += 0.1f) Engine::Step(0.1f);
    }
    // Answers from the first piece with that letter, while SignatureEnabled wants all pieces of
    // the name active. A letter without a piece is not shown.
    bool Shown(const char* letter) const {
        for (const auto& s : puzzle->Signatures)
            if (s.Letter == letter) return s.SignatureObj->ActiveSelf();
        return false;
    }

    std::unique_ptr<LetterCanvas> letters;
    PuzzleJackSign* puzzle = nullptr;
    Events events;
    // The fixed seed makes the jitter and the scribble repeat from run to run. The writings of a
    // test draw on it in turn, so an added Write may change the shapes that follow.
    std::mt19937 rng{12345};
};

// Predictions are compared whole and with their case: ACK stands for the full name, but CK, JACK
// and a lower-case a give the empty string, which means no part of the name.
TEST(PuzzleJackSignMapping, EachPredictionMeansItsPartOfTheName) {
    const std::pair<const char*, const char*> cases[] = {
        {"A", "A"}, {"_A", "A"}, {"C", "C"},     {"K", "K"}, {"AC", "AC"}, {"ACK", "JACK"},
        {"J", ""},  {"a", ""},   {"Unknow", ""}, {"", ""},   {"CK", ""},   {"JACK", ""},
    };
    for (const auto& [predicted, result] : cases) EXPECT_EQ(PuzzleJackSign::MapSymbol(predicted), result) << predicted;
}

TEST_F(PuzzleJackSignTest, PieceStateAndCompletionWithAndWithoutTheUnderscoreForms) {
    auto add = [&](const char* letter, bool shown) {
        auto* piece = SceneObject::Create(std::string("Extra_") + letter);
        piece->SetActive(shown);
        puzzle->Signatures.push_back({letter, piece});
    };
    // Sets each piece of that letter, so once the second A is added one call turns both on.
    auto show = [&](const char* letter, bool on) {
        for (auto& s : puzzle->Signatures)
            if (s.Letter == letter) s.SignatureObj->SetActive(on);
    };
    EXPECT_FALSE(puzzle->SignatureEnabled("AC"));  // no piece of that name
    EXPECT_FALSE(puzzle->SignatureEnabled("A"));
    show("A", true);
    EXPECT_TRUE(puzzle->SignatureEnabled("A"));
    add("A", false);  // a second "A" piece still hidden
    EXPECT_FALSE(puzzle->SignatureEnabled("A"));
    show("A", true);
    show("C", true);
    EXPECT_FALSE(puzzle->CheckIsComplete());
    add("_K", true);  // the K's other form counts for K
    EXPECT_TRUE(puzzle->CheckIsComplete());
    show("J", false);  // the J is never asked
    EXPECT_TRUE(puzzle->CheckIsComplete());
    // With the plain C hidden again, _C alone has to stand for it.
    show("C", false);
    add("_C", true);
    EXPECT_TRUE(puzzle->CheckIsComplete());
}

TEST_F(PuzzleJackSignTest, WritingAThenCThenKRevealsEachAndCompletesAfterTheThird) {
    const char* sequence[] = {"A", "C", "K"};
    for (int i = 0; i < 3; ++i) {
        Write(sequence[i]);
        // The check comes between 1.0 and 1.5 seconds after the last release; this wait and the
        // next bracket it.
        Wait(1.0f);
        EXPECT_FALSE(Shown(sequence[i])) << "before the pause: " << sequence[i];
        Wait(0.5f);
        EXPECT_TRUE(Shown(sequence[i])) << puzzle->MatchCheck();
        EXPECT_EQ(events.Count(ActionType::OS_Lower, "OS_Correct"), i + 1);
        Wait(1.5f);  // the piece's fade
        EXPECT_EQ(events.Count(ActionType::Preload_NextStep), 0);
        // Each accepted writing is reported once its reveal (and, for the last, the completion) ends.
        if (i < 2) EXPECT_EQ(puzzle->AnalyticsRecord().Word, sequence[i]);
    }
    // The piece for J stays hidden because completion asks only for A, C and K. Input is still
    // locked after the third reveal, while the completion is pending.
    EXPECT_FALSE(Shown("J"));
    EXPECT_TRUE(puzzle->IsInputLocked());
    Wait(2.5f);  // the end line, then the completion
    EXPECT_EQ(events.Count(ActionType::Preload_NextStep), 1);
    EXPECT_EQ(puzzle->AnalyticsRecord().Word, "K");
}

TEST_F(PuzzleJackSignTest, RepeatedAndUnknownWritingsAreRubbedOutAndCounted) {
    Write("A");
    // Long enough for the reveal to end: input is locked while it runs, and a writing begun then
    // would be lost.
    Wait(3);
    ASSERT_TRUE(Shown("A"));
    EXPECT_EQ(puzzle->AnalyticsRecord().TryCount, 0);

    Write("_A");  // the round a is an A too: already there
    Wait(1.5f);
    EXPECT_EQ(events.Count(ActionType::OS_Lower, "OS_Duplicated"), 1);
    EXPECT_EQ(puzzle->AnalyticsRecord().TryCount, 1);
    Wait(3);

    float brush = 1;
    WriteWithMouse(PlaceOnPage(ScribbleShape(rng), WritingSetup{}, WritingJitter{}, rng, brush));
    Wait(1.5f);
    EXPECT_EQ(events.Count(ActionType::OS_Lower, "OS_Incorrect"), 1);
    EXPECT_EQ(puzzle->AnalyticsRecord().TryCount, 2);
    Wait(3);
    // Rubbed out: the page is empty again and nothing is left to recognise.
    EXPECT_EQ(puzzle->MatchCheck(), "");

    puzzle->SendAnalyticsOnLeave();
    // The leave record shows zero tries, though two refused writings were counted just before.
    EXPECT_EQ(puzzle->AnalyticsRecord().Word, "Leave");
    EXPECT_EQ(puzzle->AnalyticsRecord().TryCount, 0);
}

TEST_F(PuzzleJackSignTest, APressDuringThePauseCancelsTheCheckButNotAnAcceptedReveal) {
    Write("C");
    Wait(1.0f);
    // A press before the pause is over: no check; the next release schedules a new one.
    Input::SetMousePosition({100, 100});
    Input::SetMouseButton(0, true);
    Engine::Step(0.016f);
    EXPECT_FALSE(puzzle->IsChecking());
    // Longer than the whole pause: while the button is held down, no check runs.
    Wait(2);
    EXPECT_FALSE(Shown("C"));
    Input::SetMouseButton(0, false);
    Engine::Step(0.016f);
    EXPECT_TRUE(puzzle->IsChecking());
    Wait(1.5f);
    ASSERT_TRUE(Shown("C")) << "a dot beside the C is still a C";

    // Once accepted, the reveal runs with input locked: a press then changes nothing.
    ASSERT_TRUE(puzzle->IsRevealing());
    Input::SetMouseButton(0, true);
    Engine::Step(0.016f);
    Input::SetMouseButton(0, false);
    Engine::Step(0.016f);
    EXPECT_TRUE(puzzle->IsRevealing());
    Wait(1.5f);
    EXPECT_FALSE(puzzle->IsRevealing());
    EXPECT_FALSE(puzzle->IsInputLocked());
    EXPECT_EQ(puzzle->AnalyticsRecord().Word, "C");
}

}  // namespace JackSignTests
