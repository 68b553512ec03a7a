#pragma once

#include "platform/core/Component.h"
#include "platform/device/DeviceServices.h"
#include "platform/routines/Routine.h"

namespace Tovasi::Review {

// The store's in-app review: a review ticket is requested, then the review is launched with
// it; a step that fails is shown to the player with its error code's name in a confirm-only
// dialog, which leaves the game usable once confirmed.
class ReviewController : public Platform::Behaviour {
public:
    // Starts the review flow.
    void Show() { StartRoutine(Review_Android()); }
    Platform::Routine Review_Android();
    // Whether a review ticket is held (between the request and the end of the launch).
    bool HasTicket() const { return m_playReviewInfo; }

    template <class V>
    void Reflect(V&) {}

private:
    void ShowError(const std::string& text);
    bool m_playReviewInfo = false;
};

}  // namespace Tovasi::Review
