/*
 * Runs the rating popup from its timer or menu entry to its removal, and opens the publisher's
 * pages. The manager creates the popup; the view then reports what the player does through
 * TrackingAPI and destroys itself. Leaving a rating takes two asynchronous steps, request and
 * launch, and the popup ends when the application regains focus. Callbacks hold a Ref to the view
 * and look it up again each time, because the popup may be gone when they run. The settings-menu
 * entries reuse the same manager and page addresses.
 */
#include "online/publisher/RateMe.h"

#include "online/publisher/TrackingAPI.h"
#include "platform/core/Reset.h"
#include "platform/core/Scene.h"
#include "platform/device/Application.h"
#include "platform/device/DeviceServices.h"
#include "platform/device/SystemInfo.h"
#include "platform/log/Log.h"
#include "platform/serial/Register.h"

namespace Strovi::RateMeExperience {

using QZArcadeDemo::Analytics::Actions;
using QZArcadeDemo::Analytics::Json;
using QZArcadeDemo::Analytics::TrackingAPI;

namespace {

// The slot is allocated once and not freed here, so the address captured by the reset callback
// stays valid. The reset empties the slot but keeps it in place.
RateMeManager*& TheManager() {
    static RateMeManager** manager = [] {
        auto** slot = new RateMeManager*(nullptr);
        Platform::RegisterReset([slot] { *slot = nullptr; });
        return slot;
    }();
    return *manager;
}

// The popup has to work without a TrackingAPI in the scene, so a missing instance only leaves a
// log line.
void Track(Actions action, const Json& properties) {
    if (auto* api = TrackingAPI::Instance()) {
        api->Track(action, properties);
    } else {
        Platform::Log::Info("[RateMe] no analytics wrapper: " + TrackingAPI::ActionText(action));
    }
}

// An address left empty in the settings ends in a warning that names the page, not in a call to
// the platform.
void Open(const std::string& url, const char* what) {
    if (url.empty()) {
        Platform::Log::Warning(std::string("[RateMe] no address for ") + what);
        return;
    }
    Platform::Application::OpenURL(url);
}

}  // namespace

// The result is never null: the fallback object has empty addresses, which Open turns into a
// warning.
PublisherPages* PublisherPages::Get() {
    // The loaded asset stays cached for the run; without one the pages are unknown.
    if (auto pages = Platform::Resources::Load<PublisherPages>("Settings/PublisherPages")) return pages.get();
    static PublisherPages none;
    return &none;
}

// ---- manager ----

RateMeManager* RateMeManager::Instance() { return TheManager(); }

void RateMeManager::Awake() {
    Behaviour::Awake();
    // The latest manager to wake takes the slot, replacing an earlier one.
    TheManager() = this;
    Platform::SceneManager::DontDestroyOnLoad(Owner());
}

void RateMeManager::Start() {
    Behaviour::Start();
    // Without settings the delay is 0 and no timer starts. The cast drops fractions of a second:
    // 1.5 minutes gives 90 seconds, 0.01 minutes gives 0.6 and so 0 seconds.
    const float minutes = _rateMeSettings ? _rateMeSettings->ShowRateMeAfterMinutes : 0;
    if (minutes > 0) StartRoutine(ShowAfter(static_cast<int>(minutes * 60)));
}

void RateMeManager::OnDestroy() {
    // Clears the slot only if it still points here; an older manager must not remove a newer one.
    if (TheManager() == this) TheManager() = nullptr;
    Behaviour::OnDestroy();
}

Platform::Routine RateMeManager::ShowAfter(int seconds) {
    co_await Platform::WaitForSeconds{static_cast<float>(seconds)};
    ShowPopup();
}

// Returns the new popup, or null when no template is set. Each call creates another instance.
Platform::SceneObject* RateMeManager::ShowPopup() {
    if (!_rateMeViewPrefab) {
        Platform::Log::Error("[RateMe] no popup template", this);
        return nullptr;
    }
    return _rateMeViewPrefab->Instantiate();
}

// ---- popup ----

void RateMeView::Awake() {
    Behaviour::Awake();
    Platform::Ref<RateMeView> self(this);
    auto bind = [&self](Platform::Ref<Platform::Button>& button, void (RateMeView::*fn)()) {
        // A button left unset in the template is skipped, and the others still work.
        if (auto* b = button.Get())
            b->onClick.AddLambda([self, fn] {
                if (auto* view = self.Get()) (view->*fn)();
            });
    };
    bind(_leaveRatingButton, &RateMeView::LeaveRating);
    bind(_contactUsButton, &RateMeView::ContactUs);
    bind(_closeButton, &RateMeView::OnClosePopupClick);
    // Only regaining focus matters; the loss of focus when the native review or the browser opens
    // is ignored.
    m_focusHandle = Platform::ApplicationFocus::Add([self](bool hasFocus) {
        if (auto* view = self.Get(); view && hasFocus) view->OnRatingSubmitted();
    });
    // Replaces the source set in the template, and must happen before the viewed event below,
    // which carries it.
    if (auto* api = TrackingAPI::Instance()) _eventSource = api->GetEventSource();
    Track(Actions::InGameReviewViewed, Json{{"eventSource", _eventSource}, {"screenName", _CUSTOM_SCREEN_NAME}});
}

void RateMeView::OnDestroy() {
    // A handle of 0 means that nothing was registered.
    if (m_focusHandle) Platform::ApplicationFocus::Remove(m_focusHandle);
    m_focusHandle = 0;
    for (auto* button : {_leaveRatingButton.Get(), _contactUsButton.Get(), _closeButton.Get()})
        if (button) button->onClick.Clear();
    Behaviour::OnDestroy();
}

void RateMeView::Clicked(const char* buttonText) {
    Track(Actions::InGameReviewClicked,
          Json{{"eventSource", _eventSource}, {"buttonText", buttonText}, {"screenName", _CUSTOM_SCREEN_NAME}});
}

void RateMeView::LeaveRating() {
    Clicked("Leave Rating");
    Platform::Ref<RateMeView> self(this);
    // The review has to be requested before it can be launched. An error at either step is logged
    // and closes the popup without a "Close" click event, since the player did not press that
    // button.
    Platform::DeviceServices::Get().RequestReviewFlow([self](Platform::ReviewErrorCode code) {
        RateMeView* view = self.Get();
        if (!view) return;
        if (code != Platform::ReviewErrorCode::NoError) {
            Platform::Log::Error(Platform::ReviewErrorName(code), view);
            view->Close(false);
            return;
        }
        Platform::DeviceServices::Get().LaunchReviewFlow([self](Platform::ReviewErrorCode launched) {
            RateMeView* v = self.Get();
            if (!v) return;
            if (launched != Platform::ReviewErrorCode::NoError) {
                Platform::Log::Error(Platform::ReviewErrorName(launched), v);
                v->Close(false);
                return;
            }
            // OnRatingSubmitted reports a submission only once this flag is set, so a review that
            // failed to launch is not counted.
            v->_hasViewedNativeRateMeModal = true;
            Track(Actions::InGameReviewViewed, Json{{"eventSource", v->_eventSource},
                                                    {"buttonText", "Leave Rating"},
                                                    {"screenName", _NATIVE_SCREEN_NAME}});
        });
    });
}

// Called on focus, not by the store: the submitted event means that the native review was shown
// and the player came back, not that a rating was given. Without a shown review the popup closes
// with no event. The _isClosing check keeps a second focus change from reporting again.
void RateMeView::OnRatingSubmitted() {
    if (_isClosing) return;
    _isClosing = true;
    if (_hasViewedNativeRateMeModal && !_hasSubmittedRating) {
        _hasSubmittedRating = true;
        Track(Actions::InGameReviewSubmitted, Json{{"eventSource", _eventSource}, {"screenName", _CUSTOM_SCREEN_NAME}});
    }
    Close(false);
}

void RateMeView::ContactUs() {
    Clicked("Contact Us");
    Open(PublisherPages::Get()->HelpUrl, "the help page");
    // Passes false because the "Contact Us" click has already been reported.
    Close(false);
}

void RateMeView::OnClosePopupClick() { Close(true); }

void RateMeView::Close(bool withEvent) {
    // Set first, so a focus change arriving before the object is gone finds the popup closing and
    // does nothing.
    _isClosing = true;
    if (withEvent) Clicked("Close");
    // The popup may sit below a larger root object; with no root set, its own object is destroyed.
    Platform::SceneObject* root = _root.Get() ? _root.Get() : Owner();
    Platform::Object::Destroy(root);
}

}  // namespace Strovi::RateMeExperience

namespace Strovi {

// Empty until Awake has run, so scripts that read them earlier get empty texts.
std::string DemoHelpers::ProductID, DemoHelpers::ProductName, DemoHelpers::ProductVersion;

void DemoHelpers::Awake() {
    Behaviour::Awake();
    ProductID = Platform::Application::Identifier();
    ProductName = "Tovasi";
    ProductVersion = Platform::Application::Version();
}

void COGService::OpenTerms() {
    Platform::Log::Info("Terms & Conditions");
    RateMeExperience::Open(RateMeExperience::PublisherPages::Get()->TermsUrl, "the terms");
}

void COGService::OpenPrivacyPolicy() {
    Platform::Log::Info("Privacy Policy");
    RateMeExperience::Open(RateMeExperience::PublisherPages::Get()->PrivacyUrl, "the privacy policy");
}

void COGService::RateMe() {
    // Does nothing when the scene has no manager.
    if (auto* manager = RateMeExperience::RateMeManager::Instance()) manager->ShowPopup();
}

void CogMenu::ToggleMenu() {
    if (auto* panel = options.Get()) panel->SetActive(!panel->ActiveSelf());
}

}  // namespace Strovi

PLATFORM_REGISTER_ASSET(Strovi::RateMeExperience::PublisherPages)
PLATFORM_REGISTER_ASSET(Strovi::RateMeExperience::RateMeSettings)
PLATFORM_REGISTER_COMPONENT(Strovi::RateMeExperience::RateMeManager)
PLATFORM_REGISTER_COMPONENT(Strovi::RateMeExperience::RateMeView)
PLATFORM_REGISTER_COMPONENT(Strovi::CogMenu)
PLATFORM_REGISTER_COMPONENT(Strovi::DemoHelpers)
