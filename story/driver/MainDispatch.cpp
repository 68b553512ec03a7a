/*
 * Turns the story actions raised on DomainEvents into calls on the flow manager and on the puzzle,
 * cinema, panoramic, character, audio and UI managers. A typical start action enters its flow and
 * queues a fade for its content; the matching end action exits the flow, fades the content out and
 * reports completion through OnActionCompleted. Much of this finishes later in callbacks, so those
 * that touch the driver hold a SessionRef and look the managers up again, doing nothing once the
 * session is closed. Input locks are taken and released under an owner name, and the hint timer is
 * held back while a puzzle is up.
 */
#include <cstdlib>
#include <string>
#include <vector>

#include "framework/util/EnumHelper.h"
#include "online/achievements/AchievementManager.h"
#include "platform/log/Log.h"
#include "platform/serial/FieldAccess.h"
#include "puzzles/core/PuzzleManager.h"
#include "recognition/TrainedModelLoader.h"
#include "scenes/cinema/CinemaManager.h"
#include "scenes/controllers/CameraController.h"
#include "scenes/controllers/CameraMove.h"
#include "scenes/npc/NPCHandler.h"
#include "scenes/npc/NPCManager.h"
#include "scenes/panoramic/PanoramicManager.h"
#include "services/audio/ZEBAudioManager.h"
#include "services/input/BackController.h"
#include "services/input/InputManager.h"
#include "services/views/ViewManager.h"
#include "story/driver/Main.h"
#include "storydata/events/DomainEvents.h"
#include "storydata/pigments/PigmentCacher.h"
#include "storydata/save/DeviceCacher.h"
#include "storydata/settings/ControllerSetting.h"
#include "storydata/settings/SettingManager.h"
#include "ui/ingame/IngameUI.h"
#include "ui/notebook/NotebookManager.h"
#include "ui/overlays/LetterBoxHandler.h"
#include "ui/overlays/MaskHandler.h"
#include "ui/root/UIManager.h"

namespace Tovasi::GameFlow {

namespace {

using Inputs::LockType;
using Platform::Log;

// Click and drag, held while the camera turns to a tapped character.
const LockType LOCK_CAMERA_MOVE = LockType::Click | LockType::Drag;
// The delay of the old background load, kept for tables that still use it.
constexpr float DEPRECATED_BACKGROUND_DELAY = 3;

// The enumerator's name for log lines; PuzzlePigmentInsert relies on the same conversion to put a
// colour into an action value, which OnAction parses back.
std::string TypeName(ActionType type) { return Platform::EnumToString(type); }

// Null when there is no UI manager or no in-game UI, so callers test the result and choose their
// own fallback, such as ending a quote at once.
UI::IngameUI* Ingame() {
    auto* ui = UI::UIManager::I();
    return ui ? ui->Ingame.Get() : nullptr;
}

UI::NotebookManager* Notebook() {
    UI::IngameUI* ingame = Ingame();
    return ingame ? ingame->Notebook.Get() : nullptr;
}

// Without a notebook the request is dropped silently; the puzzle or cut-scene that asked for it
// carries on.
void SwitchNotebook(NotebookState state) {
    if (auto* notebook = Notebook()) notebook->SwitchStateForStory(state, true);
}

Inputs::InputManager* Input() { return Inputs::InputManager::I(); }
// The owners of the driver's locks: a running puzzle, a running cut-scene, the camera turn to a
// tapped character. Each releases only its own.
const std::string OWNER_PUZZLE = "Puzzle";
// Separate from the puzzle owner because both hold the same CameraRotate lock: ending a pigment
// cut-scene or a puzzle must not free what the other still holds.
const std::string OWNER_CINEMA = "Cinema";
const std::string OWNER_CAMERA_MOVE = "CameraMove";
// The owner must be the same string in AddLock and RemoveLock; a release under another name would
// leave the first lock in place.
void AddLock(LockType type, const std::string& owner) {
    if (auto* input = Input()) input->AddLock(type, owner);
}
void RemoveLock(LockType type, const std::string& owner) {
    if (auto* input = Input()) input->RemoveLock(type, owner);
}

// Null without a view manager or a transition handler. FadeIn and FadeOut then apply the fade
// directly, and CinemaStart uses a fade-out time of 0.
Transitions::TransitionHandler* Transition() {
    auto* views = ViewManager::I();
    return views ? views->Transition() : nullptr;
}

// Read from the settings at each use, so the ways of putting a puzzle away (pending, last puzzle,
// no transition, chapter change) share one duration.
float PuzzleFadeOutTime() { return Controllers::ControllerSetting::Get()->PuzzleFadeOutTime; }

void ResetFOV() {
    if (auto* camera = Controllers::CameraController::I()) camera->ResetFOV();
}

// Reading the tapped character also clears it, so a tap serves one start only. Call this once per
// start and keep the result; a second call would not see the same tap.
NPCs::NPCHandler* TakeTappedNPC() {
    auto* npcs = NPCs::NPCManager::I();
    return npcs ? npcs->GetAndClearPrevClickNPC() : nullptr;
}

// A fade with nothing to fade still ends, so a transition waiting on it goes on.
void Done(const std::function<void()>& onComplete) {
    // Accepts an empty callback, since invoking an empty std::function would throw
    // std::bad_function_call.
    if (onComplete) onComplete();
}

// Shared by the three background actions. Only the delay handed to the switch differs between
// them; the wait before this call is made by DelayCall in the dispatcher.
void BackgroundLoad(const std::string& scene, float switchDelay) {
    if (auto* panoramic = Panoramics::PanoramicManager::I()) panoramic->SwitchPanoramic(false, scene, {}, switchDelay);
}

}  // namespace

// ---- listening ----

void Main::AddEventListener() {
    // The flag keeps registration and removal paired, so calling this twice leaves one listener
    // and an action is not dispatched twice.
    if (m_isListening) return;
    DomainEvents::Register<ActionEvent>(DomainListener<ActionEvent>(this, &Main::OnAction));
    m_isListening = true;
}

void Main::RemoveEventListener() {
    if (!m_isListening) return;
    // The listener is built afresh here rather than stored, so it must name the same object and
    // method as in AddEventListener to be recognised as the registered one.
    DomainEvents::Unregister<ActionEvent>(DomainListener<ActionEvent>(this, &Main::OnAction));
    m_isListening = false;
}

// ---- the dispatcher ----

void Main::OnAction(const ActionEvent& action) {
    // The gate stands before the switch, so it also stops actions that touch no flow, such as
    // PlaySFX or Input_Lock, once the session is closed.
    if (!m_sessionOpen) {
        // The game has been left: what it started ends without moving the story.
        Log::Info("[Main] " + TypeName(action.Type) + "(" + action.Value + ") after the game was left; ignored", this);
        return;
    }
    if (m_flowManager.IS_DEBUG())
        Log::Info("觸發事件：Type = " + TypeName(action.Type) + ", Value = " + action.Value, this);
    // A reference into the caller's event, valid only during this call. The lambdas below that run
    // later therefore capture it by copy.
    const std::string& value = action.Value;
    switch (action.Type) {
        case ActionType::Hint_CurrentFlow:
        case ActionType::Hint_Current_TimerStart:
        case ActionType::Hint_Current_TimerEnd:
        case ActionType::Hint_NextFlow:
            OnHintAction(action);
            break;

        case ActionType::Transfer_Start:
            OnTransferStart(action);
            break;
        case ActionType::Transfer_End:
            // The flow is left and the next ones are preloaded before completion is reported,
            // since completion is the step that may move the story on.
            m_flowManager.Exit(action);
            m_flowManager.PreloadNextFlows();
            OnActionCompleted(action);
            break;
        case ActionType::Transfer_EnterPanoramic_End:
            m_flowManager.Exit(action);
            OnActionCompleted(action);
            break;

        case ActionType::NPC_RequestClick:
            m_flowManager.Enter(action);
            if (auto* npcs = NPCs::NPCManager::I()) npcs->RequestClick(value);
            break;
        // The answer to NPC_RequestClick, which entered the flow. The character reacts first, then
        // the action is completed, and last the flow event named after the character is triggered.
        case ActionType::NPC_ResponseClick:
            m_flowManager.Exit(action);
            if (auto* npcs = NPCs::NPCManager::I()) npcs->ResponseClick(value);
            OnActionCompleted(action);
            m_flowManager.TriggerFlowEvent(value);
            break;

        case ActionType::OS_Lower:
        case ActionType::OS_Upper:
            if (auto* ingame = Ingame())
                ingame->ShowOS(value, action.Type == ActionType::OS_Lower ? UI::OSLayer::Lower : UI::OSLayer::Upper, 0);
            else
                Log::Warning("[Main] No in-game UI to show the line " + value, this);
            break;
        case ActionType::OS_End:
            if (auto* ingame = Ingame()) ingame->FadeOutOS();
            break;

        case ActionType::Quote_Start: {
            m_flowManager.Enter(action);
            // Runs in three stages: the fade-in ends, the quote plays, and its end raises
            // Quote_End, which comes back through this dispatcher. Without an in-game UI the end
            // is raised directly, so the story does not wait for a quote that cannot play.
            FadeIn(action, QuoteFade(), CurrentTransitionEnter(action), [value] {
                auto done = [value] { DomainEvents::Raise(ActionEvent(ActionType::Quote_End, value)); };
                if (auto* ingame = Ingame())
                    ingame->PlayQuote(value, done);
                else
                    done();
            });
            break;
        }
        case ActionType::Quote_End:
            m_flowManager.Exit(action);
            // The exit key is read from the current step, so it is fetched before
            // OnActionCompleted, which may change what the current step is.
            FadeOut(action, QuoteFade(), CurrentTransitionExit(action));
            OnActionCompleted(action);
            break;

        case ActionType::ChapterTitle_Start: {
            m_flowManager.Enter(action);
            Chapter chapter = Chapter::Unknown;
            if (!Orvane::EnumHelper::Parse(value, chapter)) break;
            // The same chain as for a quote, with the parsed chapter given to the UI while the
            // original text travels on in ChapterTitle_End, so that start and end carry the same
            // value.
            FadeIn(action, ChapterTitleFade(), CurrentTransitionEnter(action), [chapter, value] {
                auto done = [value] { DomainEvents::Raise(ActionEvent(ActionType::ChapterTitle_End, value)); };
                if (auto* ingame = Ingame())
                    ingame->PlayChapterTitle(chapter, done);
                else
                    done();
            });
            break;
        }
        case ActionType::ChapterTitle_End:
            m_flowManager.Exit(action);
            FadeOut(action, ChapterTitleFade(), CurrentTransitionExit(action));
            OnActionCompleted(action);
            break;

        case ActionType::Puzzle_Start:
            PuzzleStart(action);
            break;
        case ActionType::Puzzle_End:
            PuzzleEnd(action);
            break;
        case ActionType::Puzzle_Pending:
            // Put away unsolved: the group stays open and the hints run again.
            RemoveLock(LockType::CameraRotate, OWNER_PUZZLE);
            // The puzzle lock goes first and the field of view is restored while the puzzle hides.
            // No Exit and no completion follow, which is what keeps the group open for another
            // Puzzle_Start.
            ResetFOV();
            if (auto* puzzles = Puzzles::PuzzleManager::I()) puzzles->Hidden(value, PuzzleFadeOutTime(), 0, {});
            m_timer.Pause(true);
            break;
        // The lightest of the three ways to pass without playing: no flow is exited, no step is
        // given to the puzzle manager and the timer is left alone. Only the characters are
        // updated, by a direct call.
        case ActionType::Puzzle_Pass:
            if (auto* puzzles = Puzzles::PuzzleManager::I()) puzzles->PassPuzzle(value, nullptr);
            UpdateNPCState_ActionCompleted(action);
            break;
        // Unlike Puzzle_Pass, this moves the story: the current step goes along with the pass and
        // OnActionCompleted is called, which reaches the character update through its callback.
        case ActionType::Puzzle_PassAndFlow:
            m_flowManager.Exit(action);
            if (auto* puzzles = Puzzles::PuzzleManager::I()) puzzles->PassPuzzle(value, m_flowManager.CurrentStep());
            m_timer.Pause(true);
            OnActionCompleted(action);
            break;
        // Exits the flow and lets the hints run, but updates the characters directly instead of
        // going through OnActionCompleted.
        case ActionType::Puzzle_Skip:
            m_flowManager.Exit(action);
            if (auto* puzzles = Puzzles::PuzzleManager::I()) puzzles->SkipPuzzle(value);
            m_timer.Pause(true);
            UpdateNPCState_ActionCompleted(action);
            break;

        case ActionType::Cinema_Start:
            CinemaStartAction(action);
            break;
        case ActionType::Cinema_End:
            m_flowManager.Exit(action);
            // Undoes what CinemaStartAction set up, the back-key entry and the camera lock. A
            // cut-scene that could not be shown also raises Cinema_End, so both are released on
            // that path too.
            if (auto* back = Inputs::BackController::I()) back->Unregister(Inputs::BackPriority::Cinema);
            RemoveLock(LockType::CameraRotate, OWNER_CINEMA);
            FadeOut(action, CinemaFade(), CurrentTransitionExit(action));
            OnActionCompleted(action);
            break;
        // The value is a colour name. An unknown name or a colour for which HasPigment is false
        // saves nothing; otherwise the colour is recorded for the current flow mode.
        case ActionType::Cinema_Pigment: {
            PigmentColor colour = PigmentColor::Unknown;
            if (Orvane::EnumHelper::Parse(value, colour) && PigmentCacher::HasPigment(colour))
                DeviceCacher::SavePigmentData(m_flowManager.Mode, colour, true);
            break;
        }
        case ActionType::Cinema_Preload:
            // Loads and then prepares, without playing. The manager is looked up again inside the
            // callback because the load may end after the manager is gone.
            if (auto* cinema = Cinemas::CinemaManager::I())
                cinema->Load(value, [value] {
                    if (auto* manager = Cinemas::CinemaManager::I()) manager->Prepare(value, {});
                });
            break;

        // The three entry actions differ only in two flags, zoom and auto: Panoramic_Enter passes
        // true and false, the NoZoom form false and false, the GameFlow form false and true.
        case ActionType::Panoramic_Enter:
            EnterPanoramic(action, true, false);
            break;
        case ActionType::Panoramic_Enter_NoZoom:
            EnterPanoramic(action, false, false);
            break;
        case ActionType::Panoramic_Enter_GameFlow:
            EnterPanoramic(action, false, true);
            break;
        case ActionType::Panoramic_Change: {
            PanoramicState state{};
            if (Orvane::EnumHelper::Parse(value, state))
                if (auto* panoramic = Panoramics::PanoramicManager::I()) panoramic->Change(state);
            break;
        }
        // Only reports completion; no flow is exited here, in contrast to
        // Transfer_EnterPanoramic_End.
        case ActionType::Panoramic_End:
            OnActionCompleted(action);
            break;
        case ActionType::Panoramic_Enter_Background:
            BackgroundLoad(value, 0);
            break;
        case ActionType::Panoramic_Enter_Background_Delay:
            Log::Warning("The action : Panoramic_Enter_Background_Delay is deprecated", this);
            // Waits 3 seconds before the load is requested, and then passes a switch delay of 0.
            DelayCall(DEPRECATED_BACKGROUND_DELAY, [value] { BackgroundLoad(value, 0); });
            break;
        case ActionType::Panoramic_Enter_Background_DelayParam: {
            const BackgroundLoadParameter* param =
                SettingManager::I()->PanoramicSetting()->GetBackgroundLoadParameter(value);
            if (!param) {
                Log::Warning("[Main] No background load parameter '" + value + "'; nothing is loaded", this);
                break;
            }
            // Both values are copied because the delayed lambda outlives this call and should not
            // depend on the settings entry. With StartToLoad_Delay 2 and SwitchScene_Delay 1, the
            // load is requested after 2 seconds and 1 is passed on as the switch delay.
            const std::string scene = param->Scene;
            const float switchDelay = param->SwitchScene_Delay;
            DelayCall(param->StartToLoad_Delay, [scene, switchDelay] { BackgroundLoad(scene, switchDelay); });
            break;
        }

        case ActionType::DayToNight:
            DayNight(action, true);
            break;
        case ActionType::NightToDay:
            DayNight(action, false);
            break;

        case ActionType::Input_Lock: {
            LockType type = LockType::None;
            // Goes through Lock without an owner, apart from the driver's own owner-based locks,
            // so ending a puzzle or cut-scene does not address it. A name that does not parse
            // changes nothing.
            if (Orvane::EnumHelper::Parse(value, type))
                if (auto* input = Input()) input->Lock(type);
            break;
        }

        case ActionType::PlayBGM:
            Log::Warning("Play BGM in Action Event is no longer available", this);
            break;
        case ActionType::StopBGM:
            Log::Warning("Stop BGM in Action Event is no longer available", this);
            break;
        case ActionType::PlaySFX:
            if (auto* audio = Audio::ZEBAudioManager::I()) audio->PlaySoundOneShot(value);
            break;

        case ActionType::LookAtNPC:
        case ActionType::LookAtNPCImmediately:
            // Both actions share this call; the flag is true for LookAtNPC and false for the
            // immediate form.
            if (auto* npcs = NPCs::NPCManager::I()) npcs->LookAtNPC(value, action.Type == ActionType::LookAtNPC, {});
            break;

        case ActionType::Preload_NextStep:
            m_flowManager.PreloadNextFlows();
            break;

        case ActionType::ShowLetterBox:
        case ActionType::HideLetterBox: {
            auto* ui = UI::UIManager::I();
            UI::LetterBoxHandler* letterBox = ui ? ui->LetterBox() : nullptr;
            if (!letterBox)
                Log::Warning("[Main] No letterbox to move", this);
            else if (action.Type == ActionType::ShowLetterBox)
                letterBox->Show();
            else
                letterBox->Hide();
            break;
        }

        case ActionType::SetAchievement:
            if (auto* achievements = Achievement::AchievementManager::I()) achievements->Set(value);
            break;

        // These types are listed beside default on purpose: they are known but have no work here
        // and are only logged. A new action type lands here as well until it gets its own case.
        case ActionType::Unknown:
        case ActionType::Transfer_EnterPanoramic_Start:
        case ActionType::StartAnalytic:
        case ActionType::CompleteAnalytic:
        default:
            Log::Info("[Main] 尚未處理" + TypeName(action.Type) + "(" + value + ")", this);
            break;
    }
}

// ---- completion ----

void Main::OnActionCompleted(const ActionEvent& action) {
    // Completion may be reported from a callback that outlived its game, so the session is tested
    // here too and not only in OnAction.
    if (!m_sessionOpen) return;
    SessionRef self = Session();
    // The character update is handed over as a callback rather than called here, so the flow
    // manager decides when it runs and with which action. The SessionRef drops it if the game has
    // been left by then.
    m_flowManager.OnCompleted(action, [self](const ActionEvent& done) {
        if (Main* main = self.Get()) main->UpdateNPCState_ActionCompleted(done);
    });
}

void Main::UpdateNPCState_ActionCompleted(const ActionEvent& action) {
    // Only the four actions that finish a puzzle change a character's state, so other completed
    // actions can be passed in freely and have no effect.
    switch (action.Type) {
        case ActionType::Puzzle_End:
        case ActionType::Puzzle_Pass:
        case ActionType::Puzzle_PassAndFlow:
        case ActionType::Puzzle_Skip:
            if (auto* npcs = NPCs::NPCManager::I()) npcs->UpdateState_PuzzleCompleted(action.Value);
            break;
        default:
            break;
    }
}

void Main::TriggerMusicAction(const std::string& triggerAction) {
    // Several groups can be current at once, and each gets the trigger. An id without a group in
    // the current mode is skipped.
    for (int id : m_flowManager.CurrentFlows()) {
        GameFlowInfo* group = m_flowManager.GetInfo(m_flowManager.Mode, id);
        if (group) group->TriggerAudioEvent(triggerAction);
    }
}

// ---- puzzles ----

void Main::PuzzleStart(const ActionEvent& action) {
    const std::string& key = action.Value;
    // Forgets an earlier end of this puzzle, so one that is started again can also end again;
    // PuzzleEnd ignores a key that is still in the set.
    m_endedPuzzles.erase(key);
    m_flowManager.Enter(action);
    // Taken before the puzzle has loaded so the view cannot turn meanwhile. Puzzle_End,
    // Puzzle_Pending and PuzzleNotStarted release it under the same owner.
    AddLock(LockType::CameraRotate, OWNER_PUZZLE);
    auto* puzzles = Puzzles::PuzzleManager::I();
    if (!puzzles) return;
    switch (Puzzles::PuzzleManager::GetPuzzleExtraType(key)) {
        case PuzzleExtraType::PanoramicPuzzle:
            PuzzleNormalStart(action, true);
            break;
        case PuzzleExtraType::Preload_JackSign: {
            SessionRef self = Session();
            // This puzzle needs its recognition model first, so the normal start waits in the
            // loader's callback. The action is copied into it, and a session closed during the
            // load cancels the start.
            StartRoutine(ImageRecognition::TrainedModelLoader::LoadModel([self, action] {
                if (Main* main = self.Get()) main->PuzzleNormalStart(action, false);
            }));
            break;
        }
        case PuzzleExtraType::Default: {
            // A pigment cut-scene is put in front only for a puzzle in state Current that still
            // has a colour to show. In every other case the puzzle starts directly.
            if (puzzles->GetState(key) == Puzzles::PuzzleState::Current) {
                const PigmentColor colour = puzzles->GetPigmentCinema(m_flowManager.Mode, key);
                if (colour != PigmentColor::Unknown) {
                    PuzzlePigmentInsert(action, colour);
                    return;
                }
            }
            PuzzleNormalStart(action, false);
            break;
        }
        default:
            break;
    }
    // Reached without waiting for the load callbacks above. The pigment path returns earlier and
    // does not trigger this event.
    m_flowManager.TriggerFlowEvent(key);
}

void Main::PuzzleNormalStart(const ActionEvent& action, bool isPanoramicPuzzle) {
    auto* puzzles = Puzzles::PuzzleManager::I();
    if (!puzzles) return;
    const std::string key = action.Value;
    SessionRef self = Session();
    // The load may end after the game was left or the manager has gone, so both are checked before
    // anything is shown or any state is changed.
    puzzles->Load(key, true, [self, action, key, isPanoramicPuzzle](bool isLoaded) {
        Main* main = self.Get();
        auto* manager = Puzzles::PuzzleManager::I();
        if (!main || !manager) return;
        if (!isLoaded) {
            main->PuzzleNotStarted(key, "could not be loaded");
            return;
        }
        // False holds the hints back while the puzzle is up; the matching true comes when it ends,
        // is put away, passed on or skipped, or fails to start.
        main->m_timer.Pause(false);
        SwitchNotebook(manager->GetNotebookState(key));
        manager->SetFadeInKey(key);
        GameFlowInfo* step = main->m_flowManager.CurrentStep();
        // The enter key counts only when the step is marked as a transition. If it is, it wins
        // over a tapped character; an empty key means the puzzle must come in by the camera move.
        const std::string transitionKey = step && step->IsTransition ? step->TransitionEnter : std::string();
        // Taken before the transition branch is decided, so a tap is used up even when the
        // transition shows the puzzle and cannot leak into a later start.
        NPCs::NPCHandler* npc = TakeTappedNPC();
        if (!transitionKey.empty()) {
            main->FadeIn(action, PuzzleFade(), transitionKey);
            return;
        }
        if (!npc) {
            // Nothing says how the puzzle comes in: it stays hidden, and the player gets the
            // camera and the hints back instead of a locked view.
            Log::Error("Undefined Puzzle Start", main);
            main->PuzzleNotStarted(key, "has no way in (no transition, no tapped character)");
            return;
        }
        auto move = isPanoramicPuzzle ? Controllers::NPCCameraMove::GeneratePanoramicPuzzleClick(*npc)
                                      : Controllers::NPCCameraMove::GenerateByClick(*npc);
        // The puzzle appears in step with the camera: if the move's end phase lasts 0.8 seconds,
        // Show gets 0.8. A panoramic puzzle gets 0. Show may return no tween, in which case there
        // is nothing to attach to the move.
        Platform::TweenPtr show = manager->Show(key, isPanoramicPuzzle ? 0.0f : move->GetMoveEndDuration(), 0);
        if (show) {
            if (!isPanoramicPuzzle) show->SetEase(Platform::Ease::Linear);
            move->OnMoveEnd(show);
        }
        // Clicks and drags are locked from the start to the end of the move. Both callbacks are
        // attached before Play, so neither moment can be missed.
        move->OnMoveStart([] { AddLock(LOCK_CAMERA_MOVE, OWNER_CAMERA_MOVE); });
        move->OnMoveEnd([] { RemoveLock(LOCK_CAMERA_MOVE, OWNER_CAMERA_MOVE); });
        move->Play();
    });
}

void Main::PuzzlePigmentInsert(const ActionEvent& action, PigmentColor colour) {
    SessionRef self = Session();
    // The chain is: hide the notebook, play the pigment cut-scene, fade it out, record the colour,
    // load the puzzle and fade it in. Each stage starts in the callback of the one before and
    // checks the session again.
    auto playPigment = [self, action, colour] {
        Main* main = self.Get();
        if (!main) return;
        SwitchNotebook(NotebookState::Hidden);
        const std::string cinemaKey = PigmentCacher::GetCinema(colour);
        main->CinemaStart(ActionEvent(ActionType::Cinema_Start, cinemaKey), true, [self, action, colour, cinemaKey] {
            Main* owner = self.Get();
            if (!owner) return;
            // Cinema_End only labels this fade and is not raised as an event, so the flow is not
            // exited and the puzzle's group stays open for the puzzle that follows.
            owner->FadeOut(ActionEvent(ActionType::Cinema_End, cinemaKey), CinemaFade(),
                           GameFlowManager::DefaultTransition());
            // Recorded as shown before the puzzle comes in, so its next start goes straight to it.
            DomainEvents::Raise(ActionEvent(ActionType::Cinema_Pigment, Platform::EnumToString(colour)));
            auto* puzzles = Puzzles::PuzzleManager::I();
            if (!puzzles) return;
            const std::string key = action.Value;
            puzzles->Load(key, true, [self, action, key](bool isLoaded) {
                Main* m = self.Get();
                auto* manager = Puzzles::PuzzleManager::I();
                if (!m || !manager) return;
                if (!isLoaded) {
                    m->PuzzleNotStarted(key, "could not be loaded");
                    return;
                }
                m->m_timer.Pause(false);
                SwitchNotebook(manager->GetNotebookState(key));
                manager->SetFadeInKey(key);
                m->FadeIn(action, PuzzleFade(), GameFlowManager::DefaultTransition());
            });
        });
    };
    NPCs::NPCHandler* npc = TakeTappedNPC();
    if (!npc) {
        playPigment();
        return;
    }
    auto move = Controllers::NPCCameraMove::GenerateByClick(*npc);
    move->OnMoveStart([] { AddLock(LOCK_CAMERA_MOVE, OWNER_CAMERA_MOVE); });
    move->OnMoveEnd([] { RemoveLock(LOCK_CAMERA_MOVE, OWNER_CAMERA_MOVE); });
    move->OnMoveEnd(playPigment);
}

void Main::PuzzleNotStarted(const std::string& key, const std::string& why) {
    // Nothing is shown: the player gets the camera and the hints back, and the group stays
    // current and unpassed, so nothing that depends on it opens.
    Log::Error("[Main] The puzzle " + key + " " + why + "; its group stays open", this);
    // Undoes what PuzzleStart and the load callback did, the camera lock and the held hints.
    // Calling it before the timer was paused, as after a failed load, is part of its normal use.
    RemoveLock(LockType::CameraRotate, OWNER_PUZZLE);
    m_timer.Pause(true);
}

void Main::PuzzleEnd(const ActionEvent& action) {
    const std::string& key = action.Value;
    // Insert reports false when the key is already there, which marks a repeated end. Only
    // PuzzleStart clears the key, so a second end without a new start cannot pass the puzzle or
    // complete its group twice.
    if (!m_endedPuzzles.insert(key).second) {
        Log::Warning("[Main] A second end of the puzzle " + key + " is ignored", this);
        return;
    }
    m_flowManager.Exit(action);
    RemoveLock(LockType::CameraRotate, OWNER_PUZZLE);
    // Reset comes before the hints are let run again, so time counted before the puzzle ended is
    // not carried over.
    m_timer.Reset();
    m_timer.Pause(true);
    // Read before completion is reported, because the chapter comparison and the exit key below
    // need the step the puzzle belonged to.
    GameFlowInfo* current = m_flowManager.CurrentStep();
    auto* puzzles = Puzzles::PuzzleManager::I();
    if (puzzles) {
        puzzles->PassPuzzle(key, current);
        puzzles->SetFadeOutKey(key);
    }
    ResetFOV();
    GameFlowInfo* next = m_flowManager.NextStep();
    if (!next) {
        // The story's last puzzle: nothing follows to fade to, so it is put away.
        if (puzzles) puzzles->Hidden(key, PuzzleFadeOutTime(), 0, {});
        OnActionCompleted(action);
        return;
    }
    if (!current)
        Log::Warning("[Main] " + TypeName(action.Type) + "(" + key + ") while the story has no current step", this);
    // Decides whether completion may overlap the fade. Two steps of one chapter give true; a step
    // followed by one of another chapter gives false. A missing current step counts as the same
    // chapter, so the end is still handled.
    const bool isSameChapter = !current || next->Chapter() == current->Chapter();
    if (isSameChapter) {
        // When the next step is no transition, nothing would carry the puzzle out, so it is hidden
        // directly. Otherwise the current step's exit key drives the fade, or an empty key if
        // there is no current step.
        if (!next->IsTransition) {
            if (puzzles) puzzles->Hidden(key, PuzzleFadeOutTime(), 0, {});
        } else {
            FadeOut(action, PuzzleFade(), current ? current->TransitionExit : std::string());
        }
        OnActionCompleted(action);
        return;
    }
    SessionRef self = Session();
    auto complete = [self, action] {
        if (Main* main = self.Get()) main->OnActionCompleted(action);
    };
    // Across chapters, completion waits until the puzzle is hidden, so the chapter change does not
    // begin while it is still visible. Without a puzzle manager it is reported at once.
    if (puzzles)
        puzzles->Hidden(key, PuzzleFadeOutTime(), 0, complete);
    else
        complete();
}

// ---- cut-scenes ----

void Main::CinemaStartAction(const ActionEvent& action) {
    m_flowManager.Enter(action);
    // The handler is empty: the entry only occupies the cinema priority for the length of the
    // cut-scene, and Cinema_End removes it.
    if (auto* back = Inputs::BackController::I()) back->Register(Inputs::BackPriority::Cinema, [] {});
    AddLock(LockType::CameraRotate, OWNER_CINEMA);
    NPCs::NPCHandler* npc = TakeTappedNPC();
    if (!npc) {
        CinemaStart(action, false, {});
        return;
    }
    SessionRef self = Session();
    auto move = Controllers::NPCCameraMove::GenerateByClick(*npc);
    move->OnMoveStart([] { AddLock(LOCK_CAMERA_MOVE, OWNER_CAMERA_MOVE); });
    move->OnMoveEnd([self, action] {
        if (Main* main = self.Get()) main->CinemaStart(action, false, [] { RemoveLock(LOCK_CAMERA_MOVE, OWNER_CAMERA_MOVE); });
    });
}

void Main::CinemaStart(const ActionEvent& action, bool isPigment, Callback fnCompleted) {
    auto* cinema = Cinemas::CinemaManager::I();
    if (!cinema) return;
    const std::string key = action.Value;
    SessionRef self = Session();
    // Prepare takes two callbacks, one for a cut-scene that can be shown and one for failure. Both
    // end up calling fnCompleted, so a caller waiting on it goes on either way.
    cinema->Prepare(key, [self, action, key, isPigment, fnCompleted] {
        Main* main = self.Get();
        auto* manager = Cinemas::CinemaManager::I();
        if (!main || !manager) return;
        // A pigment cut-scene is inserted ahead of a puzzle and comes in by the default
        // transition; an ordinary one uses the enter key of the current step.
        const std::string enterKey =
            isPigment ? GameFlowManager::DefaultTransition() : main->CurrentTransitionEnter(action);
        main->FadeIn(action, CinemaFade(), enterKey);
        const std::string exitKey = main->CurrentTransitionExit(action);
        Transitions::TransitionHandler* transition = Transition();
        // Play is told how long the fade-out will take: an exit transition with Duration 1.5 gives
        // 1.5, and without a transition handler the value is 0.
        const float fadeOutDuration = transition ? transition->GetTransitionInfo(exitKey).Duration : 0;
        manager->Play(key, isPigment, fadeOutDuration, fnCompleted);
    }, [self, key, isPigment, fnCompleted] {
        // Nothing to show: the cut-scene ends as if it had played, so its group completes and its
        // locks and back-key entry go; a pigment cut-scene goes on to its puzzle.
        Main* main = self.Get();
        if (!main) return;
        Log::Error("[Main] The cut-scene " + key + " cannot be shown; it ends at once", main);
        // Raised for ordinary cut-scenes only. A pigment cut-scene has no entered cinema flow to
        // close, and its fnCompleted leads on to the puzzle.
        if (!isPigment) DomainEvents::Raise(ActionEvent(ActionType::Cinema_End, key));
        if (fnCompleted) fnCompleted();
    });
}

// ---- day and night ----

void Main::DayNight(const ActionEvent& action, bool isShow) {
    float seconds = 0;
    // A value that is not a number is only logged; the change of light still goes ahead, so the
    // story is not held up by a bad table entry.
    if (!Platform::ParseScalar(action.Value, seconds))
        Log::Warning("[Main] " + TypeName(action.Type) + " needs seconds, not '" + action.Value + "'", this);
    // Locks the flow manager for the length of the fade. The callback must clear the lock before
    // it calls NextFlow, or the advance would meet the lock set here.
    m_flowManager.IsLock = true;
    SessionRef self = Session();
    auto done = [self] {
        Main* main = self.Get();
        if (!main) return;
        main->m_flowManager.IsLock = false;
        main->m_flowManager.NextFlow(0);
    };
    UI::IngameUI* ingame = Ingame();
    UI::MaskHandler* mask = ingame ? ingame->Mask() : nullptr;
    if (!mask) {
        Log::Warning("[Main] No in-game mask for " + TypeName(action.Type) + "; the story goes on", this);
        done();
        return;
    }
    mask->OnEaseBlack(isShow, seconds, 0, Platform::Ease::InCubic, done);
}

// ---- hints ----

void Main::OnHintAction(const ActionEvent& action) {
    const std::string& value = action.Value;
    // Stopping needs no value, so this case is settled before any parsing.
    if (action.Type == ActionType::Hint_Current_TimerEnd) {
        m_timer.Stop();
        return;
    }
    const bool isNext = action.Type == ActionType::Hint_NextFlow;
    // An empty value asks for the hint right now. This is also the form OnHint raises, so a timer
    // that runs out comes back through here. TimerStart is excluded because it needs its seconds.
    if (value.empty() && action.Type != ActionType::Hint_Current_TimerStart) {
        if (isNext)
            m_flowManager.HintNextFlow();
        else
            m_flowManager.HintCurrentFlow();
        return;
    }
    float seconds = 0;
    if (!Platform::ParseScalar(value, seconds)) {
        Log::Warning("[Main] " + TypeName(action.Type) + " needs seconds, not '" + value + "'", this);
        return;
    }
    const ActionType hint = isNext ? ActionType::Hint_NextFlow : ActionType::Hint_CurrentFlow;
    const bool isLoop = action.Type == ActionType::Hint_Current_TimerStart;
    SessionRef self = Session();
    // Hint_NextFlow with "30" gives one next-flow hint after 30 seconds; Hint_Current_TimerStart
    // with "20" gives the current-flow hint in a loop of 20 seconds.
    m_timer.OnStart(seconds, isLoop, [self, hint] {
        if (Main* main = self.Get()) main->OnHint(hint);
    });
}

void Main::OnHint(ActionType type) {
    // A hint that falls due while an item page is open is dropped, not postponed.
    if (UI::IngameUI* ingame = Ingame(); ingame && ingame->IsRunningItemPage()) return;
    DomainEvents::Raise(ActionEvent(type, ""));
}

// ---- transitions and fades ----

std::string Main::CurrentTransitionEnter(const ActionEvent& action) const {
    // The key is returned whether or not the step is marked as a transition; PuzzleNormalStart
    // makes that test itself and so does not use this method.
    if (GameFlowInfo* step = m_flowManager.CurrentStep()) return step->TransitionEnter;
    Log::Warning("[Main] " + TypeName(action.Type) + "(" + action.Value + ") while the story has no current step",
                 this);
    return "";
}

std::string Main::CurrentTransitionExit(const ActionEvent& action) const {
    if (GameFlowInfo* step = m_flowManager.CurrentStep()) return step->TransitionExit;
    Log::Warning("[Main] " + TypeName(action.Type) + "(" + action.Value + ") while the story has no current step",
                 this);
    return "";
}

void Main::FadeIn(const ActionEvent& action, Transitions::FadeAction fade, const std::string& key,
                  Callback onComplete) {
    if (Transitions::TransitionHandler* transition = Transition()) {
        // The fade is queued first and the completion is added to the handler afterwards, so keep
        // these two calls together and in this order.
        transition->SetFadeIn(action, std::move(fade), key);
        if (onComplete) transition->OnComplete(std::move(onComplete));
        return;
    }
    fade(true, 0, 0, Platform::Ease::Linear, {});
    Done(onComplete);
}

void Main::FadeOut(const ActionEvent& action, Transitions::FadeAction fade, const std::string& key) {
    if (Transitions::TransitionHandler* transition = Transition()) {
        transition->SetFadeOut(action, std::move(fade), key);
        return;
    }
    // Duration and delay are 0 and the completion is empty: the content goes away at once and
    // nobody is told, since FadeOut offers no callback.
    fade(false, 0, 0, Platform::Ease::Linear, {});
}

Transitions::FadeAction Main::CinemaFade() {
    // The manager is looked up when the fade runs, not when it is created, because a queued fade
    // may start later. If the manager has gone by then, onComplete still runs.
    return [](bool isShow, float duration, float delay, Platform::Ease ease, std::function<void()> onComplete) {
        if (auto* cinema = Cinemas::CinemaManager::I())
            cinema->ShowCinema(isShow, duration, delay, ease, std::move(onComplete));
        else
            Done(onComplete);
    };
}

Transitions::FadeAction Main::PuzzleFade() {
    // Acts on the puzzle chosen beforehand by SetFadeInKey or SetFadeOutKey, as the fade itself
    // carries no key. Those calls must therefore come before the fade is queued.
    return [](bool isShow, float duration, float delay, Platform::Ease ease, std::function<void()> onComplete) {
        if (auto* puzzles = Puzzles::PuzzleManager::I())
            puzzles->Fade(isShow, duration, delay, ease, std::move(onComplete));
        else
            Done(onComplete);
    };
}

Transitions::FadeAction Main::QuoteFade() {
    return [](bool isShow, float duration, float delay, Platform::Ease ease, std::function<void()> onComplete) {
        if (auto* ingame = Ingame())
            ingame->FadeQuote(isShow, duration, delay, ease, std::move(onComplete));
        else
            Done(onComplete);
    };
}

Transitions::FadeAction Main::ChapterTitleFade() {
    // Follows the same contract as the other fades: isShow chooses the direction, and onComplete
    // is called even when there is no in-game UI to draw the title.
    return [](bool isShow, float duration, float delay, Platform::Ease ease, std::function<void()> onComplete) {
        if (auto* ingame = Ingame())
            ingame->FadeChapterTitle(isShow, duration, delay, ease, std::move(onComplete));
        else
            Done(onComplete);
    };
}

}  // namespace Tovasi::GameFlow
