#pragma once

#include <memory>
#include <string>

#include "platform/core/BoundOperation.h"
#include "platform/core/Component.h"
#include "platform/core/SceneObject.h"
#include "platform/resources/Resources.h"
#include "platform/routines/Routine.h"
#include "platform/ui/Selectable.h"

namespace Strovi::RateMeExperience {

// The publisher's pages ("Settings/PublisherPages"): addresses are settings.
class PublisherPages : public Platform::Asset {
public:
    std::string TermsUrl;
    std::string PrivacyUrl;
    std::string HelpUrl;
    static PublisherPages* Get();
    template <class V>
    void Reflect(V& v) {
        v("TermsUrl", TermsUrl);
        v("PrivacyUrl", PrivacyUrl);
        v("HelpUrl", HelpUrl);
    }
};

// "Settings/RateMeSettings".
class RateMeSettings : public Platform::Asset {
public:
    std::string IOSAppID;
    std::string GooglePlayBundleID;
    float ShowRateMeAfterMinutes = 0;  // 0 or less: never by itself
    template <class V>
    void Reflect(V& v) {
        v("IOSAppID", IOSAppID);
        v("GooglePlayBundleID", GooglePlayBundleID);
        v("ShowRateMeAfterMinutes", ShowRateMeAfterMinutes);
    }
};

// Shows the rating popup when asked, and once by itself after the set minutes.
class RateMeManager : public Platform::Behaviour {
public:
    std::shared_ptr<RateMeSettings> _rateMeSettings;
    std::shared_ptr<Platform::Prefab> _rateMeViewPrefab;

    static RateMeManager* Instance();
    Platform::SceneObject* ShowPopup();
    template <class V>
    void Reflect(V& v) {
        v("_rateMeSettings", _rateMeSettings);
        v("_rateMeViewPrefab", _rateMeViewPrefab);
    }

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    Platform::Routine ShowAfter(int seconds);
};

// The rating popup: leave a rating (the store's review), contact us (the help page) or close;
// each choice is reported.
class RateMeView : public Platform::Behaviour {
public:
    static constexpr const char* _CUSTOM_SCREEN_NAME = "Custom Load Screen";
    static constexpr const char* _NATIVE_SCREEN_NAME = "Native Load Screen";

    Platform::Ref<Platform::Button> _leaveRatingButton, _contactUsButton, _closeButton;
    Platform::Ref<Platform::SceneObject> _root;
    std::string _eventSource = "qz_lx_demo";

    void LeaveRating();
    void ContactUs();
    void OnClosePopupClick();
    // The application came back (focus regained or resumed) while the popup is up.
    void OnRatingSubmitted();

    bool HasViewedNativeRateMeModal() const { return _hasViewedNativeRateMeModal; }
    bool HasSubmittedRating() const { return _hasSubmittedRating; }
    bool IsClosing() const { return _isClosing; }

    template <class V>
    void Reflect(V& v) {
        v("_leaveRatingButton", _leaveRatingButton);
        v("_contactUsButton", _contactUsButton);
        v("_closeButton", _closeButton);
        v("_root", _root);
        v("_eventSource", _eventSource);
    }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Close(bool withEvent);
    void Clicked(const char* buttonText);
    bool _hasViewedNativeRateMeModal = false;
    bool _hasSubmittedRating = false;
    bool _isClosing = false;
    int m_focusHandle = 0;
};

}  // namespace Strovi::RateMeExperience

namespace Strovi {

// The publisher's settings-menu entries the game keeps.
struct COGService {
    static void OpenTerms();
    static void OpenPrivacyPolicy();
    static void RateMe();
};

// The same entries on the publisher's sample menu.
class CogMenu : public Platform::Behaviour {
public:
    Platform::Ref<Platform::SceneObject> options;
    void ToggleMenu();
    void OpenTerms() { COGService::OpenTerms(); }
    void OpenPrivacyPolicy() { COGService::OpenPrivacyPolicy(); }
    void RateMe() { COGService::RateMe(); }
    template <class V>
    void Reflect(V& v) {
        v("options", options);
    }
    static void Bind(Platform::BindTable& b) {
        b("ToggleMenu", &CogMenu::ToggleMenu);
        b("OpenTerms", &CogMenu::OpenTerms);
        b("OpenPrivacyPolicy", &CogMenu::OpenPrivacyPolicy);
        b("RateMe", &CogMenu::RateMe);
    }
};

// Keeps the application's identifier, product name and version where the publisher's
// scripts read them.
class DemoHelpers : public Platform::Behaviour {
public:
    static std::string ProductID, ProductName, ProductVersion;
    template <class V>
    void Reflect(V&) {}

protected:
    void Awake() override;
};

}  // namespace Strovi
