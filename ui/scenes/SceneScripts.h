#pragma once

// Small components placed in scenes and driven by their own life cycle or by authored events.

#include <string>

#include "platform/core/BoundOperation.h"
#include "platform/core/Component.h"
#include "platform/core/Delegate.h"
#include "platform/core/Object.h"
#include "platform/math/Vector.h"
#include "platform/ui/UIBehaviour.h"
#include "services/util/TweenParam.h"

namespace Platform {
class CanvasGroup;
class CanvasScaler;
class RectTransform;
}  // namespace Platform

// Fades a canvas group in from transparent each time it is enabled.
class UIFader : public Platform::Behaviour {
public:
    Platform::Ref<Platform::CanvasGroup> _canvasGroup;
    float _fadeInDuration = 1;
    float _delayBeforeStart = 0;

    void FadeIn();
    template <class V>
    void Reflect(V& v) {
        v("_canvasGroup", _canvasGroup);
        v("_fadeInDuration", _fadeInDuration);
        v("_delayBeforeStart", _delayBeforeStart);
    }
    static void Bind(Platform::BindTable& b) { b("FadeIn", &UIFader::FadeIn); }

protected:
    void OnEnable() override;
    void Update() override;

private:
    enum class Phase { Idle, Waiting, Fading } m_phase = Phase::Idle;
    float m_wait = 0, m_elapsed = 0, m_start = 0;
};

// Moves an object between two local positions with a quadratic ease-out each time it is enabled.
class UIObjectMover : public Platform::Behaviour {
public:
    Platform::Vector3 _startPoint, _endPoint;
    float _movementDuration = 2;
    float _delayBeforeStart = 0;

    void StartMoving();
    template <class V>
    void Reflect(V& v) {
        v("_startPoint", _startPoint);
        v("_endPoint", _endPoint);
        v("_movementDuration", _movementDuration);
        v("_delayBeforeStart", _delayBeforeStart);
    }
    static void Bind(Platform::BindTable& b) { b("StartMoving", &UIObjectMover::StartMoving); }

protected:
    void OnEnable() override;
    void Update() override;

private:
    enum class Phase { Idle, Waiting, Moving } m_phase = Phase::Idle;
    float m_wait = 0, m_elapsed = 0;
};

// Shows the portrait, landscape or tablet layout of a canvas for its current shape.
class OrientationSwitcher : public Platform::UIBehaviour {
public:
    static constexpr float TABLETRATIOCUTOFF = 1.5f;

    Platform::Ref<Platform::RectTransform> rectTransform;
    Platform::Ref<Platform::CanvasScaler> canvasScalar;
    Platform::Ref<Platform::SceneObject> landscape, portrait, landscapeTablet, portraitTablet;
    Platform::Vector2 landscapeRR{1920, 1080};
    Platform::Vector2 portraitRR{1080, 1980};

    void SetOrientation();
    void ToggleView(bool vertical, bool tablet);
    template <class V>
    void Reflect(V& v) {
        v("landscape", landscape);
        v("portrait", portrait);
        v("landscapeTablet", landscapeTablet);
        v("portraitTablet", portraitTablet);
        v("landscapeRR", landscapeRR);
        v("portraitRR", portraitRR);
    }
    static void Bind(Platform::BindTable& b) { b("SetOrientation", &OrientationSwitcher::SetOrientation); }

    void OnRectTransformDimensionsChange() override {
        UIBehaviour::OnRectTransformDimensionsChange();
        SetOrientation();
    }

protected:
    void Awake() override;
};

// The story scene in which Jack opens his notebook: the cover opens, the book comes to the
// centre, a hand reaches in and the book sinks back down.
class JackSceneNotebookTweener : public Platform::Behaviour {
public:
    Platform::Ref<Platform::Transform> m_book;
    Platform::Ref<Platform::RectTransform> m_bookClosePos;
    Platform::Ref<Platform::Transform> m_bookCenterPos;
    Platform::Vector3 m_bookBottomPoint;
    Platform::Ref<Platform::Transform> m_coverTop, m_coverOpenPos, m_coverClosePos;
    Platform::Ref<Platform::Transform> m_hand, m_handHiddenPos, m_handShowPos;
    Platform::Vector3 m_handBottomPoint;
    Tovasi::TweenParam m_coverOpenTween, m_iconToOpenTween, m_handMoveTween, m_centerToBottomTween;
    std::string m_startOS, m_notebookOpenOS;
    Platform::Event<> UnlockNPCEvent;

    void Play();
    static void ShowOS(const std::string& key);
    template <class V>
    void Reflect(V& v) {
        v("m_book", m_book);
        v("m_bookClosePos", m_bookClosePos);
        v("m_bookCenterPos", m_bookCenterPos);
        v("m_coverTop", m_coverTop);
        v("m_coverOpenPos", m_coverOpenPos);
        v("m_coverClosePos", m_coverClosePos);
        v("m_hand", m_hand);
        v("m_handHiddenPos", m_handHiddenPos);
        v("m_handShowPos", m_handShowPos);
        v("m_coverOpenTween", m_coverOpenTween);
        v("m_iconToOpenTween", m_iconToOpenTween);
        v("m_handMoveTween", m_handMoveTween);
        v("m_centerToBottomTween", m_centerToBottomTween);
        v("m_startOS", m_startOS);
        v("m_notebookOpenOS", m_notebookOpenOS);
        v("UnlockNPCEvent", UnlockNPCEvent);
    }
    static void Bind(Platform::BindTable& b) { b("Play", &JackSceneNotebookTweener::Play); }

protected:
    void Awake() override;
};
