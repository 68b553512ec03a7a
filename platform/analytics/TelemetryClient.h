#pragma once

#include <string>

namespace Platform {

// Options of the telemetry client (logs, crashes, real-user monitoring). The publisher's start
// scene fills them from remote settings; the client reads its cached options file when it starts.
struct TelemetryOptions {
    bool Enabled = true;
    std::string Env;
    std::string ServiceName;
    int BatchSize = 1;
    int UploadFrequency = 1;
    int BatchProcessingLevel = 1;
    bool EnableCrashReporting = true;
    bool ForwardEngineLogs = true;
    int RemoteLogThreshold = 3;
    bool EnableRUM = true;
    bool EnableAutomaticSceneTracking = true;
    int SessionSampleRate = 100;
    int TraceSampleRate = 100;
    int TraceContextInjection = 0;
    int SDKVerbosity = 1;
    float TelemetrySampleRate = 20;

    template <class V>
    void Reflect(V& v) {
        v("Enabled", Enabled);
        v("Env", Env);
        v("ServiceName", ServiceName);
        v("BatchSize", BatchSize);
        v("UploadFrequency", UploadFrequency);
        v("BatchProcessingLevel", BatchProcessingLevel);
        v("EnableCrashReporting", EnableCrashReporting);
        v("ForwardEngineLogs", ForwardEngineLogs);
        v("RemoteLogThreshold", RemoteLogThreshold);
        v("EnableRUM", EnableRUM);
        v("EnableAutomaticSceneTracking", EnableAutomaticSceneTracking);
        v("SessionSampleRate", SessionSampleRate);
        v("TraceSampleRate", TraceSampleRate);
        v("TraceContextInjection", TraceContextInjection);
        v("SDKVerbosity", SDKVerbosity);
        v("TelemetrySampleRate", TelemetrySampleRate);
    }
};

// The headless telemetry client sends nothing; it keeps its cached options file.
struct TelemetryClient {
    // "telemetry/options.json" in the data folder.
    static std::string CachedOptionsPath();
    // Writes the options' JSON text to the cached options file; false with a log line on failure.
    static bool WriteCachedOptions(const TelemetryOptions& options);
};

}  // namespace Platform
