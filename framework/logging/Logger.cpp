/*
 * Filters messages by channel, wraps them in size and colour markup and passes them to the
 * platform log. One static pointer holds the settings in force; a channel call asks them first
 * whether to print, then for the colour, then for the size. The pointer starts at built-in
 * settings, so calls made before Init still print.
 */
#include "framework/logging/Logger.h"

#include "platform/core/Reset.h"
#include "platform/log/Log.h"

namespace Orvane {

namespace {

EmptyLoggerSettings& DefaultSettings() {
    static EmptyLoggerSettings s;
    return s;
}

// Returns the pointer by reference so that Init and the reset callback can replace it. Being a
// function-local static, it is set on first use and doesn't depend on the order in which source
// files are initialised.
ILoggerSettings*& Current() {
    static ILoggerSettings* current = &DefaultSettings();
    return current;
}

[[maybe_unused]] const bool s_resetRegistered = [] {
    Platform::RegisterReset([] { Current() = &DefaultSettings(); });
    return true;
}();

}  // namespace

bool EmptyLoggerSettings::IsEnabled(int) {
    // Goes straight to the platform log: a Logger call here would ask IsEnabled again and recurse
    // without end.
    Platform::Log::Warning("Debug Setting Not implemented, Default setting using.");
    return true;
}
std::string EmptyLoggerSettings::GetColorHex(int) { return "FFFFFFFF"; }
int EmptyLoggerSettings::GetFontSize() { return 13; }

ILoggerSettings* Logger::Setting() { return Current(); }
void Logger::Init(ILoggerSettings* debugSetting) { Current() = debugSetting ? debugSetting : &DefaultSettings(); }

void Logger::Log(int filter, const std::string& message) { Log(filter, nullptr, message); }
void Logger::Log(int filter, const Platform::Object* context, const std::string& message) {
    if (Setting()->IsEnabled(filter)) DoLog(ApplyColor(message, Setting()->GetColorHex(filter)), context);
}
void Logger::LogError(int filter, const std::string& message) { LogError(filter, nullptr, message); }
void Logger::LogError(int filter, const Platform::Object* context, const std::string& message) {
    if (Setting()->IsEnabled(filter)) DoLogError(ApplyColor(message, Setting()->GetColorHex(filter)), context);
}
void Logger::LogError(const std::string& message) { LogError(static_cast<const Platform::Object*>(nullptr), message); }
// With no channel given, the default channel decides whether the line prints, and no colour is
// applied.
void Logger::LogError(const Platform::Object* context, const std::string& message) {
    if (Setting()->IsEnabled(DefaultFilter)) DoLogError(ApplyStyle(message), context);
}

void Logger::DoLog(const std::string& text, const Platform::Object* context) { Platform::Log::Info(text, context); }
void Logger::DoLogError(const std::string& text, const Platform::Object* context) {
    Platform::Log::Error(text, context);
}

// The size tag is left out at DEFAULT_SIZE, which is 12. The empty settings answer 13, so their
// lines carry it.
std::string Logger::ApplyColor(const std::string& message, const std::string& color) {
    const int size = Setting()->GetFontSize();
    if (size == DEFAULT_SIZE) return "<color=" + color + ">" + message + "</color>\n";
    return "<size=" + std::to_string(size) + "><color=" + color + ">" + message + "</color></size>\n";
}

std::string Logger::ApplyStyle(const std::string& message) {
    const int size = Setting()->GetFontSize();
    if (size == DEFAULT_SIZE) return message + "\n";
    return "<size=" + std::to_string(size) + ">" + message + "</size>\n";
}

}  // namespace Orvane
