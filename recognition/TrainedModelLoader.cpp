#include "recognition/TrainedModelLoader.h"

#include <filesystem>

#include "platform/core/Reset.h"
#include "platform/device/Application.h"
#include "platform/log/Log.h"
#include "services/util/BinaryAssetFileSystem.h"
#include "services/util/ZipCompresser.h"

namespace ImageRecognition {

namespace {

bool s_loaded = false;

// A fresh run starts without a model.
[[maybe_unused]] const bool s_resetRegistered = [] {
    Platform::RegisterReset([] {
        TrainedModelLoader::CurrentModel.reset();
        s_loaded = false;
    });
    return true;
}();

}  // namespace

std::shared_ptr<SVMTrainedModelBinary> TrainedModelLoader::CurrentModel;

bool TrainedModelLoader::Loaded() { return s_loaded; }

std::string TrainedModelLoader::PackedPath() {
    return Platform::Application::StreamingAssetsPath() + "/" + PACKED_FILE;
}

std::string TrainedModelLoader::ModelPath() { return Platform::Application::PersistentDataPath() + "/" + MODEL_FILE; }

Platform::Routine TrainedModelLoader::LoadModel(std::function<void()> fnPuzzleStartEvent) {
    Platform::Log::Info("Start load trained model");
    const std::string target = ModelPath();
    // The unpacking replaces the target only once it is complete and removes it when it fails,
    // so what is read below is never a partial or stale file.
    co_await Tovasi::ZipCompresser::DecompressToFileAsync(PackedPath(), target);
    CurrentModel = std::make_shared<SVMTrainedModelBinary>();
    s_loaded = false;
    std::error_code ec;
    if (std::filesystem::exists(target, ec)) {
        std::unique_ptr<SVMTrainedModelBinary> model =
            Tovasi::BinaryAssetFileSystem::DeserializeObjectFromFile<SVMTrainedModelBinary>(target);
        if (model) {
            CurrentModel = std::move(model);
            s_loaded = true;
        } else {
            Platform::Log::Error("Trained model file could not be read:" + target);
        }
    } else {
        Platform::Log::Warning("Trained model file not found:" + target);
    }
    if (fnPuzzleStartEvent) fnPuzzleStartEvent();
    Platform::Log::Info("Complete load trained model");
}

}  // namespace ImageRecognition
