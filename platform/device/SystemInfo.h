#pragma once

#include <functional>
#include <string>

namespace Platform {

// What the device says about itself. Settable, so tests and the player can describe the device
// they pretend to be; the identifier and the name identify the player's device and are never
// written to a log line.
struct SystemInfo {
    static const std::string& DeviceUniqueIdentifier();
    static void SetDeviceUniqueIdentifier(std::string id);
    static const std::string& DeviceModel();
    static void SetDeviceModel(std::string model);
    static const std::string& DeviceName();
    static void SetDeviceName(std::string name);
    static const std::string& OperatingSystem();
    static void SetOperatingSystem(std::string os);
};

// Whether the application has the focus (in front of the player). It starts focused; the
// listeners hear every change, in the order they were added.
struct ApplicationFocus {
    using Listener = std::function<void(bool hasFocus)>;
    static bool HasFocus();
    // Tells the listeners when the focus changes; the same value again does nothing.
    static void Set(bool hasFocus);
    // Returns a handle for Remove.
    static int Add(Listener listener);
    static void Remove(int handle);
};

}  // namespace Platform
