/*
 * Plays the coffee, computer and radio routines on the phase machine of PuzzleRoutineBase. Input
 * ends the action phase through GetState_AfterAction, and the next step enters the pop-up phase,
 * where OnPopupEnter shows the closing picture and schedules Complete after a delay. Coffee and
 * radio go straight to Complete when they have no pop-up. The computer reveals one résumé picture
 * per accepted key press, while the radio combines clip and tape bits to pick the object it shows.
 */
#include "puzzles/routine/Routines.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "platform/serial/Register.h"
#include "puzzles/drag/PuzzleKitHelpers.h"
#include "services/localisation/LanguageManager.h"

namespace Tovasi::Puzzles {

// ---- coffee ----

void PuzzleDayCoffee::Init(GameFlow::Chapter chapter) {
    PuzzleRoutineBase::Init(chapter);
    // Only the phases end the coffee, not its drop zones.
    ResultChecker().RemoveCompletedEvent(PuzzleResultChecker::Completed::Listener(this, &PuzzleBase::OnCompleted));
    // A chapter without an entry leaves m_popUp null, and OnPopupEnter then skips the picture.
    const PopUpInfo* info = m_popupGroup.GetInfo(chapter);
    m_popUp = info ? info->Handler.Get() : nullptr;
}

void PuzzleDayCoffee::ShowClosingPicture() {
    if (PuzzlePopUp* popUp = m_popUp.Get()) popUp->IninView(true);
}

void PuzzleDayCoffee::OnPopupEnter() {
    PuzzlePopUp* popUp = m_popUp.Get();
    if (!popUp) {
        Transit(RoutineState::Complete);
        return;
    }
    // The m_popUpTime count starts in the callback, not on entering the phase, so it comes on top
    // of the time ShowPopUp takes to call back.
    popUp->ShowPopUp(true, ROUTINE_POPUP_FADE, m_popUpDelay,
                     Guarded([this] { DelayCall(m_popUpTime, [this] { Transit(RoutineState::Complete); }); }));
}

void PuzzleDayCoffee::OnCompleteEnter() {
    ShowOS(OS_End());
    OnCompleted();
}

// ---- computer ----

void PuzzleDayComputerButton::Awake() {
    Behaviour::Awake();
    // Replaces whatever the field held with the instance's own id, which lets the computer tell
    // one key from another.
    contextID = GetInstanceID();
    if (Platform::Button* b = m_button.Get()) b->onClick.AddLambda([this] { Press(); }, this);
}

void PuzzleDayComputerButton::Register(std::function<void(int)> callback) {
    if (callback) m_contextAction.AddLambda(std::move(callback), this);
}

const std::string& ComputerResumeLanguageSplitter::PathFor(const std::string& language) const {
    // The first match wins, so a later entry for the same language is ignored. The result refers
    // to a string inside this object and lives no longer than it.
    for (const ComputerResumeLanguage& entry : Override)
        if (entry.Language == language) return entry.ResumeTemplatePath;
    return DefaultTemplatePath;
}

ComputerResume* ComputerResumeLanguageSplitter::LoadTemplate(Platform::Transform* parent) const {
    auto* languages = Languages::LanguageManager::I();
    const std::string& path = PathFor(languages ? languages->Language() : std::string());
    // An empty path is not looked up at all and ends in the same error branch as a failed load.
    auto prefab = path.empty() ? nullptr : Platform::Resources::Load<Platform::Prefab>(path);
    if (!prefab) {
        Platform::Log::Error("[PuzzleDayComputer] Resume template not found: " + path);
        return nullptr;
    }
    Platform::SceneObject* copy = prefab->Instantiate(parent, false);
    ComputerResume* resume = copy ? copy->GetComponent<ComputerResume>() : nullptr;
    if (copy && !resume) Platform::Log::Error("[PuzzleDayComputer] Resume template without a resume: " + path);
    return resume;
}

void PuzzleDayComputer::Awake() {
    PuzzleRoutineBase::Awake();
    m_resumeText = m_resumeLanguageSplitter.LoadTemplate(m_resumeRoot.Get());
    // All pictures start hidden; OnKeyboardClick turns them on in list order.
    if (ComputerResume* resume = m_resumeText.Get())
        for (auto& image : resume->ResumeImages)
            if (Platform::Image* i = image.Get()) i->Owner()->SetActive(false);
    for (auto& ref : m_buttons)
        if (PuzzleDayComputerButton* button = ref.Get()) button->Register([this](int id) { OnKeyboardClick(id); });
}

void PuzzleDayComputer::OnKeyboardClick(int context) {
    ComputerResume* resume = m_resumeText.Get();
    // Without a résumé the count is 0, so the test below returns before the null pointer is used.
    const int count = resume ? static_cast<int>(resume->ResumeImages.size()) : 0;
    if (m_isLock || m_pointer >= count) return;
    // An empty slot shows nothing but still uses up one key press.
    if (Platform::Image* picture = resume->ResumeImages[m_pointer].Get()) picture->Owner()->SetActive(true);
    ++m_pointer;
    PlayPuzzleSound(m_typingSound);
    if (!m_startTyping) {
        m_startTyping = true;
        // The first key becomes the reference, and a single different key later clears the match
        // for good: ids 7, 7, 9, 7 do not earn the achievement.
        m_clickContext = context;
    } else if (context != m_clickContext) {
        m_isAchievementMatch = false;
    }
    // With five pictures the fifth press brings m_pointer to 5. The lock then keeps further
    // presses from scheduling the phase again.
    if (m_pointer >= count) {
        m_isLock = true;
        Transit(GetState_AfterAction());
    }
}

void PuzzleDayComputer::ShowClosingPicture() {
    if (Platform::SceneObject* popUp = m_popUp.Get()) popUp->SetActive(true);
}

void PuzzleDayComputer::OnPopupEnter() {
    ShowOS(OS_FinalStep());
    if (Platform::SceneObject* popUp = m_popUp.Get()) popUp->SetActive(true);
    DelayCall(m_popUpDelay, [this] { Transit(RoutineState::Complete); });
    // Only a résumé typed whole with one key earns it, not a day without typing.
    if (m_startTyping && m_isAchievementMatch) SetPuzzleAchievement(m_triggerSameButtonAchievement);
}

// ---- radio ----

void PuzzleDayRadioBase::Init(GameFlow::Chapter chapter) {
    PuzzleRoutineBase::Init(chapter);
    UpdateState();
}

void PuzzleDayRadioBase::UpdateState(int state) {
    // Sets each object on or off by comparing its State with the whole number, so if no entry
    // matches, all are hidden. Tape on with an open clip is 1 | 16 = 17 and shows Open_TapeOn.
    for (DayRadioClipInfo& info : m_infos)
        if (Platform::SceneObject* o = info.Object.Get()) o->SetActive(static_cast<int>(info.State) == state);
}

void PuzzleDayRadioBase::OnMessyView() {
    // The tape bit is left alone: with the tape off the sum is 32, which is Hidden.
    m_stateClip = CLIP_HIDDEN;
    UpdateState();
}

void PuzzleDayRadioBase::OnDefaultView() {
    m_stateTape = TAPE_OFF;
    m_stateClip = CLIP_CLOSE;
    UpdateState();
}

void PuzzleDayRadio::SetArea(Platform::Collider2D* area, bool enabled) {
    if (area) area->SetEnabled(enabled);
}

void PuzzleDayRadio::OpenClip() {
    m_stateClip = CLIP_OPEN;
    if (Platform::Image* open = m_imgOpen.Get()) open->Owner()->SetActive(false);
    // Both areas are off while the clip is open; CloseClip brings back the play area.
    SetArea(m_colliderOpen.Get(), false);
    SetArea(m_colliderPlay.Get(), false);
    UpdateState();
}

void PuzzleDayRadio::CloseClip() {
    m_stateClip = CLIP_CLOSE;
    if (Platform::Image* open = m_imgOpen.Get()) open->Owner()->SetActive(true);
    SetArea(m_colliderOpen.Get(), false);
    // Closing leads on to playing, so the play area is enabled and the open area stays off.
    SetArea(m_colliderPlay.Get(), true);
    UpdateState();
}

void PuzzleDayRadio::AfterMessyClip() {
    m_stateClip = CLIP_CLOSE;
    if (Platform::Image* open = m_imgOpen.Get()) open->Owner()->SetActive(true);
    // The reverse of CloseClip: after the mess the clip looks closed, but opening is the enabled
    // area and playing is not.
    SetArea(m_colliderOpen.Get(), true);
    SetArea(m_colliderPlay.Get(), false);
    UpdateState();
}

void PuzzleDayRadio::PutTapeIntoClip() {
    // Changes the tape bit only, so an open clip goes from 16 to 17 and stays open.
    m_stateTape = TAPE_ON;
    UpdateState();
}

void PuzzleDayRadio::PlayRadio() {
    if (Platform::Image* play = m_imgPlay.Get()) play->Owner()->SetActive(false);
    Transit(GetState_AfterAction());
}

void PuzzleDayRadio::ShowClosingPicture() {
    if (PuzzlePopUp* popUp = m_popUpHandler.Get()) popUp->IninView(true);
}

void PuzzleDayRadio::OnPopupEnter() {
    PuzzlePopUp* popUp = m_popUpHandler.Get();
    if (!popUp) {
        Transit(RoutineState::Complete);
        return;
    }
    popUp->ShowPopUp(true, ROUTINE_POPUP_FADE, m_popUpDelay, Guarded([this] {
                         // The flow and the countdown start together, so m_popUpTime must exceed
                         // the sum of the three flow delays for the closing line to come before
                         // Complete.
                         StartRoutine(PopUpFlow());
                         DelayCall(m_popUpTime, [this] { Transit(RoutineState::Complete); });
                     }));
}

Platform::Routine PuzzleDayRadio::PopUpFlow() {
    // The waits add up: delays of 1, 2 and 3 start the animation at 1 second, the music at 3 and
    // the closing line at 6.
    co_await Platform::WaitForSeconds{m_delayAnimator};
    SetAnimatorTrigger(m_popupAnimator.Get(), "Start");
    m_onRadioPlayed.Invoke();
    co_await Platform::WaitForSeconds{m_delayAudio};
    m_musicAction.Trigger(PLAY_RADIO);
    co_await Platform::WaitForSeconds{m_delayOS};
    ShowOS(OS_End());
}

void PuzzleNightRadio::OnCompleted() {
    // The exit waits in the mask's callback, so the puzzle is not left before the mask reports
    // back. The qualified call runs the PuzzleBase version and bypasses any override.
    TriggerBlackMask(true, Guarded([this] { PuzzleBase::OnExit(); }), 2);
}

}  // namespace Tovasi::Puzzles

PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzleDayCoffee)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzleDayComputerButton)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::ComputerResume)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzleDayComputer)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzleDayRadio)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzleNightRadio)
