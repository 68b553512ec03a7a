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

// The answer of each step of the store's in-app review; `NoError` is success.
enum class ReviewErrorCode { NoError = 0, NoNetwork = 1, StoreNotFound = 2, InvalidRequest = 3, InternalError = 4 };
const char* ReviewErrorName(ReviewErrorCode code);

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
    // The store's review in two steps: a review ticket is requested, then the review is
    // launched with it. Each step answers with its error code.
    virtual void RequestReviewFlow(std::function<void(ReviewErrorCode)> done) {
        if (done) done(ReviewErrorCode::NoError);
    }
    virtual void LaunchReviewFlow(std::function<void(ReviewErrorCode)> done) {
        RequestReview([done](const std::string& error) {
            if (done) done(error.empty() ? ReviewErrorCode::NoError : ReviewErrorCode::InternalError);
        });
    }
};

// The stand-in: every request is recorded (and handed to the listener), nothing leaves the run.
class DeviceCallRecorder : public IDeviceServices {
public:
    void OpenURL(const std::string& url) override;
    void Quit() override;
    void RequestReview(std::function<void(const std::string& error)> done) override;
    // Answers RequestFlowError; records nothing (the store shows nothing yet).
    void RequestReviewFlow(std::function<void(ReviewErrorCode)> done) override;
    // Records "Review" and answers LaunchFlowError.
    void LaunchReviewFlow(std::function<void(ReviewErrorCode)> done) override;

    const std::vector<DeviceCall>& Calls() const { return m_calls; }
    // The error the next review requests answer with (empty: they succeed).
    std::string ReviewError;
    ReviewErrorCode RequestFlowError = ReviewErrorCode::NoError;
    ReviewErrorCode LaunchFlowError = ReviewErrorCode::NoError;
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
