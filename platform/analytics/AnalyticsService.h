#pragma once

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace Platform {

// One parameter value of an analytics event: nothing, a flag, a number or a text.
using AnalyticsValue = std::variant<std::monostate, bool, int, float, std::string>;
// Parameters of one event by name.
using AnalyticsParameters = std::map<std::string, AnalyticsValue>;

// The engine's analytics service: custom events (a name and parameters) and standard events
// (a name, the event's own arguments and free parameters). A device build puts a real
// service behind this; the headless build records what it is given.
class IAnalyticsService {
public:
    virtual ~IAnalyticsService() = default;
    virtual void CustomEvent(const std::string& name, const AnalyticsParameters& parameters) = 0;
    virtual void StandardEvent(const std::string& name, const AnalyticsParameters& arguments,
                               const AnalyticsParameters& parameters) = 0;
};

// One event as the recorder received it.
struct AnalyticsEventRecord {
    bool IsStandard = false;
    std::string Name;
    AnalyticsParameters Arguments;  // standard events only
    AnalyticsParameters Parameters;

    // One line: "Name {key: value, ...}", with "[standard]" in front of standard events.
    std::string ToString() const;
};

// Keeps every event in memory, in the order sent.
class InMemoryAnalyticsService : public IAnalyticsService {
public:
    void CustomEvent(const std::string& name, const AnalyticsParameters& parameters) override;
    void StandardEvent(const std::string& name, const AnalyticsParameters& arguments,
                       const AnalyticsParameters& parameters) override;

    const std::vector<AnalyticsEventRecord>& Events() const { return m_events; }
    void Clear() { m_events.clear(); }

private:
    std::vector<AnalyticsEventRecord> m_events;
};

// The service the game sends to: an in-memory recorder unless another one is installed. A
// fresh run (Platform::Reset) goes back to an empty recorder.
struct AnalyticsService {
    static IAnalyticsService& Current();
    static void SetCurrent(std::unique_ptr<IAnalyticsService> service);
    // The in-memory recorder when that is the current service, else null.
    static InMemoryAnalyticsService* Recorder();
};

// A value as text: "null", "True"/"False", the number, or the text itself.
std::string AnalyticsValueText(const AnalyticsValue& value);

}  // namespace Platform
