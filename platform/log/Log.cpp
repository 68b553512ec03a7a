/*
 * Builds each log line once, then sends it to standard error when echo is on and to every
 * registered capture. The level functions are thin fronts for Write, and the settings and captures
 * they share sit in one state object created on first use. A line is delivered before Write
 * returns.
 */
#include "platform/log/Log.h"

#include <cstdio>
#include <map>
#include <vector>

#include "platform/core/Object.h"

namespace Platform {

namespace {
struct LogState {
    std::map<int, Log::Capture> captures;
    int nextId = 1;
    bool echo = true;
    std::string (*stamp)() = nullptr;
};
LogState& State() {
    static LogState s;
    return s;
}
const char* LevelTag(LogLevel l) {
    switch (l) {
        case LogLevel::Info:
            return "info";
        case LogLevel::Warning:
            return "warning";
        case LogLevel::Error:
            return "error";
        case LogLevel::Exception:
            return "exception";
    }
    // Reached only by a value outside the enum, which is tagged as information.
    return "info";
}
}  // namespace

void Log::Write(LogLevel level, std::string_view text, const Object* context) {
    std::string line(text);
    // Joined before delivery, so captures see the context too; the stamp and level tag below go to
    // the echo alone.
    if (context) line += " (" + context->ToString() + ")";
    auto& s = State();
    if (s.echo)
        std::fprintf(stderr, "%s[%s] %s\n", s.stamp ? s.stamp().c_str() : "", LevelTag(level), line.c_str());
    if (s.captures.empty()) return;
    // Working on a copy also means a capture added during delivery first sees the next line, while
    // one removed by an earlier capture still gets this one.
    auto captures = s.captures;  // a capture may remove itself
    for (auto& [id, c] : captures) c(level, line);
}

void Log::Info(std::string_view text, const Object* context) { Write(LogLevel::Info, text, context); }
void Log::Warning(std::string_view text, const Object* context) { Write(LogLevel::Warning, text, context); }
void Log::Error(std::string_view text, const Object* context) { Write(LogLevel::Error, text, context); }
void Log::Exception(const std::exception& e, const Object* context) { Write(LogLevel::Exception, e.what(), context); }
void Log::Exception(std::string_view text, const Object* context) { Write(LogLevel::Exception, text, context); }

int Log::AddCapture(Capture capture) {
    auto& s = State();
    // Ids start at 1 and are not handed out again, so removing an id twice erases nothing the
    // second time.
    int id = s.nextId++;
    s.captures[id] = std::move(capture);
    return id;
}
void Log::RemoveCapture(int id) { State().captures.erase(id); }
void Log::SetEcho(bool echo) { State().echo = echo; }
bool Log::Echo() { return State().echo; }
void Log::SetEchoStamp(std::string (*stamp)()) { State().stamp = stamp; }

}  // namespace Platform
