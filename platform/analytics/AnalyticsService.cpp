/*
 * Holds the one analytics service of the process and turns recorded events into text. Callers
 * reach the service through Current, which puts an in-memory recorder in the slot whenever it is
 * empty, be it at first use, after a reset or after a null was installed.
 */
#include "platform/analytics/AnalyticsService.h"

#include <charconv>

#include "platform/core/Reset.h"

namespace Platform {

namespace {

std::unique_ptr<IAnalyticsService>& Slot() {
    static std::unique_ptr<IAnalyticsService> service;
    // The initialiser of this static runs once, so the reset hook is registered a single time
    // however often the slot is used.
    static bool registered = [] {
        RegisterReset([] { service.reset(); });
        return true;
    }();
    (void)registered;
    return service;
}

// The map is ordered by key, so the text does not depend on insertion order: b = 1 and a = true
// give "{a: True, b: 1}", and no parameters give "{}".
std::string ParametersText(const AnalyticsParameters& parameters) {
    std::string out = "{";
    bool first = true;
    for (const auto& [key, value] : parameters) {
        if (!first) out += ", ";
        first = false;
        out += key + ": " + AnalyticsValueText(value);
    }
    return out + "}";
}

}  // namespace

std::string AnalyticsValueText(const AnalyticsValue& value) {
    struct Visitor {
        std::string operator()(std::monostate) const { return "null"; }
        std::string operator()(bool b) const { return b ? "True" : "False"; }
        std::string operator()(int i) const { return std::to_string(i); }
        std::string operator()(float f) const {
            char buf[32];
            // Writes the shortest text that reads back as the same float, so 0.1f gives "0.1" and
            // not "0.100000". 32 characters are enough for any float.
            auto res = std::to_chars(buf, buf + sizeof(buf), f);
            return std::string(buf, res.ptr);
        }
        std::string operator()(const std::string& s) const { return s; }
    };
    return std::visit(Visitor{}, value);
}

std::string AnalyticsEventRecord::ToString() const {
    std::string out = IsStandard ? "[standard] " + Name + " " + ParametersText(Arguments) : Name;
    return out + " " + ParametersText(Parameters);
}

void InMemoryAnalyticsService::CustomEvent(const std::string& name, const AnalyticsParameters& parameters) {
    m_events.push_back(AnalyticsEventRecord{false, name, {}, parameters});
}

void InMemoryAnalyticsService::StandardEvent(const std::string& name, const AnalyticsParameters& arguments,
                                             const AnalyticsParameters& parameters) {
    m_events.push_back(AnalyticsEventRecord{true, name, arguments, parameters});
}

IAnalyticsService& AnalyticsService::Current() {
    auto& slot = Slot();
    if (!slot) slot = std::make_unique<InMemoryAnalyticsService>();
    return *slot;
}

// The previous service is destroyed here, so a reference taken earlier from Current must not be
// used afterwards.
void AnalyticsService::SetCurrent(std::unique_ptr<IAnalyticsService> service) { Slot() = std::move(service); }

InMemoryAnalyticsService* AnalyticsService::Recorder() { return dynamic_cast<InMemoryAnalyticsService*>(&Current()); }

}  // namespace Platform
