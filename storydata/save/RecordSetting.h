#pragma once

#include <string>
#include <vector>

#include "platform/resources/Resources.h"
#include "platform/serial/Reflect.h"
#include "storydata/records/StoryTypes.h"

namespace Tovasi::GameFlow {

// Which puzzle cache a record rule governs.
enum class RecordType {
    Unknown = 0,
    MainPaint = 1,
    RepairPaint = 2,
    MissingCatJigsaw = 3,
    PictureJigsaw = 4,
    StreetNPC = 20,
    SketchBakery = 21,
    SketchOldWall = 22,
    SketchSapling = 23,
    Cat_Feeding_02 = 24,
    Cat_Feeding_03 = 25,
};
PLATFORM_ENUM(RecordType, Unknown, MainPaint, RepairPaint, MissingCatJigsaw, PictureJigsaw, StreetNPC, SketchBakery,
              SketchOldWall, SketchSapling, Cat_Feeding_02, Cat_Feeding_03)

// What else goes when the story position is outside a rule's range.
enum class RecordClearMode { None = 0, SavefileDirectory = 1, UnnecessaryPuzzle = 2, DLC_StreetNPCData = 3 };
PLATFORM_ENUM(RecordClearMode, None, SavefileDirectory, UnnecessaryPuzzle, DLC_StreetNPCData)

// One record rule: the cache is retained while the position lies in [Start, End].
struct RecordGameFlowData {
    RecordType Type = RecordType::Unknown;
    FlowMode Mode = FlowMode::Unknown;
    int Start = 0;
    int End = 0;
    std::string PuzzleKey;
    RecordClearMode ClearMode = RecordClearMode::None;
    template <class V>
    void Reflect(V& v) {
        v("Type", Type);
        v("Mode", Mode);
        v("Start", Start);
        v("End", End);
        v("PuzzleKey", PuzzleKey);
        v("ClearMode", ClearMode);
    }
};

// "Settings/RecordSetting": the record rules, and the word the save file is scrambled with.
class RecordSetting : public Platform::Asset {
public:
    // The scrambling word of every save file written so far; changing it makes old saves
    // unreadable. The scrambling only hides the text from a casual look; it protects nothing.
    static constexpr const char* DEFAULT_SAVE_CODEWORD = "OrvaneTovasi-SaveStore#Scramble-Key-39!";

    std::vector<RecordGameFlowData> Infos;
    std::string SaveCodeword = DEFAULT_SAVE_CODEWORD;

    template <class V>
    void Reflect(V& v) {
        v("Infos", Infos);
        v("SaveCodeword", SaveCodeword);
    }
};

}  // namespace Tovasi::GameFlow
