// The letter puzzle's graph walk, its phases' completions and the cut of its content.
#include <array>
#include <memory>

#include "platform/render/Sprite.h"
#include "puzzles/PuzzleTestSupport.h"
#include "puzzles/jackletter/PuzzleJackLetter.h"

namespace JackLetterTests {

using namespace Platform;
using namespace Tovasi::Puzzles;
using Flow = JackLetterFlowState;
using PuzzleTest::ActionType;

// Each test builds a small graph with the record helpers, hands it to a letter through MakeLetter,
// starts it with CurrentPuzzle and steps frames before reading FlowState. Events land in the
// fixture's recorder, and puzzle states live in its manager.
class PuzzleJackLetterTest : public PuzzleTest::PuzzleFixture {
protected:
    // A graph from records, as authored.
    std::shared_ptr<JackLetterFlowHolder> Graph(std::vector<JackLetterNodeRecord> nodes, std::string start) {
        auto holder = std::make_shared<JackLetterFlowHolder>();
        holder->Nodes = std::move(nodes);
        holder->StartNode = std::move(start);
        return holder;
    }
    static JackLetterNodeRecord Phase(std::string id, Flow phase, std::string next) {
        JackLetterNodeRecord r;
        r.Id = std::move(id);
        r.Kind = "Phase";
        r.Phase = phase;
        r.NextNode = std::move(next);
        return r;
    }
    static JackLetterNodeRecord Line(std::string id, std::string os, std::string next) {
        JackLetterNodeRecord r;
        r.Id = std::move(id);
        r.Kind = "OS";
        r.OS = std::move(os);
        r.NextNode = std::move(next);
        return r;
    }
    // NextNode stays empty, since a branch leaves by TrueNode or FalseNode. With the kind
    // "PuzzleBranch" the key names the puzzle whose state picks the way.
    static JackLetterNodeRecord Branch(std::string id, std::string kind, std::string key, std::string yes,
                                       std::string no) {
        JackLetterNodeRecord r;
        r.Id = std::move(id);
        r.Kind = std::move(kind);
        r.PuzzleKey = std::move(key);
        r.TrueNode = std::move(yes);
        r.FalseNode = std::move(no);
        return r;
    }

    // The key and the graph are set before Init, and the object becomes active only after it. The
    // flow is not started here: callers first set times or envelope parts on the returned letter
    // and then call CurrentPuzzle. The scene object owns the letter, so the pointer ends with it.
    PuzzleJackLetter* MakeLetter(std::shared_ptr<JackLetterFlowHolder> graph) {
        auto* obj = SceneObject::Create("Letter");
        auto* letter = obj->AddComponent<PuzzleJackLetter>();
        letter->Key = "Test/Plain";
        letter->LogicHolder = std::move(graph);
        letter->Init(Tovasi::GameFlow::Chapter::Unknown);
        obj->SetActive(true);
        Frames(1);
        return letter;
    }
    // Counts OS_Lower events with exactly this key; each match adds one. The recorder keeps its
    // events until they are cleared, so a count spans everything since then.
    int Lines(const std::string& key) const {
        int n = 0;
        for (const auto& e : recorder.events) n += e.Type == ActionType::OS_Lower && e.Value == key;
        return n;
    }
};

TEST_F(PuzzleJackLetterTest, TheWalkStopsAtPhasesRaisesLinesAndJudgesBranchesWhenItGetsThere) {
    for (const bool passed : {false, true}) {
        SCOPED_TRACE(passed ? "puzzle passed" : "puzzle not passed");
        // Both passes share one recorder and one manager, so the events are dropped and Test/Tap
        // goes back to Current before a new letter is made.
        recorder.events.clear();
        manager->SetState("Test/Tap", Tovasi::Puzzles::PuzzleState::Current);
        auto* letter = MakeLetter(Graph(
            {
                Phase("start", Flow::ZoomIn, "line"),
                Line("line", "OS_Letter", "branch"),
                Branch("branch", "PuzzleBranch", "Test/Tap", "yes", "no"),
                Phase("yes", Flow::ShowSign, ""),
                Phase("no", Flow::HideLetterBox, "end"),
                Phase("end", Flow::ClickToNext, ""),
            },
            "start"));
        letter->m_zoomInTime = 100;  // the walk moves only when asked below
        letter->CurrentPuzzle();
        Frames(1);
        EXPECT_EQ(letter->FlowState(), Flow::ZoomIn);
        EXPECT_EQ(Lines("OS_Letter"), 0);

        // Passed between the start and the walk: the branch looks when the walk reaches it.
        if (passed) manager->SetState("Test/Tap", Tovasi::Puzzles::PuzzleState::After);
        // One call carries the walk over line and branch to the next phase node. With Test/Tap at
        // After it enters "yes", ShowSign; at Current it enters "no", HideLetterBox, and then
        // "end", ClickToNext.
        letter->MoveToNextPhase();
        EXPECT_EQ(Lines("OS_Letter"), 1);  // raised as the walk passed, before the next phase
        Frames(1);
        // HideLetterBox walks on by itself to the click phase; ShowSign waits its animation.
        Frames(1);
        EXPECT_EQ(letter->FlowState(), passed ? Flow::ShowSign : Flow::ClickToNext);
        // The old letter goes before the next pass makes another object of the same name; the
        // frame lets the destroy take effect.
        Object::Destroy(letter->Owner());
        Frames(1);
    }
}

TEST_F(PuzzleJackLetterTest, GraphFaultsAreLoggedAndStopTheWalk) {
    // Captured before the letter exists, so faults logged while the graph is handed over or
    // initialised count as well.
    LogCapture log;
    // A plain branch has no test, a missing next node ends the walk: the flow stays.
    auto* letter = MakeLetter(Graph({Phase("start", Flow::ZoomIn, "plain"), Branch("plain", "Branch", "", "a", "b"),
                                     Phase("a", Flow::ShowSign, "nowhere"), Phase("b", Flow::ShowSign, "")},
                                    "start"));
    letter->m_zoomInTime = 100;
    letter->CurrentPuzzle();
    Frames(1);
    // Both ways out of the plain branch lead to ShowSign, so a state still at ZoomIn shows that
    // neither was taken.
    letter->MoveToNextPhase();
    Frames(1);
    EXPECT_EQ(letter->FlowState(), Flow::ZoomIn);
    EXPECT_EQ(log.Count("not implemented", LogLevel::Error), 1);
    EXPECT_EQ(log.Count("No node nowhere", LogLevel::Error), 1);

    // A start that is no phase node never starts.
    auto* other = MakeLetter(Graph({Line("start", "OS", "")}, "start"));
    other->CurrentPuzzle();
    Frames(1);
    EXPECT_EQ(other->FlowState(), Flow::Unknown);
    EXPECT_GE(log.Count("not a phase node", LogLevel::Error), 1);
}

// The graph passes through Envelope twice, and ShowLetterBox between them moves on by itself. Were
// the completion handler added again on each entry, the second finish would move the walk two
// steps, past EnvelopePopUp to ZoomIn.
TEST_F(PuzzleJackLetterTest, AnEnvelopeCompletionMovesTheWalkOnceHoweverOftenItsPhaseWasEntered) {
    auto* envelopeObj = SceneObject::Create("Envelope");
    auto* envelope = envelopeObj->AddComponent<PuzzleJackEnvelope>();
    auto* sealObj = SceneObject::Create("Seal");
    auto* seal = sealObj->AddComponent<PuzzleJackEnvelopeSeal>();
    auto* letter = MakeLetter(Graph(
        {
            Phase("first", Flow::Envelope, "bars"),
            Phase("bars", Flow::ShowLetterBox, "second"),
            Phase("second", Flow::Envelope, "popup"),
            Phase("popup", Flow::EnvelopePopUp, "zoom"),
            Phase("zoom", Flow::ZoomIn, "done"),
            Phase("done", Flow::Complete, ""),
        },
        "first"));
    letter->m_envelope = envelope;
    letter->m_sealingEnvelope = seal;
    // Holds the walk at ZoomIn, so Complete is not reached and Preload_NextStep has to stay at
    // zero at the end.
    letter->m_zoomInTime = 100;
    letter->CurrentPuzzle();
    Frames(1);
    ASSERT_EQ(letter->FlowState(), Flow::Envelope);
    envelope->OnEnvelopeFinished();
    Frames(2);  // through the bars to the envelope again
    ASSERT_EQ(letter->FlowState(), Flow::Envelope);
    envelope->OnEnvelopeFinished();
    Frames(1);
    EXPECT_EQ(letter->FlowState(), Flow::EnvelopePopUp);

    // A late completion from a phase already left is an error and moves nothing.
    LogCapture log;
    envelope->OnEnvelopeFinished();
    Frames(1);
    EXPECT_EQ(letter->FlowState(), Flow::EnvelopePopUp);
    EXPECT_EQ(log.Count("Jack letter fsm went wrong!!!!!!!", LogLevel::Error), 1);

    seal->OnSealDoneAction();
    Frames(1);
    EXPECT_EQ(letter->FlowState(), Flow::ZoomIn);
    EXPECT_EQ(recorder.Count(ActionType::Preload_NextStep), 0);
}

TEST_F(PuzzleJackLetterTest, CompleteLeavesThePuzzleSolvedWhileTheGraphPlaysOn) {
    auto* letter = MakeLetter(Graph({Phase("done", Flow::Complete, "tear"), Phase("tear", Flow::PlayTearPaperSFX, "os"),
                                     Phase("os", Flow::ShowFinalStepOS, "")},
                                    "done"));
    // Far longer than the two frames below, so PlayTearPaperSFX can be seen first; the 0.6 seconds
    // after them outlast it.
    letter->m_tearPaperDelay = 0.5f;
    letter->CurrentPuzzle();
    Frames(2);
    EXPECT_EQ(recorder.Count(ActionType::Preload_NextStep), 1);
    EXPECT_EQ(letter->FlowState(), Flow::PlayTearPaperSFX);
    Seconds(0.6);
    EXPECT_EQ(letter->FlowState(), Flow::ShowFinalStepOS);
}

// World corners: bottom left, top left, top right, bottom right.
std::array<Vector3, 4> Box(float x0, float y0, float x1, float y1) {
    return {Vector3{x0, y0, 0}, Vector3{x0, y1, 0}, Vector3{x1, y1, 0}, Vector3{x1, y0, 0}};
}

// The paper maps to the texture at 400 / 200 = 2 pixels a unit across and 200 / 100 = 2 up. The
// inside case starts 50 units right of and 25 above the paper's corner, giving x 100 and y 50, and
// its 100 x 50 units become 200 x 100 pixels.
TEST(PuzzleJackLetterCut, ContentIsCutInsideThePaperAndClampedAtEveryEdge) {
    const auto paper = Box(100, 50, 300, 150);  // 200 x 100 world units over a 400 x 200 texture
    struct Case {
        const char* name;
        std::array<Vector3, 4> content;
        Rect expected;
    };
    // Edges outside the paper are pulled in to it. On the left overhang 50 becomes 100, which
    // leaves 50 units, or 100 pixels, from pixel 0. Beside the paper both sides become 300, so x
    // is 400 and the width is 0 rather than negative.
    const Case cases[] = {
        {"inside", Box(150, 75, 250, 125), {100, 50, 200, 100}},
        {"overhangs the left", Box(50, 75, 150, 125), {0, 50, 100, 100}},
        {"overhangs the right", Box(250, 75, 350, 125), {300, 50, 100, 100}},
        {"overhangs the bottom", Box(150, 0, 250, 100), {100, 0, 200, 100}},
        {"overhangs the top", Box(150, 100, 250, 200), {100, 100, 200, 100}},
        {"larger than the paper", Box(0, 0, 400, 400), {0, 0, 400, 200}},
        {"beside the paper", Box(400, 50, 500, 150), {400, 0, 0, 200}},  // nothing left to cut
    };
    for (const Case& c : cases) {
        const Rect r = PuzzleJackLetter::IntroduceCutLetterRect(paper, c.content, 400, 200);
        EXPECT_EQ(r, c.expected) << c.name << ": " << r.x << " " << r.y << " " << r.width << " " << r.height;
        EXPECT_GE(r.x, 0) << c.name;
        EXPECT_LE(r.x + r.width, 400) << c.name;
        EXPECT_LE(r.y + r.height, 200) << c.name;
    }
}

}  // namespace JackLetterTests
