/*
 * Declares the coffee, computer and radio routines with the small types they are authored from.
 * They share one shape: an action phase driven by bound methods or clicks, then a timed closing
 * picture, then the end. The base class schedules phases, so a method here that ends the action
 * only requests the change. Fields named in Reflect are authored data; fields left out of it, such
 * as the typing progress and the clip and tape bits, are running state that starts from the
 * initialisers.
 */
#pragma once

// The coffee, computer and radio routines (the kitchen's is in Kitchen.h).

#include <string>
#include <vector>

#include "platform/animation/Animator.h"
#include "platform/core/Delegate.h"
#include "platform/physics/Physics2D.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Selectable.h"
#include "puzzles/drag/PuzzlePopUp.h"
#include "puzzles/routine/PuzzleRoutineBase.h"
#include "storydata/records/MusicAction.h"

namespace Tovasi::Puzzles {

// Seconds the closing pictures take to fade in.
constexpr float ROUTINE_POPUP_FADE = 1.0f;

// The bean and pour methods only pass an authored call on to the matching event; PopUpStart is the
// one that moves the routine out of its action phase.
class PuzzleDayCoffee : public PuzzleRoutineBase {
public:
    void Init(GameFlow::Chapter chapter) override;
    void OnBeanStart() { BeanStartEvent.Invoke(); }
    void OnBeanEnd() { BeanEndEvent.Invoke(); }
    void OnPourEnd() { PourEndEvent.Invoke(); }
    void PopUpStart() { Transit(GetState_AfterAction()); }
    // Does nothing, yet stays bound by name so that an authored event naming PopUpEnd still finds
    // a method.
    void PopUpEnd() {}
    // Null when the chapter has no entry in m_popupGroup.
    PuzzlePopUp* PopUp() const { return m_popUp.Get(); }

    Platform::Event<> BeanStartEvent, BeanEndEvent, PourEndEvent;

    template <class V>
    void Reflect(V& v) {
        PuzzleRoutineBase::Reflect(v);
        v("m_popupGroup", m_popupGroup);
        v("m_popUpDelay", m_popUpDelay);
        v("m_popUpTime", m_popUpTime);
        v("BeanStartEvent", BeanStartEvent);
        v("BeanEndEvent", BeanEndEvent);
        v("PourEndEvent", PourEndEvent);
    }
    static void Bind(Platform::BindTable& b) {
        PuzzleRoutineBase::Bind(b);
        b("OnBeanStart", &PuzzleDayCoffee::OnBeanStart);
        b("OnBeanEnd", &PuzzleDayCoffee::OnBeanEnd);
        b("OnPourEnd", &PuzzleDayCoffee::OnPourEnd);
        b("PopUpStart", &PuzzleDayCoffee::PopUpStart);
        b("PopUpEnd", &PuzzleDayCoffee::PopUpEnd);
    }

protected:
    void ShowClosingPicture() override;
    void OnPopupEnter() override;
    void OnCompleteEnter() override;

private:
    PopUpGroup m_popupGroup;
    // Chosen by Init for the chapter and therefore not reflected.
    Platform::Ref<PuzzlePopUp> m_popUp;
    // Passed to ShowPopUp as the delay before the picture, while m_popUpTime is how long the
    // routine then waits before Complete.
    float m_popUpDelay = 2;
    float m_popUpTime = 6;
};

// A keyboard key: tells its listeners its own id.
class PuzzleDayComputerButton : public Platform::Behaviour {
public:
    // Holds 0 only until Awake replaces it with the instance id.
    int contextID = 0;
    void Register(std::function<void(int)> callback);
    void Press() { m_contextAction.Invoke(contextID); }

    template <class V>
    void Reflect(V& v) {
        v("m_button", m_button);
    }
    static void Bind(Platform::BindTable& b) { b("Press", &PuzzleDayComputerButton::Press); }

protected:
    void Awake() override;

private:
    Platform::Ref<Platform::Button> m_button;
    Platform::Event<int> m_contextAction;
};

// The root component of a résumé template. The order of its list is the order of typing, and its
// length is the number of presses needed.
class ComputerResume : public Platform::Behaviour {
public:
    std::vector<Platform::Ref<Platform::Image>> ResumeImages;
    template <class V>
    void Reflect(V& v) {
        v("ResumeImages", ResumeImages);
    }
};

// One entry per language that needs its own template; other languages use the default path.
struct ComputerResumeLanguage {
    std::string Language;
    std::string ResumeTemplatePath;
    template <class V>
    void Reflect(V& v) {
        v("Language", Language);
        v("ResumeTemplatePath", ResumeTemplatePath);
    }
};

// The résumé template for the current language.
struct ComputerResumeLanguageSplitter {
    // Used when no entry in Override has the current language.
    std::string DefaultTemplatePath;
    std::vector<ComputerResumeLanguage> Override;

    // The template path for a language code.
    const std::string& PathFor(const std::string& language) const;
    // A new copy of the current language's résumé under `parent` (none when it does not load).
    ComputerResume* LoadTemplate(Platform::Transform* parent) const;

    template <class V>
    void Reflect(V& v) {
        v("DefaultTemplatePath", DefaultTemplatePath);
        v("Override", Override);
    }
};

class PuzzleDayComputer : public PuzzleRoutineBase {
public:
    void OnKeyboardClick(int context);
    // Shows the closing line only; the step to Complete comes from the delay started in
    // OnPopupEnter.
    void PopUpEnd() { ShowOS(OS_End()); }
    ComputerResume* Resume() const { return m_resumeText.Get(); }
    // Both the number of accepted presses and the index of the next picture to reveal.
    int Pointer() const { return m_pointer; }

    template <class V>
    void Reflect(V& v) {
        PuzzleRoutineBase::Reflect(v);
        v("m_resumeLanguageSplitter", m_resumeLanguageSplitter);
        v("m_resumeRoot", m_resumeRoot);
        v("m_popUp", m_popUp);
        v("m_popUpDelay", m_popUpDelay);
        v("m_buttons", m_buttons);
        v("m_typingSound", m_typingSound);
        v("m_triggerSameButtonAchievement", m_triggerSameButtonAchievement);
    }
    static void Bind(Platform::BindTable& b) {
        PuzzleRoutineBase::Bind(b);
        b("OnKeyboardClick", &PuzzleDayComputer::OnKeyboardClick);
        b("PopUpEnd", &PuzzleDayComputer::PopUpEnd);
    }

protected:
    void Awake() override;
    void ShowClosingPicture() override;
    void OnPopupEnter() override;

private:
    ComputerResumeLanguageSplitter m_resumeLanguageSplitter;
    Platform::Ref<Platform::Transform> m_resumeRoot;
    Platform::Ref<Platform::SceneObject> m_popUp;
    // Seconds between entering the pop-up phase and Complete; the picture itself appears at once.
    float m_popUpDelay = 2;
    std::vector<Platform::Ref<PuzzleDayComputerButton>> m_buttons;
    std::string m_typingSound;
    std::string m_triggerSameButtonAchievement;
    // Runs from 0 to the number of pictures; reaching that number ends the typing.
    int m_pointer = 0;
    // Set with the last picture and not cleared again, so typing cannot restart on this instance.
    bool m_isLock = false;
    // Filled in Awake, and null when no template loads; key presses are then ignored.
    Platform::Ref<ComputerResume> m_resumeText;
    bool m_startTyping = false;
    int m_clickContext = 0;
    // Starts true and can only turn false, so on its own it does not show that anything was typed;
    // m_startTyping does that.
    bool m_isAchievementMatch = true;
};

// The values are sums of the tape and clip constants in PuzzleDayRadioBase, for example
// Open_TapeOn = 16 + 1. Changing one side without the other would leave UpdateState with no
// matching object.
enum class DayRadioState { Close_TapeOff = 0, Close_TapeOn = 1, Open_TapeOff = 16, Open_TapeOn = 17, Hidden = 32 };
PLATFORM_ENUM(DayRadioState, Close_TapeOff, Close_TapeOn, Open_TapeOff, Open_TapeOn, Hidden)

struct DayRadioClipInfo {
    DayRadioState State = DayRadioState::Close_TapeOn;
    Platform::Ref<Platform::SceneObject> Object;
    template <class V>
    void Reflect(V& v) {
        v("State", State);
        v("Object", Object);
    }
};

// The radio's clip and tape: the object shown is the one of tape | clip.
class PuzzleDayRadioBase : public PuzzleRoutineBase {
public:
    // Tape and clip use separate bits, so joining them with | loses nothing. The two zeros mean
    // that off and closed add nothing to the sum.
    static constexpr int TAPE_OFF = 0, TAPE_ON = 1, CLIP_CLOSE = 0, CLIP_OPEN = 16, CLIP_HIDDEN = 32;

    void Init(GameFlow::Chapter chapter) override;
    void UpdateState(int state);
    // Must follow each change of m_stateTape or m_stateClip, because the objects are not updated
    // by themselves.
    void UpdateState() { UpdateState(m_stateTape | m_stateClip); }
    int StateBits() const { return m_stateTape | m_stateClip; }

    template <class V>
    void Reflect(V& v) {
        PuzzleRoutineBase::Reflect(v);
        v("m_infos", m_infos);
    }

protected:
    // Hides the clip on a messy day, until AfterMessyClip in the derived radio closes it into
    // view.
    void OnMessyView() override;
    void OnDefaultView() override;

    int m_stateTape = TAPE_OFF;
    int m_stateClip = CLIP_CLOSE;

private:
    std::vector<DayRadioClipInfo> m_infos;
};

// Adds the player's steps to the clip and tape. The two colliders set the order: AfterMessyClip
// enables opening, OpenClip turns both off and CloseClip enables playing, after which PlayRadio
// ends the action phase.
class PuzzleDayRadio : public PuzzleDayRadioBase {
public:
    static inline const std::string PLAY_RADIO = "Play Radio";

    void OpenClip();
    void CloseClip();
    void AfterMessyClip();
    void PutTapeIntoClip();
    void PlayRadio();
    void PopUpEnd() { ShowOS(OS_End()); }
    // Lists the same constant that PopUpFlow triggers, so the name offered and the name played
    // cannot drift apart.
    std::vector<std::string> GetMusicEvents() const { return {PLAY_RADIO}; }

    template <class V>
    void Reflect(V& v) {
        PuzzleDayRadioBase::Reflect(v);
        v("m_imgOpen", m_imgOpen);
        v("m_imgPlay", m_imgPlay);
        v("m_colliderOpen", m_colliderOpen);
        v("m_colliderPlay", m_colliderPlay);
        v("m_popUpHandler", m_popUpHandler);
        v("m_popUpDelay", m_popUpDelay);
        v("m_popUpTime", m_popUpTime);
        v("m_popupAnimator", m_popupAnimator);
        v("m_delayAnimator", m_delayAnimator);
        v("m_delayAudio", m_delayAudio);
        v("m_delayOS", m_delayOS);
        v("m_onRadioPlayed", m_onRadioPlayed);
        // The visitor sees the name MusicAction, without the member's prefix, so renaming the
        // member must not change this string.
        v("MusicAction", m_musicAction);
    }
    static void Bind(Platform::BindTable& b) {
        // PuzzleDayRadioBase declares no Bind of its own, so the call goes to the class above it.
        PuzzleRoutineBase::Bind(b);
        b("OpenClip", &PuzzleDayRadio::OpenClip);
        b("CloseClip", &PuzzleDayRadio::CloseClip);
        b("AfterMessyClip", &PuzzleDayRadio::AfterMessyClip);
        b("PutTapeIntoClip", &PuzzleDayRadio::PutTapeIntoClip);
        b("PlayRadio", &PuzzleDayRadio::PlayRadio);
        b("PopUpEnd", &PuzzleDayRadio::PopUpEnd);
    }

protected:
    void ShowClosingPicture() override;
    void OnPopupEnter() override;

private:
    Platform::Routine PopUpFlow();
    void SetArea(Platform::Collider2D* area, bool enabled);

    Platform::Ref<Platform::Image> m_imgOpen, m_imgPlay;
    Platform::Ref<Platform::Collider2D> m_colliderOpen, m_colliderPlay;
    Platform::Ref<PuzzlePopUp> m_popUpHandler;
    float m_popUpDelay = 2;
    float m_popUpTime = 6;
    Platform::Ref<Platform::Animator> m_popupAnimator;
    // Waited one after another in PopUpFlow, each counted from the end of the one before; at zero
    // the steps follow without a set pause.
    float m_delayAnimator = 0, m_delayAudio = 0, m_delayOS = 0;
    Platform::Event<> m_onRadioPlayed;
    MusicAction m_musicAction;
};

// The night radio ends by fading to black before it leaves.
class PuzzleNightRadio : public PuzzleDayRadio {
public:
    // Replaces the inherited ending and does not call it; the exit follows from the mask's
    // callback.
    void OnCompleted() override;
    template <class V>
    void Reflect(V& v) {
        PuzzleDayRadio::Reflect(v);
    }
};

}  // namespace Tovasi::Puzzles
