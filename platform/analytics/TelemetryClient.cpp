/*
 * Saves the telemetry options as JSON in the data folder, creating the folder first and reporting
 * failure by return value and log.
 */
#include "platform/analytics/TelemetryClient.h"

#include <filesystem>

#include "platform/device/Application.h"
#include "platform/device/AtomicFile.h"
#include "platform/log/Log.h"
#include "platform/serial/Json.h"

namespace Platform {

std::string TelemetryClient::CachedOptionsPath() {
    return Application::PersistentDataPath() + "/telemetry/options.json";
}

bool TelemetryClient::WriteCachedOptions(const TelemetryOptions& options) {
    const std::string path = CachedOptionsPath();
    std::error_code ec;
    // The error code form does not throw; a folder that could not be created shows up as a failed
    // write below.
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), ec);
    std::string error;
    if (AtomicFile::Write(path, JsonUtility::ToJson(options), &error)) return true;
    Log::Warning("The telemetry options could not be written to " + path + ": " + error);
    return false;
}

}  // namespace Platform
