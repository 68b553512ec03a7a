/*
 * Defines the message that story steps pass to one another and a variant that carries a delay. An
 * ActionEvent pairs an ActionType with free text, and the type decides what that text means to its
 * receiver. Both structs hand their fields to a visitor through Reflect. DelayActionEvent wraps an
 * event instead of deriving from it, so it is no IDomainEvent itself.
 */
#pragma once

#include <string>

#include "platform/serial/Reflect.h"
#include "storydata/events/DomainEvents.h"

namespace Tovasi::GameFlow {

// The story actions every step exchanges, numbered in blocks.
enum class ActionType {
    // The values are explicit with gaps between blocks: the hints end at 13 and the transfers
    // begin at 50, so a new action can take a free number without shifting the others.
    Unknown = 0,
    Hint_CurrentFlow = 10,
    Hint_Current_TimerStart = 11,
    Hint_Current_TimerEnd = 12,
    Hint_NextFlow = 13,
    Transfer_Start = 50,
    Transfer_End = 51,
    Transfer_EnterPanoramic_Start = 52,
    Transfer_EnterPanoramic_End = 53,
    NPC_RequestClick = 110,
    NPC_ResponseClick = 111,
    OS_Lower = 201,
    OS_Upper = 202,
    OS_End = 203,
    Quote_Start = 210,
    Quote_End = 211,
    ChapterTitle_Start = 220,
    ChapterTitle_End = 221,
    Puzzle_Start = 250,
    Puzzle_End = 251,
    Puzzle_Pending = 252,
    Puzzle_Pass = 253,
    Puzzle_PassAndFlow = 254,
    Puzzle_Skip = 255,
    Cinema_Start = 300,
    Cinema_End = 301,
    Cinema_Pigment = 302,
    Cinema_Preload = 303,
    Panoramic_Enter = 350,
    Panoramic_Change = 351,
    Panoramic_End = 352,
    Panoramic_Enter_NoZoom = 353,
    Panoramic_Enter_GameFlow = 354,
    Panoramic_Enter_Background = 355,
    Panoramic_Enter_Background_Delay = 356,
    Panoramic_Enter_Background_DelayParam = 357,
    DayToNight = 400,
    NightToDay = 401,
    Input_Lock = 450,
    PlayBGM = 500,
    StopBGM = 501,
    PlaySFX = 502,
    LookAtNPC = 801,
    LookAtNPCImmediately = 802,
    StartAnalytic = 900,
    CompleteAnalytic = 901,
    Preload_NextStep = 902,
    ShowLetterBox = 1000,
    HideLetterBox = 1001,
    SetAchievement = 1500,
};
// The names are listed a second time for the reflection layer, so an enumerator added or renamed
// above has to be changed here too.
PLATFORM_ENUM(ActionType, Unknown, Hint_CurrentFlow, Hint_Current_TimerStart, Hint_Current_TimerEnd, Hint_NextFlow,
              Transfer_Start, Transfer_End, Transfer_EnterPanoramic_Start, Transfer_EnterPanoramic_End,
              NPC_RequestClick, NPC_ResponseClick, OS_Lower, OS_Upper, OS_End, Quote_Start, Quote_End,
              ChapterTitle_Start, ChapterTitle_End, Puzzle_Start, Puzzle_End, Puzzle_Pending, Puzzle_Pass,
              Puzzle_PassAndFlow, Puzzle_Skip, Cinema_Start, Cinema_End, Cinema_Pigment, Cinema_Preload,
              Panoramic_Enter, Panoramic_Change, Panoramic_End, Panoramic_Enter_NoZoom, Panoramic_Enter_GameFlow,
              Panoramic_Enter_Background, Panoramic_Enter_Background_Delay, Panoramic_Enter_Background_DelayParam,
              DayToNight, NightToDay, Input_Lock, PlayBGM, StopBGM, PlaySFX, LookAtNPC, LookAtNPCImmediately,
              StartAnalytic, CompleteAnalytic, Preload_NextStep, ShowLetterBox, HideLetterBox, SetAchievement)

// What a story step asks for or reports: a type and the key, name or number it needs.
// Never changed after it is raised.
struct ActionEvent : IDomainEvent {
    ActionType Type = ActionType::Unknown;
    std::string Value;

    // Needed because the other constructors suppress the implicit one, and DelayActionEvent
    // default-builds its Event member.
    ActionEvent() = default;
    // Explicit, so a bare ActionType is not silently turned into an event with an empty Value.
    explicit ActionEvent(ActionType type) : Type(type) {}
    ActionEvent(ActionType type, std::string value) : Type(type), Value(std::move(value)) {}

    // Both parts count: Cinema_Start with "A" differs from Cinema_Start with "B".
    bool operator==(const ActionEvent& o) const { return Type == o.Type && Value == o.Value; }

    template <class V>
    void Reflect(V& v) {
        // The key strings are independent of the member names; renaming a member leaves them as
        // they are.
        v("Type", Type);
        v("Value", Value);
    }
};

// An action raised after a delay (panoramic scenes, memory sequences).
struct DelayActionEvent {
    float Delay = 0;
    ActionEvent Event;

    template <class V>
    void Reflect(V& v) {
        v("Delay", Delay);
        v("Event", Event);
    }
};

}  // namespace Tovasi::GameFlow
