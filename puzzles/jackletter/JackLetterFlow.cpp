/*
 * Turns the authored node records of a letter into linked nodes and walks them one step at a time.
 * Init builds the graph and puts the cursor on the start phase; each GetNext then asks the
 * cursor's node for its successor. Nodes act when they are left: a line node raises its text and a
 * puzzle branch tests its puzzle at that moment. Init must run before GetNext, since the cursor is
 * null until then.
 */
#include "puzzles/jackletter/JackLetterFlow.h"

#include <map>

#include "platform/log/Log.h"
#include "puzzles/core/PuzzleManager.h"
#include "storydata/events/DomainEvents.h"
#include "storydata/records/ActionEvent.h"

namespace Tovasi::Puzzles {

const char* JackLetterFlowStateName(JackLetterFlowState state) {
    switch (state) {
        case JackLetterFlowState::Unknown:
            return "Unknown";
        case JackLetterFlowState::Enter:
            return "Enter";
        case JackLetterFlowState::ClickToNext:
            return "ClickToNext";
        case JackLetterFlowState::ZoomIn:
            return "ZoomIn";
        case JackLetterFlowState::Paint:
            return "Paint";
        case JackLetterFlowState::ZoomOut:
            return "ZoomOut";
        case JackLetterFlowState::ShowSign:
            return "ShowSign";
        case JackLetterFlowState::Complete:
            return "Complete";
        case JackLetterFlowState::BlackScreen:
            return "BlackScreen";
        case JackLetterFlowState::Envelope:
            return "Envelope";
        case JackLetterFlowState::EnvelopePopUp:
            return "EnvelopePopUp";
        case JackLetterFlowState::ShowEndOS:
            return "ShowEndOS";
        case JackLetterFlowState::EraseLetterContent:
            return "EraseLetterContent";
        case JackLetterFlowState::SwitchToSecondLetterContent:
            return "SwitchToSecondLetterContent";
        case JackLetterFlowState::ShowFinalStepOS:
            return "ShowFinalStepOS";
        case JackLetterFlowState::TriggerUIBlackMask:
            return "TriggerUIBlackMask";
        case JackLetterFlowState::PlayTearPaperSFX:
            return "PlayTearPaperSFX";
        case JackLetterFlowState::ShowLetterBox:
            return "ShowLetterBox";
        case JackLetterFlowState::HideLetterBox:
            return "HideLetterBox";
    }
    // Reached when an authored number matches no enumerator.
    return "Unknown";
}

IJackLetterNode* JackLetterOSNode::GetNextNode() {
    // An empty text raises nothing, and the walk goes on.
    if (!OS.empty()) DomainEvents::Raise(GameFlow::ActionEvent(GameFlow::ActionType::OS_Lower, OS));
    return NextNode;
}

IJackLetterNode* JackLetterBranchNode::GetNextNode() {
    Platform::Log::Error("[JackLetterBranchNode] A plain branch has no test: not implemented");
    return nullptr;
}

IJackLetterNode* JackLetterPuzzleBranchNode::GetNextNode() {
    PuzzleManager* manager = PuzzleManager::I();
    // Without a manager the puzzle counts as not passed, so the walk takes FalseNode.
    const bool passed = manager && manager->IsPassPuzzle(PuzzleKey);
    return passed ? TrueNode : FalseNode;
}

// Works in two passes, first making the nodes and then linking them, so a record may name one that
// comes later in the list. Add also sets m_built, so a graph made in code is not mixed with nodes
// from records.
void JackLetterFlowHolder::Build() {
    if (m_built) return;
    m_built = true;
    std::map<std::string, JackLetterNodeBase*> byId;
    std::vector<std::pair<const JackLetterNodeRecord*, JackLetterNodeBase*>> made;
    for (const JackLetterNodeRecord& r : Nodes) {
        std::unique_ptr<JackLetterNodeBase> node;
        if (r.Kind == "Phase") {
            auto n = std::make_unique<JackLetterPhaseNode>();
            n->Phase = r.Phase;
            node = std::move(n);
        } else if (r.Kind == "OS") {
            auto n = std::make_unique<JackLetterOSNode>();
            n->OS = r.OS;
            node = std::move(n);
        } else if (r.Kind == "PuzzleBranch") {
            auto n = std::make_unique<JackLetterPuzzleBranchNode>();
            n->PuzzleKey = r.PuzzleKey;
            node = std::move(n);
        } else if (r.Kind == "Branch") {
            node = std::make_unique<JackLetterBranchNode>();
        } else {
            Platform::Log::Error("[JackLetterFlowHolder] Unknown node kind \"" + r.Kind + "\" of node " + r.Id);
            continue;
        }
        // The first record keeps a repeated id. The later node is destroyed at the end of this
        // turn and never enters the link list.
        if (!byId.emplace(r.Id, node.get()).second) {
            Platform::Log::Error("[JackLetterFlowHolder] Node id used twice: " + r.Id);
            continue;
        }
        // Taking the raw pointer before the move is fine, because moving a unique_ptr does not
        // move the node.
        made.emplace_back(&r, node.get());
        m_nodes.push_back(std::move(node));
    }
    auto find = [&](const std::string& id) -> JackLetterNodeBase* {
        // An empty id means there is deliberately no way on and passes silently; an unknown id is
        // logged. Both give null, which ends the walk there.
        if (id.empty()) return nullptr;
        auto it = byId.find(id);
        if (it == byId.end()) {
            Platform::Log::Error("[JackLetterFlowHolder] No node " + id);
            return nullptr;
        }
        return it->second;
    };
    for (auto& [record, node] : made) {
        if (auto* p = dynamic_cast<JackLetterPhaseNode*>(node)) p->NextNode = find(record->NextNode);
        if (auto* o = dynamic_cast<JackLetterOSNode*>(node)) o->NextNode = find(record->NextNode);
        // A puzzle branch derives from the plain branch, so this cast links both kinds.
        if (auto* b = dynamic_cast<JackLetterBranchNode*>(node)) {
            b->TrueNode = find(record->TrueNode);
            b->FalseNode = find(record->FalseNode);
        }
    }
    if (!StartNode.empty()) {
        // The cast gives null both for a missing node and for one of another kind, so either case
        // reaches the error below.
        m_start = dynamic_cast<JackLetterPhaseNode*>(find(StartNode));
        if (!m_start) Platform::Log::Error("[JackLetterFlowHolder] The start node is not a phase node: " + StartNode);
    }
}

JackLetterPhaseNode* JackLetterFlowHolder::Init() {
    Build();
    // Only an empty StartNode falls back to the first phase node. A name that failed to resolve
    // leaves the start null, and Init returns null.
    if (!m_start)
        for (const auto& n : m_nodes)
            if (auto* p = dynamic_cast<JackLetterPhaseNode*>(n.get()); p && StartNode.empty()) {
                m_start = p;
                break;
            }
    m_current = m_start;
    return m_start;
}

IJackLetterNode* JackLetterFlowHolder::GetNext() {
    // For phase A, a line, then phase B: the first call returns the line node, the second raises
    // its text and returns B. After the end, further calls keep returning null until Init.
    m_current = m_current ? m_current->GetNextNode() : nullptr;
    return m_current;
}

}  // namespace Tovasi::Puzzles

PLATFORM_REGISTER_ASSET(Tovasi::Puzzles::JackLetterFlowHolder)
