#pragma once

#include <string>

#include "storydata/save/SaveRecords.h"

namespace Tovasi::GameFlow {

// Start and end of a run for the player: restore the save from a data folder, and write it back.
struct SaveSession {
    struct Position {
        FlowData Ingame;
        FlowData DLC;
        bool FileWasNew = false;  // no save file was there: a new game
        std::string MovedAside;   // where an unreadable save file was put, when it was
        std::string SaveFile;     // the save file of this run
        // "Ingame: chapter 1 step 1 (0 passed); DLC: chapter 7 step 1 (0 passed)"
        std::string Describe() const;
    };

    // Points the run at `dataFolder` (created when missing), opens the save file there and
    // initialises the story branches (recording as `isRecord` says).
    static Position Restore(const std::string& dataFolder, bool isRecord = true);
    // Writes every record held in memory to the save file; false when the disk refused it.
    static bool WriteBack();
};

}  // namespace Tovasi::GameFlow
