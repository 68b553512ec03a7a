/*
 * Keeps the device's description and the application's focus, with its listeners, in one
 * process-wide record that a reset callback returns to its defaults.
 */
#include "platform/device/SystemInfo.h"

#include <map>

#include "platform/core/Reset.h"

namespace Platform {

namespace {

struct State {
    std::string id = "0123456789abcdef0123456789abcdef";
    std::string model = "Headless Player";
    std::string name = "tovasi-device";
    std::string os = "Linux";
    bool focus = true;
    int nextHandle = 1;
    // Handles only grow between resets, so the map's key order is the order of adding.
    std::map<int, ApplicationFocus::Listener> listeners;
};

State& S() {
    static State* s = [] {
        auto* state = new State();
        // A reset also drops the listeners and restarts handles at 1, so a handle must not be kept
        // across it.
        RegisterReset([state] { *state = State(); });
        return state;
    }();
    return *s;
}

}  // namespace

const std::string& SystemInfo::DeviceUniqueIdentifier() { return S().id; }
void SystemInfo::SetDeviceUniqueIdentifier(std::string id) { S().id = std::move(id); }
const std::string& SystemInfo::DeviceModel() { return S().model; }
void SystemInfo::SetDeviceModel(std::string model) { S().model = std::move(model); }
const std::string& SystemInfo::DeviceName() { return S().name; }
void SystemInfo::SetDeviceName(std::string name) { S().name = std::move(name); }
const std::string& SystemInfo::OperatingSystem() { return S().os; }
void SystemInfo::SetOperatingSystem(std::string os) { S().os = std::move(os); }

bool ApplicationFocus::HasFocus() { return S().focus; }

void ApplicationFocus::Set(bool hasFocus) {
    if (S().focus == hasFocus) return;
    // Stored before the calls, so a listener that asks HasFocus() already gets the new value.
    S().focus = hasFocus;
    // A copy: a listener may add or remove listeners.
    auto listeners = S().listeners;
    // The live map is checked before each call: a listener removed by an earlier one is skipped,
    // and one added meanwhile is absent from the copy and waits for the next change.
    for (auto& [handle, listener] : listeners)
        if (S().listeners.count(handle) && listener) listener(hasFocus);
}

int ApplicationFocus::Add(Listener listener) {
    const int handle = S().nextHandle++;
    S().listeners[handle] = std::move(listener);
    return handle;
}

void ApplicationFocus::Remove(int handle) { S().listeners.erase(handle); }

}  // namespace Platform
