/*
 * Runs the in-app review as one routine with two waits, first for the request and then for the
 * launch. Each device call reports through a callback that fills a shared answer, and the routine
 * polls that answer until it is done. An error in the request ends the routine before the launch.
 */
#include "online/review/ReviewController.h"

#include <memory>
#include <string>

#include "platform/log/Log.h"
#include "platform/serial/Register.h"
#include "ui/root/UIManager.h"

namespace Tovasi::Review {

PLATFORM_REGISTER_COMPONENT(ReviewController)

namespace {
// Held by shared pointer, so a callback that comes after the routine has ended still has somewhere
// to write. The code is stored before done is set, since done releases the waiting routine.
struct Answer {
    bool done = false;
    Platform::ReviewErrorCode code = Platform::ReviewErrorCode::NoError;
};
}  // namespace

void ReviewController::ShowError(const std::string& text) {
    // Without a created UI manager or a dialog, the error appears in the log only.
    auto* ui = UI::UIManager::HasCreated() ? UI::UIManager::I() : nullptr;
    if (auto* dialog = ui ? ui->Dialog() : nullptr) dialog->Confirm(text, [dialog] { dialog->Hidden(true); });
}

Platform::Routine ReviewController::Review_Android() {
    Platform::Log::Info("### ReviewController: Android");
    auto request = std::make_shared<Answer>();
    Platform::DeviceServices::Get().RequestReviewFlow([request](Platform::ReviewErrorCode code) {
        request->code = code;
        request->done = true;
    });
    Platform::WaitUntil requested{[request] { return request->done; }};
    co_await requested;
    const std::string requestText =
        std::string("### RequestFlowOperation: ") + Platform::ReviewErrorName(request->code);
    Platform::Log::Info(requestText);
    if (request->code != Platform::ReviewErrorCode::NoError) {
        ShowError(requestText);
        co_return;
    }
    m_playReviewInfo = true;
    auto launch = std::make_shared<Answer>();
    Platform::DeviceServices::Get().LaunchReviewFlow([launch](Platform::ReviewErrorCode code) {
        launch->code = code;
        launch->done = true;
    });
    Platform::WaitUntil launched{[launch] { return launch->done; }};
    co_await launched;
    // Cleared before the result is looked at, so a failed launch gives up the ticket too.
    m_playReviewInfo = false;
    const std::string launchText = std::string("### LaunchFlowOperation: ") + Platform::ReviewErrorName(launch->code);
    Platform::Log::Info(launchText);
    if (launch->code != Platform::ReviewErrorCode::NoError) ShowError(launchText);
}

}  // namespace Tovasi::Review
