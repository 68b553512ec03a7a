#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform {

// One request the game made of the device outside itself, as recorded.
struct DeviceCall {
    std::string Kind;    // "OpenURL", "Quit", "Review"
    std::string Detail;  // the address for "OpenURL"; empty otherwise
};

// What the game asks of the device beyond its own window: open an address in the browser, quit,
// and the store's in-app review flow.
class IDeviceServices {
public:
    virtual ~IDeviceServices() = default;
    virtual void OpenURL(const std::string& url) = 0;
    virtual void Quit() = 0;
    // Asks the store for its review flow and launches it; `done` gets an empty text when the
    // flow ran, the store's error text otherwise.
    virtual void RequestReview(std::function<void(const std::string& error)> done) = 0;
};

// The stand-in: every request is recorded (and handed to the listener), nothing leaves the run.
class DeviceCallRecorder : public IDeviceServices {
public:
    void OpenURL(const std::string& url) override;
    void Quit() override;
    void RequestReview(std::function<void(const std::string& error)> done) override;

    const std::vector<DeviceCall>& Calls() const { return m_calls; }
    // The error the next review requests answer with (empty: they succeed).
    std::string ReviewError;
    std::function<void(const DeviceCall&)> Listener;

private:
    void Record(DeviceCall call);
    std::vector<DeviceCall> m_calls;
};

struct DeviceServices {
    // The services of the run: the recorder unless another was set (a platform reset restores it).
    static IDeviceServices& Get();
    static void Set(std::unique_ptr<IDeviceServices> services);
    // The recorder when it is the services in use, else none.
    static DeviceCallRecorder* Recorder();
};

}  // namespace Platform
