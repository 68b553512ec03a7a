#pragma once

#include <string>

#include "framework/logging/ILoggerSettings.h"
#include "framework/logging/LogType.h"

namespace Platform {
class Object;
}

namespace Orvane {

// The framework's log with numbered channels: the settings decide whether a channel prints and
// how it is coloured; lines go to the platform log in the console's rich-text markup.
class Logger {
public:
    static constexpr int DefaultFilter = LogType::DefaultFilter;
    static constexpr int ExceptionFilter = LogType::ExceptionFilter;
    static constexpr int DEFAULT_SIZE = 12;

    // The settings in force (never null: the empty settings until Init installs others).
    static ILoggerSettings* Setting();
    // Installs `debugSetting` (null restores the empty settings). The caller keeps it alive.
    static void Init(ILoggerSettings* debugSetting);

    static void Log(int filter, const std::string& message);
    static void Log(int filter, const Platform::Object* context, const std::string& message);
    static void LogError(int filter, const std::string& message);
    static void LogError(int filter, const Platform::Object* context, const std::string& message);
    static void LogError(const std::string& message);
    static void LogError(const Platform::Object* context, const std::string& message);

private:
    static void DoLog(const std::string& text, const Platform::Object* context);
    static void DoLogError(const std::string& text, const Platform::Object* context);
    static std::string ApplyColor(const std::string& message, const std::string& color);
    static std::string ApplyStyle(const std::string& message);
};

}  // namespace Orvane
