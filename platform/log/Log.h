#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>

namespace Platform {

class Object;

enum class LogLevel { Info = 0, Warning = 1, Error = 2, Exception = 3 };

// The engine's log: information, warning, error and exception lines with an optional
// context object. Lines go to standard error unless echo is off; captures see every line.
struct Log {
    using Capture = std::function<void(LogLevel, const std::string& line)>;

    static void Info(std::string_view text, const Object* context = nullptr);
    static void Warning(std::string_view text, const Object* context = nullptr);
    static void Error(std::string_view text, const Object* context = nullptr);
    static void Exception(const std::exception& e, const Object* context = nullptr);
    static void Exception(std::string_view text, const Object* context = nullptr);
    static void Write(LogLevel level, std::string_view text, const Object* context = nullptr);

    static int AddCapture(Capture capture);
    static void RemoveCapture(int id);
    static void SetEcho(bool echo);
    static bool Echo();
};

}  // namespace Platform
