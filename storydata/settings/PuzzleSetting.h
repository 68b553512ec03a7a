#pragma once

// The authored puzzle table: one record per puzzle, grouped, with the pass-action lists and the
// pacing of the painting puzzles.

#include <map>
#include <string>
#include <vector>

#include "platform/resources/Resources.h"
#include "platform/serial/Reflect.h"
#include "storydata/records/ActionEvent.h"
#include "storydata/records/NotebookState.h"
#include "storydata/records/StoryTypes.h"
#include "storydata/settings/MainPaintParam.h"

namespace Tovasi {

// How a visit in a given entry state ends.
enum class PuzzleEnterType {
    NoEnter = 0,
    CountDownToExit = 1,
    ClickToExit = 2,
    BackButton = 3,
    DelayOSAndCountDown = 4,
    BackButtonAndPreviewBack = 5,
};
PLATFORM_ENUM(PuzzleEnterType, NoEnter, CountDownToExit, ClickToExit, BackButton, DelayOSAndCountDown,
              BackButtonAndPreviewBack)

// How the driver starts a puzzle.
enum class PuzzleExtraType { Default = 0, Preload_JackSign = 1, PanoramicPuzzle = 2 };
PLATFORM_ENUM(PuzzleExtraType, Default, Preload_JackSign, PanoramicPuzzle)

// The notebook's look while a puzzle plays; `Puzzle` marks a puzzle that lives in the notebook.
using UI::NotebookState;

// Seconds a puzzle waits before it reports its end.
struct PuzzleTimeInfo {
    float Success = 3;             // solved -> end
    float ClickToExit = 1.5f;      // left by click or back button -> pending
    float CountDownToExit = 1.5f;  // a visit that ends by itself -> pending
    template <class V>
    void Reflect(V& v) {
        v("Success", Success);
        v("ClickToExit", ClickToExit);
        v("CountDownToExit", CountDownToExit);
    }
};

// The inner-monologue line keys of one chapter (Unknown serves every chapter without its own).
struct PuzzleChapterOS {
    GameFlow::Chapter Chapter = GameFlow::Chapter::Unknown;
    std::string Before, Start, FinalStep, End, After, Pending;
    template <class V>
    void Reflect(V& v) {
        v("Chapter", Chapter);
        v("Before", Before);
        v("Start", Start);
        v("FinalStep", FinalStep);
        v("End", End);
        v("After", After);
        v("Pending", Pending);
    }
};

// A puzzle's lines per chapter.
struct PuzzleOSInfo {
    std::vector<PuzzleChapterOS> Info;

    // The lines of `chapter`, else those for every chapter, else an empty record. The table is
    // built on first use.
    PuzzleChapterOS GetKey(GameFlow::Chapter chapter) {
        if (!m_isLoad || m_OSs.empty()) {
            m_OSs.clear();
            for (const auto& os : Info) m_OSs.emplace(os.Chapter, os);
            m_isLoad = true;
        }
        if (auto it = m_OSs.find(chapter); it != m_OSs.end()) return it->second;
        if (auto it = m_OSs.find(GameFlow::Chapter::Unknown); it != m_OSs.end()) return it->second;
        return {};
    }

    template <class V>
    void Reflect(V& v) {
        v("Info", Info);
    }

private:
    bool m_isLoad = false;
    std::map<GameFlow::Chapter, PuzzleChapterOS> m_OSs;
};

// Extra puzzle-specific settings, authored as their own asset.
class PuzzleDefineBase : public Platform::Asset {
public:
    template <class V>
    void Reflect(V&) {}
};

// What a household routine puzzle shows.
class PuzzleRoutineDefine : public PuzzleDefineBase {
public:
    bool IsMessy = true;
    bool IsAction = true;
    bool IsPopUp = true;
    bool IsRainy = false;
    bool IsOnlyPopup() const { return !IsMessy && !IsAction && IsPopUp; }
    template <class V>
    void Reflect(V& v) {
        v("IsMessy", IsMessy);
        v("IsAction", IsAction);
        v("IsPopUp", IsPopUp);
        v("IsRainy", IsRainy);
    }
};

// One puzzle of the story.
struct PuzzleInfo {
    std::string Target;
    std::string Group;  // filled by the registry from the group that lists the info
    bool IsUsingPigment = false;
    std::string Path;  // resource path of the puzzle's template
    PuzzleEnterType IsEnterBefore = PuzzleEnterType::NoEnter;
    PuzzleEnterType IsEnterAfter = PuzzleEnterType::NoEnter;
    Tovasi::NotebookState NotebookState = Tovasi::NotebookState::Icon;
    bool IsShowBackBtn = false;
    std::string Define;  // resource path of a PuzzleDefineBase asset; empty for none
    bool IsAnalytic = false;
    PuzzleTimeInfo Time;
    PuzzleExtraType ExtraType = PuzzleExtraType::Default;
    PuzzleOSInfo OS;

    std::string Key() const { return Group + "/" + Target; }
    bool IsPreload() const { return NotebookState != Tovasi::NotebookState::Puzzle; }
    bool IsNoEnter() const { return IsEnterAfter == PuzzleEnterType::NoEnter; }

    template <class V>
    void Reflect(V& v) {
        v("Target", Target);
        v("Group", Group);
        v("IsUsingPigment", IsUsingPigment);
        v("Path", Path);
        v("IsEnterBefore", IsEnterBefore);
        v("IsEnterAfter", IsEnterAfter);
        v("NotebookState", NotebookState);
        v("IsShowBackBtn", IsShowBackBtn);
        v("Define", Define);
        v("IsAnalytic", IsAnalytic);
        v("Time", Time);
        v("ExtraType", ExtraType);
        v("OS", OS);
    }
};

struct PuzzleGroup {
    std::string Group;
    bool IsNotebookPuzzle = false;
    std::vector<PuzzleInfo> Infos;
    template <class V>
    void Reflect(V& v) {
        v("Group", Group);
        v("IsNotebookPuzzle", IsNotebookPuzzle);
        v("Infos", Infos);
    }
};

// Actions raised once every listed puzzle is passed (checked at each pass of one of them).
struct PuzzlePassActionEvent {
    std::string ActionName;  // a label for the authors
    std::vector<std::string> PuzzleKeys;
    std::vector<GameFlow::ActionEvent> ActionEvents;
    template <class V>
    void Reflect(V& v) {
        v("ActionName", ActionName);
        v("PuzzleKeys", PuzzleKeys);
        v("ActionEvents", ActionEvents);
    }
};

struct PuzzlePaceSettings {
    MainPaintParam MainPaint;
    template <class V>
    void Reflect(V& v) {
        v("MainPaint", MainPaint);
    }
};

class PuzzleSetting : public Platform::Asset {
public:
    std::vector<PuzzleGroup> Groups;
    PuzzlePaceSettings PaceSetting;
    std::vector<PuzzlePassActionEvent> PassActionEvents;
    template <class V>
    void Reflect(V& v) {
        v("Groups", Groups);
        v("PaceSetting", PaceSetting);
        v("PassActionEvents", PassActionEvents);
    }
};

}  // namespace Tovasi
