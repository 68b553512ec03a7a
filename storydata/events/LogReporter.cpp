/*
 * Collects newline-separated text in one shared state, built on first use; that first use also
 * registers a reset that empties the log and stops recording.
 */
#include "storydata/events/LogReporter.h"

#include "platform/core/Reset.h"

namespace Tovasi {

namespace {

struct State {
    bool isRecord = false;
    std::string log;
};

State& S() {
    static State s = [] {
        Platform::RegisterReset([] { S() = State{}; });
        return State{};
    }();
    return s;
}

}  // namespace

bool LogReporter::IsRecord() { return S().isRecord; }
void LogReporter::SetIsRecord(bool isRecord) { S().isRecord = isRecord; }
const std::string& LogReporter::Log() { return S().log; }

void LogReporter::Add(std::string_view log) {
    State& s = S();
    if (!s.isRecord || log.empty()) return;
    // The separator goes in front, so "a" then "b" leaves no trailing line break.
    if (!s.log.empty()) s.log.push_back('\n');
    s.log.append(log);
}

void LogReporter::Clear() { S().log.clear(); }

}  // namespace Tovasi
