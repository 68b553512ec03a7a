/*
 * Declares two puzzles on top of PuzzleBase: one that waits for two separate triggers, one that
 * checks typed digits against a stored number. Authored data reaches the private fields through
 * Reflect, while Bind makes a few methods callable by name. Progress such as the trigger status or
 * the solved and printed flags is left out of Reflect and starts from the defaults given here.
 */
#pragma once

// The two-trigger light puzzle and the computer's numeric keypad.

#include <string>
#include <vector>

#include "platform/core/Delegate.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "puzzles/core/PuzzleBase.h"

namespace Tovasi::Puzzles {

// The doorknob and the light switch, both to be found before the key item appears.
class TurnOnLight : public PuzzleBase {
public:
    // The two values share no bit (1 is 00001, 16 is 10000), so one int can hold both, and 1 + 16
    // gives the 17 that m_puzzleComplete has by default.
    static constexpr int DOORKNOB = 1;
    static constexpr int LIGHT = 16;

    void Init(GameFlow::Chapter chapter) override;
    void OnCompleted() override;
    void TriggerDoorknob();
    void TriggerLight();
    void CheckComplete();
    void CheckKnobAchievement();
    int Status() const { return m_puzzleStatus; }

    template <class V>
    void Reflect(V& v) {
        PuzzleBase::Reflect(v);
        v("m_onClickCompleted", m_onClickCompleted);
        v("m_keyItem", m_keyItem);
        v("m_doorknobOS", m_doorknobOS);
        v("m_lightOS", m_lightOS);
        v("m_lightSound", m_lightSound);
        v("m_doorSound", m_doorSound);
        v("m_shockSound", m_shockSound);
        // The string is the name the visitor sees, spelling included; changing it changes the name
        // under which the data is looked up.
        v("m_knobAchievemnt", m_knobAchievemnt);
        v("m_knobAchievemntTime", m_knobAchievemntTime);
        v("m_puzzleComplete", m_puzzleComplete);
    }
    static void Bind(Platform::BindTable& b) {
        PuzzleBase::Bind(b);
        b("TriggerDoorknob", &TurnOnLight::TriggerDoorknob);
        b("TriggerLight", &TurnOnLight::TriggerLight);
    }

private:
    Platform::Event<> m_onClickCompleted;
    Platform::Ref<PuzzleItemGetter> m_keyItem;
    std::string m_doorknobOS, m_lightOS, m_lightSound, m_doorSound, m_shockSound;
    std::string m_knobAchievemnt;
    int m_knobAchievemntTime = 10;
    int m_puzzleStatus = 0;
    // Reflected, so authored data can replace the 17. Combining DOORKNOB and LIGHT gives 0, 1, 16
    // or 17 and nothing else.
    int m_puzzleComplete = 17;
    int m_doorKnobClickCount = 0;
    bool m_isTriggeredAchievement = false;
    Platform::Event<>::Listener m_keyItemClosed;
};

// A keypad of digits 1 to 9 and enter: the right number solves it, a further enter prints.
class PuzzleNightComputer : public PuzzleBase {
public:
    void Init(GameFlow::Chapter chapter) override;
    // The three steps have empty bodies, so entering the puzzle in any of these states does
    // nothing here.
    void BeforePuzzle() override {}
    void CurrentPuzzle() override {}
    void AfterPuzzle() override {}
    void OnBackClick() override;

    void KeyboardInput(int value);
    void Enter();
    void ClearInput();
    void UpdateDisplayContents();
    void OnWrongAnswerSent() {}
    bool IsSuccess() const { return m_isSuccess; }
    bool IsPrinted() const { return m_isPrinted; }
    const std::vector<int>& InputValue() const { return m_inputValue; }

    template <class V>
    void Reflect(V& v) {
        PuzzleBase::Reflect(v);
        v("m_answer", m_answer);
        v("m_failOS", m_failOS);
        v("m_numbers", m_numbers);
        v("m_enter", m_enter);
        v("m_inputContents", m_inputContents);
        v("m_onCorrectAnswer", m_onCorrectAnswer);
        v("m_onWrongAnswer", m_onWrongAnswer);
        v("m_onPrintEnter", m_onPrintEnter);
        v("m_typingSound", m_typingSound);
        v("m_correctSound", m_correctSound);
        v("m_incorrectSound", m_incorrectSound);
        v("m_printSound", m_printSound);
        v("m_inputValue", m_inputValue);
    }
    static void Bind(Platform::BindTable& b) {
        PuzzleBase::Bind(b);
        b("KeyboardInput", &PuzzleNightComputer::KeyboardInput);
        b("Enter", &PuzzleNightComputer::Enter);
    }

private:
    int m_answer = 0;
    std::string m_failOS;
    std::vector<Platform::Ref<Platform::Button>> m_numbers;
    Platform::Ref<Platform::Button> m_enter;
    std::vector<Platform::Ref<Platform::Text>> m_inputContents;
    Platform::Event<> m_onCorrectAnswer, m_onWrongAnswer, m_onPrintEnter;
    std::string m_typingSound, m_correctSound, m_incorrectSound, m_printSound;
    // The round brackets matter: (4, 0) makes four zeros, while braces {4, 0} would make two
    // elements, 4 and 0. Being reflected, the list can also come from authored data with another
    // length.
    std::vector<int> m_inputValue = std::vector<int>(4, 0);
    int m_ptr = 0;
    bool m_isSuccess = false;
    bool m_isPrinted = false;
};

}  // namespace Tovasi::Puzzles
