#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/resources/Resources.h"

namespace Tovasi::Puzzles {

// The letter puzzle's phases; the numbers are authored into its graph.
enum class JackLetterFlowState {
    Unknown = 0,
    Enter = 2,
    ClickToNext = 3,
    ZoomIn = 4,
    Paint = 5,
    ZoomOut = 6,
    ShowSign = 7,
    Complete = 8,
    BlackScreen = 9,
    Envelope = 10,
    EnvelopePopUp = 11,
    ShowEndOS = 12,
    EraseLetterContent = 13,
    SwitchToSecondLetterContent = 14,
    ShowFinalStepOS = 15,
    TriggerUIBlackMask = 16,
    PlayTearPaperSFX = 17,
    ShowLetterBox = 21,
    HideLetterBox = 22,
};
const char* JackLetterFlowStateName(JackLetterFlowState state);

enum class JackLetterPaintingState { Unknown = 0, Idle = 1, Painting = 2, CheckArea = 3, Success = 4 };

// A node of the letter's graph; none ends a walk.
class IJackLetterNode {
public:
    virtual ~IJackLetterNode() = default;
    virtual IJackLetterNode* GetNextNode() = 0;
};

class JackLetterNodeBase : public IJackLetterNode {};

// Moves the flow to its phase; the walk stops here.
class JackLetterPhaseNode : public JackLetterNodeBase {
public:
    JackLetterFlowState Phase = JackLetterFlowState::Unknown;
    JackLetterNodeBase* NextNode = nullptr;
    IJackLetterNode* GetNextNode() override { return NextNode; }
};

// Raises its line (below the picture) as the walk passes it.
class JackLetterOSNode : public JackLetterNodeBase {
public:
    std::string OS;
    JackLetterNodeBase* NextNode = nullptr;
    IJackLetterNode* GetNextNode() override;
};

// Two ways on; the plain branch has no test of its own and is a content error in a walk.
class JackLetterBranchNode : public JackLetterNodeBase {
public:
    JackLetterNodeBase* TrueNode = nullptr;
    JackLetterNodeBase* FalseNode = nullptr;
    IJackLetterNode* GetNextNode() override;
};

// Goes on by whether a puzzle is passed when the walk reaches it.
class JackLetterPuzzleBranchNode : public JackLetterBranchNode {
public:
    std::string PuzzleKey;
    IJackLetterNode* GetNextNode() override;
};

// One authored node: its id, kind ("Phase", "OS", "Branch" or "PuzzleBranch") and the ids it
// leads to ("" for none).
struct JackLetterNodeRecord {
    std::string Id;
    std::string Kind;
    JackLetterFlowState Phase = JackLetterFlowState::Unknown;
    std::string OS;
    std::string PuzzleKey;
    std::string NextNode, TrueNode, FalseNode;

    template <class V>
    void Reflect(V& v) {
        v("Id", Id);
        v("Kind", Kind);
        v("Phase", Phase);
        v("OS", OS);
        v("PuzzleKey", PuzzleKey);
        v("NextNode", NextNode);
        v("TrueNode", TrueNode);
        v("FalseNode", FalseNode);
    }
};

// The letter's graph (an authored asset) and the walk's cursor.
class JackLetterFlowHolder : public Platform::Asset {
public:
    std::vector<JackLetterNodeRecord> Nodes;
    std::string StartNode;

    // Builds the nodes from the records (once) and puts the cursor on the start node, which
    // must be a phase node (else a content error: none).
    JackLetterPhaseNode* Init();
    // Asks the cursor's node for the next one, which becomes the cursor.
    IJackLetterNode* GetNext();
    IJackLetterNode* Current() const { return m_current; }

    // For graphs made in code: the holder owns the node; the first added phase node starts
    // unless SetStart names another.
    template <class N>
    N* Add() {
        auto node = std::make_unique<N>();
        N* raw = node.get();
        m_nodes.push_back(std::move(node));
        m_built = true;
        return raw;
    }
    void SetStart(JackLetterPhaseNode* start) { m_start = start; }

    template <class V>
    void Reflect(V& v) {
        v("Nodes", Nodes);
        v("StartNode", StartNode);
    }

private:
    void Build();

    std::vector<std::unique_ptr<JackLetterNodeBase>> m_nodes;
    JackLetterPhaseNode* m_start = nullptr;
    IJackLetterNode* m_current = nullptr;
    bool m_built = false;
};

}  // namespace Tovasi::Puzzles
