/*
 * Walks a street character through its node graph, one node per tick. Awake fills the blackboard
 * and picks the saved or the start node; from then on Tick asks the state machine for the current
 * node, does that node's work and schedules the next through TransitTo. Nodes name their
 * performers, gaze trackers and events by blackboard key. Most work happens only on the entering
 * tick, while stare and click nodes are looked at every tick until they let the graph go on.
 */
#include "scenes/npc/street/StreetNPC.h"

#include <stdexcept>

#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/routines/Routine.h"
#include "platform/serial/Register.h"
#include "platform/tween/Tween.h"
#include "platform/ui/SpriteRenderer.h"
#include "scenes/npc/NPCManager.h"
#include "scenes/npc/street/StreetNPCPerformers.h"
#include "scenes/npc/street/StreetSceneComponents.h"
#include "storydata/events/DomainEvents.h"
#include "storydata/events/UpdateManager.h"
#include "storydata/save/DeviceCacher.h"

namespace Tovasi::Panoramics {

using GameFlow::DeviceCacher;

void StreetNPC::Awake() {
    NPCHandler::Awake();
    UpdateManager::RegisterUpdate({this, &StreetNPC::Tick});
    m_ticking = true;
    Blackboard.Init();
    LookAtNPC = false;
    if (!Holder) {
        Platform::Log::Error("[StreetNPC] no graph: " + Key(), this);
        return;
    }
    // A saved id that no longer matches a node in the graph falls through to the start node, as
    // does a character with nothing saved.
    if (!IsReset) {
        if (const int* saved = DeviceCacher::GameDataDLC().StreetNPCDataDLC.GetState(Key()))
            if (StreetNPCNodeBase* node = Holder->GetNodeById(*saved)) {
                TransitTo(node);
                return;
            }
    }
    TransitTo(Holder->StartNode);
}

void StreetNPC::Start() {
    NPCHandler::Start();
    m_onStartFlag = true;
}

void StreetNPC::OnDestroy() {
    NPCHandler::OnDestroy();
    if (m_ticking) UpdateManager::UnregisterUpdate({this, &StreetNPC::Tick});
    m_ticking = false;
    if (!IsReset) SaveNPCState();
}

void StreetNPC::OnClick() {
    // The click stays pending until a click node consumes it, even when it arrives while another
    // node is current.
    m_isClicked = true;
    OnClickPerform().Invoke();
}

HoverObjectType StreetNPC::GetHoverType(Platform::SceneObject* hovered) {
    if (NPCHoverOverride != HoverObjectType::Unknown) return NPCHoverOverride;
    auto* sprite = hovered ? hovered->GetComponentInParent<Platform::SpriteRenderer>() : nullptr;
    // A character faded below an alpha of 0.01 no longer counts as something to look at, unless
    // the override above is set.
    if (sprite && sprite->Enabled() && sprite->GetColor().a >= 0.01f) return HoverObjectType::LookNPC;
    return HoverObjectType::Unknown;
}

void StreetNPC::TransitTo(StreetNPCNodeBase* node) {
    if (node) m_fsm.Transit(node);
}

void StreetNPC::PlaySound() { NPCs::NPCManager::I()->PlayClickSound(Key()); }

void StreetNPC::DelayCall(float seconds, std::function<void()> callback) {
    if (seconds <= 0 || !IsActiveAndEnabled()) {
        if (seconds > 0) Platform::Log::Warning("[StreetNPC] a delayed move while switched off runs at once", this);
        if (callback) callback();
        return;
    }
    // The delay and callback go in as parameters because the coroutine keeps those in its own
    // frame. Captures would live in the lambda object, which is gone at the end of this statement,
    // before the wait is over.
    StartRoutine([](float wait, std::function<void()> fn) -> Platform::Routine {
        co_await Platform::WaitForSeconds{wait};
        if (fn) fn();
    }(seconds, std::move(callback)));
}

void StreetNPC::Store(int id) {
    auto record = DeviceCacher::GameDataDLC().StreetNPCDataDLC;
    record.SetState(Key(), id);
    DeviceCacher::SaveStreetStateDLC(record);
}

// Looks ahead without moving the character. Two unsavable nodes that lead to each other use up all
// 101 passes and end in the throw; a graph that simply runs out ends in the warning instead.
void StreetNPC::SaveNPCState() {
    StreetNPCNodeBase* node = m_fsm.Current();
    for (int i = 0; i <= kAvoidInfiniteLoop && node; ++i) {
        if (node->IsSavable) {
            Store(node->UniqueId);
            return;
        }
        node = node->GetNextNode();
    }
    if (!node) {
        // A graph that ends without a savable node: nothing to store, the saved node stays.
        if (m_fsm.Current()) Platform::Log::Warning("[StreetNPC] no savable node ahead: " + Key(), this);
        return;
    }
    throw std::runtime_error("Infinite Loop Detected");
}

void StreetNPC::Tick() {
    StreetNPCNodeBase* node = m_fsm.Tick();
    Current = node;
    if (!node) return;
    const bool entering = m_fsm.Entering();
    // A savable node is stored as soon as it is entered, so a run that ends without the
    // character being destroyed still resumes here.
    if (entering && node->IsSavable && !IsReset) Store(node->UniqueId);

    if (auto* action = dynamic_cast<StreetNPCActionEventNode*>(node)) {
        if (!entering) return;
        DomainEvents::Raise(GameFlow::ActionEvent(action->Type, Blackboard.GetString(action->ValueKey)));
        // The character may be gone when the delay ends, so the node is touched only after the
        // reference still finds it.
        Platform::Ref<StreetNPC> self(this);
        DelayCall(action->TransitStateDelay, [self, action] {
            if (auto* npc = self.Get()) npc->TransitTo(action->GetNextNode());
        });
    } else if (auto* stare = dynamic_cast<StreetNPCStareNode*>(node)) {
        auto* tracker = Blackboard.Get<StreetNPCStare>(stare->StareNPCKey);
        if (tracker && entering) tracker->SetEnabled(true);
        if (tracker) stare->m_staringTime = tracker->CurrentStareTime();
        if (StreetNPCStareTarget* target = tracker ? tracker->TargetNPC() : nullptr) {
            // The target fades as the stare goes on: 1.5 of 3 seconds gives r = 0.5 and an alpha
            // of 0.5. A target time of 0 counts as complete, which also avoids dividing by it.
            float r = stare->TargetStareTime > 0 ? stare->m_staringTime / stare->TargetStareTime : 1;
            if (r < 0) r = 1;
            target->SetAlpha(1 - std::min(r, 1.0f));
        }
        // A click cuts the stare short but is not cleared here, so a click node that comes next
        // reacts to the same click.
        if (stare->IsExceed() || m_isClicked) {
            if (tracker) tracker->SetEnabled(false);
            TransitTo(stare->GetNextNode());
        }
    } else if (auto* click = dynamic_cast<StreetNPCClickNode*>(node)) {
        if (!m_isClicked) return;
        PlaySound();
        // Cleared so that one click passes only one click node.
        m_isClicked = false;
        TransitTo(click->GetNextNode());
    } else if (auto* perform = dynamic_cast<StreetNPCPerformNode*>(node)) {
        if (!entering) return;
        auto* performer = Blackboard.Get<StreetNPCPerformBase>(perform->PerformObjectKey);
        Platform::TweenPtr tween = performer ? performer->Play() : nullptr;
        if (!tween) {
            Platform::Log::Error("[StreetNPC] no performer under the key: " + perform->PerformObjectKey, this);
            TransitTo(perform->GetNextNode());
            return;
        }
        // Killed (its target gone) or completed: either way the graph goes on, once.
        Platform::Ref<StreetNPC> self(this);
        // Shared by both copies of the callback. If completion is followed by a kill, a second
        // TransitTo could pull the graph back after it has moved on.
        auto done = std::make_shared<bool>(false);
        auto next = [self, perform, done] {
            if (*done) return;
            *done = true;
            if (auto* npc = self.Get()) npc->TransitTo(perform->GetNextNode());
        };
        tween->OnComplete(next);
        tween->OnKill(next);
    } else if (auto* event = dynamic_cast<StreetNPCSceneEventNode*>(node)) {
        if (!entering) return;
        // An event missing from the blackboard does not stop the graph; the next node is scheduled
        // all the same.
        if (Platform::Event<>* e = Blackboard.GetEvent(event->SceneEventKey)) e->Invoke();
        TransitTo(event->GetNextNode());
    } else if (auto* onStart = dynamic_cast<StreetNPCOnStartNode*>(node)) {
        if (!entering) return;
        // Handed to the node before its next node is asked for and cleared afterwards, so only the
        // first such node entered after Start gets true.
        onStart->m_createdFlag = m_onStartFlag;
        TransitTo(onStart->GetNextNode());
        m_onStartFlag = false;
    } else if (entering) {
        // Any other node type is passed straight through.
        TransitTo(node->GetNextNode());
    }
}

}  // namespace Tovasi::Panoramics

PLATFORM_REGISTER_COMPONENT(Tovasi::Panoramics::StreetNPC)
