// Entering a game: the in-game side is prepared, the saved progress is replayed from the results
// of the passed groups, and the loading screen hands over to the first live group.

#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/util/EnumHelper.h"
#include "framework/util/ExtensionMethods.h"
#include "platform/log/Log.h"
#include "platform/routines/Routine.h"
#include "puzzles/core/PuzzleManager.h"
#include "scenes/npc/NPCManager.h"
#include "scenes/panoramic/PanoramicManager.h"
#include "services/audio/ZEBAudioManager.h"
#include "services/input/InputManager.h"
#include "services/views/ViewManager.h"
#include "story/driver/Main.h"
#include "storydata/events/DomainEvents.h"
#include "storydata/pigments/PigmentCacher.h"
#include "storydata/save/DeviceCacher.h"
#include "ui/notebook/NotebookManager.h"
#include "ui/root/UIManager.h"

namespace Tovasi::GameFlow {

namespace {

UI::IngameUI* Ingame() { return UI::UIManager::I()->Ingame.Get(); }

UI::NotebookManager* Notebook() {
    UI::IngameUI* ingame = Ingame();
    return ingame ? ingame->Notebook.Get() : nullptr;
}

// The kinds whose replay would only play what the player saw on the way (or that the scene
// choice already covers); the rest of the replayed story does not need them.
bool IsSkippedOnReplay(ActionType type) {
    switch (type) {
        case ActionType::Unknown:
        case ActionType::OS_Lower:
        case ActionType::Puzzle_Start:
        case ActionType::Panoramic_Enter:
        case ActionType::DayToNight:
        case ActionType::NightToDay:
        case ActionType::StartAnalytic:
        case ActionType::CompleteAnalytic:
            return true;
        default:
            return false;
    }
}

// The look-at, letter-box and light-state results of a replay: each kind ends as its last one,
// so only that one is raised, once, after the passed groups have been gone through.
struct HeldBack {
    std::optional<ActionEvent> LookAt;
    std::optional<ActionEvent> LetterBox;
    std::optional<ActionEvent> LightState;

    // False when the action is not one of the held-back kinds.
    bool Hold(const ActionEvent& action) {
        switch (action.Type) {
            case ActionType::LookAtNPC:
                // The camera stands where the turn ended: no tween on entry.
                LookAt = ActionEvent(ActionType::LookAtNPCImmediately, action.Value);
                return true;
            case ActionType::LookAtNPCImmediately:
                LookAt = action;
                return true;
            case ActionType::ShowLetterBox:
            case ActionType::HideLetterBox:
                LetterBox = action;
                return true;
            case ActionType::Panoramic_Change:
                LightState = action;
                return true;
            default:
                return false;
        }
    }

    void Raise() const {
        if (LookAt) DomainEvents::Raise(*LookAt);
        if (LetterBox) DomainEvents::Raise(*LetterBox);
        if (LightState) DomainEvents::Raise(*LightState);
    }
};

}  // namespace

void Main::InitGame(FlowMode mode, std::shared_ptr<FlowData> data, Callback fnComplete) {
    if (!data) {
        Platform::Log::Error("[Main] InitGame without progress: a new game is entered");
        data = std::make_shared<FlowData>(mode);
    }
    OpenSession();
    // A game starts from known views whatever the last one left: no cut-scene or puzzle view over
    // the panorama (a continue into a scene plays no cut-scene that would take its view away).
    if (auto* views = ViewManager::I()) {
        views->ResetViews();
        views->RefreshPanoramicView();
    }
    Inputs::InputManager::I()->SetInputFXMode(Inputs::InputFXMode::Ingame);
    // The replay raises the passed results again; the story must not move on from them. The
    // title menu has set the lock already; a start without the menu has not.
    m_flowManager.IsLock = true;
    m_flowManager.Mode = mode;
    m_flowData = data;
    m_flowTransfer.Init();

    SessionRef self = Session();
    auto ready = [self, mode, data, fnComplete] {
        Main* main = self.Get();
        if (!main) return;
        if (UI::NotebookManager* notebook = Notebook()) notebook->SwitchState(NotebookState::Icon, false);
        main->m_flowManager.Init(mode, data);
        main->m_flowManager.PreloadCurrentFlows();
        Puzzles::PuzzleManager::I()->Init(data->Chapter, true);
        NPCs::NPCManager::I()->Init(data->Chapter);

        const std::string panoramic = main->GetCurrentPanoramic(*data);
        // The replay starts once the scene stands, but never before the request below has been
        // made in full, even when the scene is current already and the switch answers at once.
        auto requesting = std::make_shared<bool>(true);
        auto switched = std::make_shared<bool>(false);
        bool accepted = Panoramics::PanoramicManager::I()->SwitchPanoramic(
            false, panoramic,
            [self, data, fnComplete, requesting, switched] {
                if (*requesting) {
                    *switched = true;
                    return;
                }
                if (Main* m = self.Get()) m->LoadGameData(data, fnComplete);
            },
            0);
        *requesting = false;
        // A new second story starts its street afresh; a continued one keeps where its
        // street characters stood, as the save kept it.
        if (mode == FlowMode::DLC && data->IsNewGame(FlowMode::DLC)) DeviceCacher::GameDataDLC().ClearOneTimeDataDLC();
        if (!accepted)
            // A scene the content does not set up must not hold the player on the loading screen.
            Platform::Log::Error("[Main] the panoramic '" + panoramic +
                                 "' cannot be entered; the saved progress is replayed without it");
        if (!accepted || *switched) main->LoadGameData(data, fnComplete);
    };

    if (UI::IngameUI* ingame = Ingame()) {
        ingame->Init(mode, std::move(ready));
    } else {
        Platform::Log::Error("[Main] InitGame without the in-game UI");
        ready();
    }
}

std::string Main::GetCurrentPanoramic(const FlowData& data) const {
    if (GameFlowInfo* current = m_flowManager.CurrentStep(); current && current->Type == GameFlowType::Panoramic)
        return current->Value;
    std::string last;
    for (const GameFlowInfo* group : m_flowManager.GetPassInfo(data, false)) {
        if (!group) continue;
        for (const GameFlowResult& result : group->Results)
            if (result.Action.Type == ActionType::Panoramic_Enter) last = result.Action.Value;
    }
    if (!last.empty()) return last;
    return Panoramics::PanoramicManager::I()->GetPanoramic(data.Chapter);
}

void Main::LoadGameData(std::shared_ptr<FlowData> data, Callback fnComplete) {
    if (!data) {
        Platform::Log::Error("[Main] LoadGameData without progress: nothing to replay");
        if (fnComplete) fnComplete();
        return;
    }
    StartRoutine(LoadGameDataRoutine(std::move(data), std::move(fnComplete)));
}

Platform::Routine Main::LoadGameDataRoutine(std::shared_ptr<FlowData> data, Callback fnComplete) {
    AddEventListener();

    const int chapter = static_cast<int>(data->Chapter);
    HeldBack held;
    std::vector<Audio::AudioEvent> audios;
    std::vector<std::string> pigments;
    auto items = std::make_shared<std::vector<std::string>>();

    for (const GameFlowInfo* group : m_flowManager.GetPassInfo(*data, true)) {
        if (!group) continue;
        if (group->Type == GameFlowType::Puzzle) {
            // A puzzle passed on the way is given back only when it counts as passed for good.
            if (!group->IsOverPass && !DeviceCacher::IsPassUnnecessaryPuzzle(group->Value)) continue;
            Puzzles::PuzzleManager::I()->PassPuzzle(group->Value, nullptr);
            NPCs::NPCManager::I()->UpdateState_PuzzleCompleted(group->Value);
        }
        if (group->Chapter() == chapter) {
            // By index: a handler may reach the table while the result is raised.
            for (size_t i = 0; i < group->Results.size(); ++i) {
                const GameFlowResult result = group->Results[i];
                if (!result.IsTriggerInStart || IsSkippedOnReplay(result.Action.Type)) continue;
                if (!held.Hold(result.Action)) DomainEvents::Raise(result.Action);
            }
            for (const Audio::AudioEvent& audio : group->Audios)
                if (audio.ListeningEvent != Audio::AudioEvent::TYPE_END) audios.push_back(audio);
            for (const Audio::AudioEvent& audio : group->Audios)
                if (audio.ListeningEvent == Audio::AudioEvent::TYPE_END) audios.push_back(audio);
        } else if (group->Chapter() < chapter) {
            for (const GameFlowResult& result : group->Results)
                if (result.IsTriggerInStart && result.Action.Type == ActionType::Cinema_Pigment)
                    ::TryAdd(pigments, result.Action.Value);
        }
        items->insert(items->end(), group->End_Getting.begin(), group->End_Getting.end());
        items->insert(items->end(), group->Enter_Getting.begin(), group->Enter_Getting.end());
        ::Remove(*items, group->Enter_Using);
    }

    held.Raise();
    if (!audios.empty()) TriggerPassEvents(audios);

    if (UI::NotebookManager* notebook = Notebook())
        notebook->InitItems(items);
    else
        Platform::Log::Warning("[Main] no notebook to take the replayed items");

    for (const std::string& name : pigments) {
        PigmentColor color = PigmentColor::Unknown;
        if (!Orvane::EnumHelper::Parse(name, color) || !PigmentCacher::HasPigment(color)) continue;
        DeviceCacher::SavePigmentData(m_flowManager.Mode, color, true);
    }

    co_await Platform::WaitForSeconds{1.0f};
    if (fnComplete) fnComplete();
}

void Main::EnterGame() { StartRoutine(EnterGameRoutine()); }

Platform::Routine Main::EnterGameRoutine() {
    UI::UIManager* ui = UI::UIManager::I();
    UI::LoadingHandler* loading = ui->Loading();
    const float time = (loading ? loading->FadeOutTime() : 0.0f) + 1.0f;
    if (loading) loading->Hidden(true);

    const GameFlowInfo* current = m_flowManager.CurrentStep();
    const GameFlowType type = current ? current->Type : GameFlowType::Unknown;
    UI::MaskHandler* upperMask = Ingame() ? Ingame()->Mask() : nullptr;
    if (type == GameFlowType::Quote || type == GameFlowType::ChapterTitle) {
        // The quote or title opens on black: the scene behind it is not shown first.
        if (upperMask) upperMask->OnBlack(true);
        co_await Platform::WaitForSeconds{time + 1.0f};
        NextFlow();
        UnloadOutgame();
        co_return;
    }
    UI::MaskHandler* outgameMask = ui->Outgame ? ui->Outgame->Mask() : nullptr;
    if (type == GameFlowType::Panoramic) {
        if (outgameMask) outgameMask->OnEaseBlack(false, time, 1.0f, Platform::Ease::Linear);
    } else {
        if (outgameMask) outgameMask->OnBlack(false);
        if (upperMask) upperMask->OnEaseBlack(false, time, 1.0f, Platform::Ease::Linear);
    }
    NextFlow();
    UnloadOutgame();
}

void Main::NextFlow() {
    if (!m_sessionOpen) return;
    m_gameEntered = true;
    m_flowManager.IsLock = false;
    m_flowManager.NextFlow(0);
}

void Main::TriggerPassEvents(const std::vector<Audio::AudioEvent>& events) {
    for (const Audio::AudioEvent& audio : FilterEvents(events)) audio.Trigger();
}

std::vector<Audio::AudioEvent> Main::FilterEvents(const std::vector<Audio::AudioEvent>& events) {
    using Audio::AudioAction;
    filteredBGMEvent = nullptr;
    filteredAmbience.clear();
    std::string mixer;
    for (const Audio::AudioEvent& audio : events) {
        switch (audio.Action) {
            case AudioAction::PlayBGM:
            case AudioAction::CrossBGM:
            case AudioAction::VertMixBGM:
                filteredBGMEvent = std::make_shared<Audio::AudioEvent>(audio);
                break;
            case AudioAction::StopBGM:
                filteredBGMEvent = nullptr;
                break;
            // Environments are told apart as the ambience manager tells them: by sound and
            // volume. A second join of the same one replaces the first.
            case AudioAction::JoinAmbience:
                filteredAmbience[audio.Ambient.GetKey()] = audio;
                break;
            case AudioAction::LeaveAmbience:
                filteredAmbience.erase(audio.Ambient.GetKey());
                break;
            case AudioAction::ClearAmbience:
                filteredAmbience.clear();
                break;
            case AudioAction::ChangeAmbience:
                filteredAmbience.clear();
                filteredAmbience[audio.Ambient.GetKey()] = audio;
                break;
            case AudioAction::EnviromentMixer:
                mixer = audio.Key;
                break;
            default:
                break;
        }
    }
    std::vector<Audio::AudioEvent> result;
    if (filteredBGMEvent) result.push_back(*filteredBGMEvent);
    for (const auto& [name, audio] : filteredAmbience) result.push_back(audio);
    if (!mixer.empty()) Audio::ZEBAudioManager::I()->SetSoundMixer(mixer);
    return result;
}

}  // namespace Tovasi::GameFlow
