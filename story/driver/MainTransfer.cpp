#include <charconv>
#include <cmath>

#include "platform/log/Log.h"
#include "scenes/controllers/CameraController.h"
#include "scenes/npc/NPCHandler.h"
#include "scenes/npc/NPCManager.h"
#include "services/input/InputManager.h"
#include "story/driver/Main.h"
#include "storydata/events/DomainEvents.h"
#include "storydata/save/DeviceCacher.h"
#include "storydata/settings/SettingManager.h"
#include "ui/root/UIManager.h"

namespace Tovasi::GameFlow {

namespace {

// Taps, drags and motion: what a transfer passage keeps the player from while it plays.
const Inputs::LockType TRANSFER_LOCK = Inputs::LockType::Click | Inputs::LockType::Drag | Inputs::LockType::Motion;
const std::string TRANSFER_OWNER = "Transfer";

// Seconds of a wait step; a text that is not a number waits nothing.
float WaitingSeconds(const std::string& key, const std::string& value) {
    float seconds = 0;
    const char* end = value.data() + value.size();
    auto [ptr, ec] = std::from_chars(value.data(), end, seconds);
    if (ec != std::errc() || ptr != end || !std::isfinite(seconds) || seconds < 0) {
        Platform::Log::Error("[Main] Transfer " + key + ": the wait '" + value + "' is not a number of seconds");
        return 0;
    }
    return seconds;
}

void AppendStep(const Platform::SequencePtr& sequence, Main& main, const std::string& key,
                const FlowTransferStep& step) {
    switch (step.Type) {
        case FlowTransferType::NPC_Animation: {
            std::string npc = step.Value;
            sequence->AppendCallback([npc] { NPCs::NPCManager::I()->PlayAnimation(npc); });
            break;
        }
        case FlowTransferType::NPC_LookAt:
            // The turn is made now, so the next step waits for the camera.
            if (Platform::TweenPtr turn = main.LookAtNPC(step.Value)) sequence->Append(turn);
            break;
        case FlowTransferType::OS_Lower:
        case FlowTransferType::OS_Upper: {
            ActionEvent line(step.Type == FlowTransferType::OS_Lower ? ActionType::OS_Lower : ActionType::OS_Upper,
                             step.Value);
            sequence->AppendCallback([line] { DomainEvents::Raise(line); });
            break;
        }
        case FlowTransferType::Time_Waiting:
            sequence->AppendInterval(WaitingSeconds(key, step.Value));
            break;
        case FlowTransferType::Tutorial_Drag360:
            if (!DeviceCacher::IsTutorial360())
                sequence->AppendCallback([] {
                    auto* ui = UI::UIManager::I();
                    UI::IngameUI* ingame = ui ? ui->Ingame.Get() : nullptr;
                    if (UI::TutorialHandler* tutorial = ingame ? ingame->Tutorial() : nullptr) tutorial->ShowDrag360();
                });
            break;
        default:
            break;
    }
}

}  // namespace

Platform::TweenPtr Main::LookAtNPC(const std::string& key) {
    NPCs::NPCHandler* handler = NPCs::NPCManager::I()->GetHandler(key);
    if (!handler) {
        Platform::Log::Warning("[Main] No character to look at: " + key);
        return nullptr;
    }
    auto* camera = Controllers::CameraController::I();
    auto* setting = SettingManager::I()->ControllerSetting();
    if (!camera || !setting) return nullptr;
    return camera->DoFocus(handler->LookAtPos(), setting->FocusAngleSpeed, setting->FocusEase);
}

void Main::OnTransferEnd(const std::string& key) { DomainEvents::Raise(ActionEvent(ActionType::Transfer_End, key)); }

void Main::OnTransferStart(const ActionEvent& action) {
    m_flowManager.Enter(action);
    const std::string key = action.Value;
    // Without a key the group stays entered and nothing plays.
    if (key.empty()) return;
    const FlowTransferInfo* found = m_flowTransfer.GetInfo(key);
    // A key the table lacks plays as an empty passage: the group ends in this frame's tween pass,
    // like a passage with nothing to do, rather than inside the start that is still being raised.
    const FlowTransferInfo empty;
    if (!found) Platform::Log::Error("[Main] No transfer with the key " + key + "; it ends at once");
    const FlowTransferInfo* info = found ? found : &empty;
    auto sequence = Platform::Sequence::Create();
    if (info->IsLockInput)
        sequence->AppendCallback([] {
            if (auto* input = Inputs::InputManager::I()) input->AddLock(TRANSFER_LOCK, TRANSFER_OWNER);
        });
    for (const auto& step : info->Steps) AppendStep(sequence, *this, key, step);
    if (info->IsLockInput) {
        auto unlock = [] {
            if (auto* input = Inputs::InputManager::Existing()) input->RemoveLock(TRANSFER_LOCK, TRANSFER_OWNER);
        };
        sequence->AppendCallback(unlock);
        // A passage stopped half-way gives the input back too.
        sequence->OnKill(unlock);
    }
    if (info->IsTransferEnd) {
        // The last item of the timeline rather than its completion: a completion can come a frame
        // after the callbacks at the end (the position is rounded to a float before it is reached).
        SessionRef self = Session();
        sequence->AppendCallback([self, key] {
            if (Main* main = self.Get()) main->OnTransferEnd(key);
        });
    }
    // The passage belongs to the game session: leaving the game stops it.
    std::erase_if(m_sessionTweens, [](const Platform::TweenPtr& t) { return !t || !t->IsActive(); });
    m_sessionTweens.push_back(sequence);
    sequence->Play();
}

}  // namespace Tovasi::GameFlow
