#pragma once

#include <exception>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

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
    // Text put in front of each echoed line (the player's game time); none when null.
    static void SetEchoStamp(std::string (*stamp)());
};

// Collects the log lines written while it lives (for tests); removes its hook when it goes.
class LogCapture {
public:
    LogCapture() {
        m_id = Log::AddCapture([this](LogLevel level, const std::string& line) { lines.emplace_back(level, line); });
    }
    ~LogCapture() { Log::RemoveCapture(m_id); }
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Lines of at least `level` that contain `text`.
    int Count(std::string_view text, LogLevel level = LogLevel::Info) const {
        int n = 0;
        for (const auto& [l, line] : lines)
            if (l >= level && line.find(text) != std::string::npos) ++n;
        return n;
    }
    bool Contains(std::string_view text, LogLevel level = LogLevel::Info) const { return Count(text, level) > 0; }

    std::vector<std::pair<LogLevel, std::string>> lines;

private:
    int m_id = 0;
};

}  // namespace Platform
