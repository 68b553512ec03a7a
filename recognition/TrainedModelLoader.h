#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/routines/Routine.h"
#include "recognition/SVMTrainedModelBinary.h"

namespace ImageRecognition {

// Unpacks the shipped recognition model into the data folder and reads it, before each
// signature puzzle.
class TrainedModelLoader {
public:
    static constexpr const char* PACKED_FILE = "TrainedModel.bat.gzip";  // among the shipped files
    static constexpr const char* MODEL_FILE = "TrainedModel.bat";        // in the data folder

    // The model of the last load; an empty model (no symbols) when that load found nothing usable.
    static std::shared_ptr<SVMTrainedModelBinary> CurrentModel;
    // Whether the last load read a model from the file.
    static bool Loaded();

    // A routine for the caller to start: unpacks, reads, then calls fnPuzzleStartEvent. A missing,
    // truncated or foreign model file is logged and leaves the empty model; the callback is still
    // called, so the story goes on without the recogniser (every check answers "Unknow").
    static Platform::Routine LoadModel(std::function<void()> fnPuzzleStartEvent = {});

    static std::string PackedPath();
    static std::string ModelPath();
};

}  // namespace ImageRecognition
