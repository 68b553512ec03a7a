/*
 * Holds the one current device service object and the recorder that takes that place by default.
 * Calls go through DeviceServices::Get to whatever Slot holds, and the recorder answers callbacks
 * before the call returns. Set and a platform reset destroy the previous object, so references
 * from Get and pointers from Recorder must not be kept across them.
 */
#include "platform/device/DeviceServices.h"

#include "platform/core/Reset.h"

namespace Platform {

namespace {
std::unique_ptr<IDeviceServices>& Slot() {
    static std::unique_ptr<IDeviceServices>* slot = [] {
        // The holder is never deleted, so the pointer captured by the reset hook stays valid.
        auto* s = new std::unique_ptr<IDeviceServices>(std::make_unique<DeviceCallRecorder>());
        RegisterReset([s] { *s = std::make_unique<DeviceCallRecorder>(); });
        return s;
    }();
    return *slot;
}
}  // namespace

void DeviceCallRecorder::Record(DeviceCall call) {
    m_calls.push_back(call);
    // The call is stored first, so the listener already finds it in Calls().
    if (Listener) Listener(m_calls.back());
}
void DeviceCallRecorder::OpenURL(const std::string& url) { Record({"OpenURL", url}); }
void DeviceCallRecorder::Quit() { Record({"Quit", ""}); }
const char* ReviewErrorName(ReviewErrorCode code) {
    switch (code) {
        case ReviewErrorCode::NoError:
            return "NoError";
        case ReviewErrorCode::NoNetwork:
            return "NoNetwork";
        case ReviewErrorCode::StoreNotFound:
            return "StoreNotFound";
        case ReviewErrorCode::InvalidRequest:
            return "InvalidRequest";
        case ReviewErrorCode::InternalError:
            return "InternalError";
    }
    return "InternalError";
}

void DeviceCallRecorder::RequestReviewFlow(std::function<void(ReviewErrorCode)> done) {
    if (done) done(RequestFlowError);
}

void DeviceCallRecorder::LaunchReviewFlow(std::function<void(ReviewErrorCode)> done) {
    Record({"Review", ""});
    if (done) done(LaunchFlowError);
}

void DeviceCallRecorder::RequestReview(std::function<void(const std::string& error)> done) {
    Record({"Review", ""});
    // The answer is the ReviewError text; LaunchReviewFlow answers with LaunchFlowError, and
    // setting one does not affect the other.
    if (done) done(ReviewError);
}

IDeviceServices& DeviceServices::Get() { return *Slot(); }
void DeviceServices::Set(std::unique_ptr<IDeviceServices> services) {
    // Null brings the recorder back, so the slot is not left empty.
    Slot() = services ? std::move(services) : std::make_unique<DeviceCallRecorder>();
}
DeviceCallRecorder* DeviceServices::Recorder() { return dynamic_cast<DeviceCallRecorder*>(Slot().get()); }

}  // namespace Platform
