#include "online/review/ReviewController.h"

#include <memory>
#include <string>

#include "platform/device/DeviceServices.h"
#include "platform/log/Log.h"
#include "platform/serial/Register.h"
#include "ui/root/UIManager.h"

namespace Tovasi::Review {

PLATFORM_REGISTER_COMPONENT(ReviewController)

Platform::Routine ReviewController::Review_Android() {
    struct Answer {
        bool done = false;
        std::string error;
    };
    auto answer = std::make_shared<Answer>();
    Platform::DeviceServices::Get().RequestReview([answer](const std::string& error) {
        answer->error = error;
        answer->done = true;
    });
    Platform::WaitUntil answered{[answer] { return answer->done; }};
    co_await answered;
    if (answer->error.empty()) co_return;
    Platform::Log::Warning("Review flow failed: " + answer->error);
    auto* ui = UI::UIManager::I();
    if (auto* dialog = ui ? ui->Dialog() : nullptr) dialog->Confirm(answer->error, [dialog] { dialog->Hidden(true); });
}

}  // namespace Tovasi::Review
