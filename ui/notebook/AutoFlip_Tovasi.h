#pragma once

#include <functional>

#include "platform/animation/AnimationCurve.h"
#include "platform/core/BoundOperation.h"
#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/tween/EaseCurve.h"
#include "platform/ui/Book.h"

namespace Tovasi::UI {

// Turns the page-curl book beside it to a given paper, one paper at a time, each paper starting
// one flip time after the one before; the times of a long turn follow a curve.
class AutoFlip_Tovasi : public Platform::Behaviour {
public:
    Platform::Book::FlipMode Mode = Platform::Book::FlipMode::RightToLeft;
    bool flippingStarted = false;
    bool isPageFlipping = false;
    float elapsedTime = 0;
    float nextPageCountDown = 0;
    bool isBookInteractable = true;
    int targetPaper = 0;
    Platform::Ref<Platform::Book> ControledBook;
    Platform::EaseCurve m_curve;
    float PageFilpTime = 1;
    int m_filpCurrentPapers = 0;
    int m_filpTotalPapers = 0;
    std::function<void()> FinalPageEvent;
    std::function<void()> CompleteEvent;

    // Starts turning to `target`. A target that is the current paper flips nothing and calls
    // both callbacks at once.
    void StartFlipping(int target, std::function<void()> fnFinalPageEvent = {},
                       std::function<void()> fnCompleteEvent = {});
    void FlipRightPage();
    void FlipLeftPage();
    int Papers() const { return ControledBook ? ControledBook->PaperCount() : 0; }

    template <class V>
    void Reflect(V& v) {
        v("Mode", Mode);
        v("ControledBook", ControledBook);
        v("m_curve", m_curve);
        v("PageFilpTime", PageFilpTime);
    }
    static void Bind(Platform::BindTable& b) {
        b("FlipRightPage", &AutoFlip_Tovasi::FlipRightPage);
        b("FlipLeftPage", &AutoFlip_Tovasi::FlipLeftPage);
    }

protected:
    void Awake() override;
    void Update() override;

private:
    void FlipOne(float time);
};

}  // namespace Tovasi::UI
