/*
 * Drives four independent scene components. The fader and the mover are small state machines that
 * enabling restarts and Update advances through a delay and then the motion. The orientation
 * switcher picks a layout from the canvas size at Awake and on every dimension change. The
 * notebook scene records and arranges its objects in Awake, then Play builds one tween sequence
 * that raises domain events for the letterbox and text along the way.
 */
#include "ui/scenes/SceneScripts.h"

#include <algorithm>
#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/core/Transform.h"
#include "platform/log/Log.h"
#include "platform/serial/Register.h"
#include "platform/tween/Tween.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "storydata/events/DomainEvents.h"
#include "storydata/records/ActionEvent.h"

PLATFORM_REGISTER_COMPONENT(UIFader)
PLATFORM_REGISTER_COMPONENT(UIObjectMover)
PLATFORM_REGISTER_COMPONENT(OrientationSwitcher)
PLATFORM_REGISTER_COMPONENT(JackSceneNotebookTweener)

using Platform::Vector3;

// ---- fader ----

void UIFader::OnEnable() {
    Behaviour::OnEnable();
    FadeIn();
}

void UIFader::FadeIn() {
    // Clears the alpha at once, so the group is already transparent during the delay.
    if (Platform::CanvasGroup* group = _canvasGroup.Get()) group->SetAlpha(0);
    m_elapsed = 0;
    m_wait = _delayBeforeStart;
    m_phase = Phase::Waiting;
}

void UIFader::Update() {
    Platform::CanvasGroup* group = _canvasGroup.Get();
    // Without a group the phase is kept, so a pending fade resumes if one is assigned later.
    if (m_phase == Phase::Idle || !group) return;
    if (m_phase == Phase::Waiting) {
        if (m_wait > 0) {
            m_wait -= Platform::Time::DeltaTime();
            if (m_wait > 0) return;
        }
        m_phase = Phase::Fading;
        // Takes the alpha as it stands when the delay ends, so a change made while waiting becomes
        // the starting value. This frame only captures it; fading begins on the next Update.
        m_start = group->Alpha();
        return;
    }
    m_elapsed += Platform::Time::DeltaTime();
    // A duration of zero or less gives t = 1, which completes the fade in a single step and avoids
    // the division.
    const float t = _fadeInDuration > 0 ? std::clamp(m_elapsed / _fadeInDuration, 0.0f, 1.0f) : 1.0f;
    // Covers the remaining distance to 1: from a start of 0.2, t = 0.5 gives 0.2 + 0.5 * 0.8 =
    // 0.6.
    group->SetAlpha(m_start + t * (1 - m_start));
    if (m_elapsed >= _fadeInDuration) m_phase = Phase::Idle;
}

// ---- mover ----

void UIObjectMover::OnEnable() {
    Behaviour::OnEnable();
    StartMoving();
}

// Only resets the state; the object stays where it is during the delay and jumps to _startPoint on
// the first moving frame.
void UIObjectMover::StartMoving() {
    m_elapsed = 0;
    m_wait = _delayBeforeStart;
    m_phase = Phase::Waiting;
}

void UIObjectMover::Update() {
    if (m_phase == Phase::Idle) return;
    if (m_phase == Phase::Waiting) {
        if (m_wait > 0) {
            m_wait -= Platform::Time::DeltaTime();
            if (m_wait > 0) return;
        }
        m_phase = Phase::Moving;
    }
    // Writes the exact end point, since the last eased step normally falls short of it. A duration
    // of zero lands here on the first moving frame.
    if (m_elapsed >= _movementDuration) {
        GetTransform()->SetLocalPosition(_endPoint);
        m_phase = Phase::Idle;
        return;
    }
    const float u = _movementDuration > 0 ? m_elapsed / _movementDuration : 1.0f;
    // Quadratic ease-out, fast at first and slowing towards the end: u = 0.5 gives 0.5 * 1.5 =
    // 0.75 of the way.
    const float e = std::clamp(u * (2 - u), 0.0f, 1.0f);
    GetTransform()->SetLocalPosition(_startPoint + (_endPoint - _startPoint) * e);
    // Time is added after the position is set, so the first moving frame shows the start point
    // exactly.
    m_elapsed += Platform::Time::DeltaTime();
}

// ---- orientation ----

void OrientationSwitcher::Awake() {
    UIBehaviour::Awake();
    rectTransform = GetComponent<Platform::RectTransform>();
    canvasScalar = GetComponent<Platform::CanvasScaler>();
    // A reference that is already set wins; only an empty slot is looked up by child name.
    auto fill = [this](Platform::Ref<Platform::SceneObject>& slot, const char* name) {
        if (slot) return;
        if (Platform::Transform* child = GetTransform()->Find(name)) slot = child->Owner();
    };
    fill(landscape, "Landscape");
    fill(portrait, "Portrait");
    fill(landscapeTablet, "LandscapeTablet");
    fill(portraitTablet, "PortraitTablet");
    // Only the two phone layouts are required. Missing tablet layouts are accepted here because
    // ToggleView falls back to the phone ones.
    if (!landscape || !portrait) {
        Platform::Log::Error("Landscape or Portrait view missing in OrientationSwitcher", this);
        Owner()->SetActive(false);
        return;
    }
    SetOrientation();
}

void OrientationSwitcher::SetOrientation() {
    // Dimension changes also lead here, so the references are checked again rather than relying on
    // Awake having finished.
    if (!landscape || !portrait) return;
    Platform::RectTransform* rect = rectTransform.Get();
    if (!rect) return;
    const Platform::Vector2 size = rect->Size();
    // Strictly taller than wide counts as portrait; a square canvas is treated as landscape.
    const bool vertical = size.y > size.x;
    landscape->SetActive(!vertical);
    portrait->SetActive(vertical);
    if (Platform::CanvasScaler* scaler = canvasScalar.Get()) {
        scaler->referenceResolution = vertical ? portraitRR : landscapeRR;
        scaler->matchWidthOrHeight = vertical ? 0.8f : 0.2f;
    }
    const float longer = std::max(size.x, size.y), shorter = std::min(size.x, size.y);
    // The ratio ignores orientation: 2048 by 1536 gives about 1.33 and is a tablet, 1920 by 1080
    // gives about 1.78 and is not. A zero shorter side skips the division and counts as a phone.
    const bool tablet = shorter > 0 && longer / shorter < TABLETRATIOCUTOFF;
    // Has the final say on which layout is active, and hides the phone layout chosen above when
    // the tablet pair is used.
    ToggleView(vertical, tablet);
}

void OrientationSwitcher::ToggleView(bool vertical, bool tablet) {
    // A tablet shape needs both tablet layouts; with one missing the phone layouts stand.
    if (tablet && landscapeTablet && portraitTablet) {
        landscapeTablet->SetActive(!vertical);
        portraitTablet->SetActive(vertical);
        if (landscape) landscape->SetActive(false);
        if (portrait) portrait->SetActive(false);
        return;
    }
    if (landscapeTablet) landscapeTablet->SetActive(false);
    if (portraitTablet) portraitTablet->SetActive(false);
    if (landscape) landscape->SetActive(!vertical);
    if (portrait) portrait->SetActive(vertical);
}

// ---- Jack's notebook scene ----

namespace {
void Letterbox(bool show) {
    using Tovasi::GameFlow::ActionType;
    Tovasi::DomainEvents::Raise(
        Tovasi::GameFlow::ActionEvent(show ? ActionType::ShowLetterBox : ActionType::HideLetterBox));
}
// The vector is the destination handed to DOMove, not an offset; delay, duration and ease come
// from the tween parameter.
Platform::TweenPtr MoveBy(Platform::Transform* t, Vector3 to, const Tovasi::TweenParam& p) {
    return Platform::DOMove(t, to, p.Time)->SetEase(p.Curve.AsEase())->SetDelay(p.Delay);
}
}  // namespace

// An empty key means there is no line to show, so no event is raised.
void JackSceneNotebookTweener::ShowOS(const std::string& key) {
    if (!key.empty())
        Tovasi::DomainEvents::Raise(Tovasi::GameFlow::ActionEvent(Tovasi::GameFlow::ActionType::OS_Lower, key));
}

void JackSceneNotebookTweener::Awake() {
    Behaviour::Awake();
    // The authored positions must be saved before the moves below overwrite them; Play returns the
    // book and the hand to these points at the end.
    if (m_book) m_bookBottomPoint = m_book->Position();
    if (m_hand) m_handBottomPoint = m_hand->Position();
    if (m_book && m_bookClosePos) {
        const auto corners = m_bookClosePos->GetWorldCorners();
        // The midpoint of two opposite corners is the centre of the rectangle, wherever its pivot
        // lies: (0, 0) and (4, 2) give (2, 1).
        m_book->SetPosition((corners[0] + corners[2]) * 0.5f);
    }
    if (m_coverTop && m_coverClosePos) m_coverTop->SetPosition(m_coverClosePos->Position());
    if (m_hand && m_handHiddenPos) m_hand->SetPosition(m_handHiddenPos->Position());
    Letterbox(true);
}

void JackSceneNotebookTweener::Play() {
    // Everything dereferenced while building the sequence is checked up front, so the scene plays
    // whole or not at all. The closed-position markers are left out because only Awake uses them.
    if (!m_book || !m_coverTop || !m_hand || !m_bookCenterPos || !m_coverOpenPos || !m_handShowPos ||
        !m_handHiddenPos) {
        Platform::Log::Error("JackSceneNotebookTweener: a marker is missing; nothing plays", this);
        return;
    }
    // The callbacks run later, so they hold this reference and test it instead of using a bare
    // this.
    Platform::Ref<JackSceneNotebookTweener> self(this);
    auto seq = Platform::Sequence::Create();
    seq->AppendCallback([self] {
        if (self) ShowOS(self->m_startOS);
        Letterbox(true);
    });
    // Marker positions are read now, while the sequence is built, so moving a marker during
    // playback does not change the path. The cover is switched off once it has opened.
    seq->Append(MoveBy(m_coverTop.Get(), m_coverOpenPos->Position(), m_coverOpenTween)->OnComplete([self] {
        if (self && self->m_coverTop) self->m_coverTop->Owner()->SetActive(false);
    }));
    seq->Append(MoveBy(m_book.Get(), m_bookCenterPos->Position(), m_iconToOpenTween));
    seq->AppendCallback([self] {
        if (self) ShowOS(self->m_notebookOpenOS);
    });
    seq->Append(MoveBy(m_hand.Get(), m_handShowPos->Position(), m_handMoveTween));
    // Listeners are notified after the hand has arrived and before it starts to withdraw.
    seq->AppendCallback([self] {
        if (self) self->UnlockNPCEvent.Invoke();
    });
    // Once hidden, the hand is put back at the position saved in Awake.
    seq->Append(MoveBy(m_hand.Get(), m_handHiddenPos->Position(), m_handMoveTween)->OnComplete([self] {
        if (self && self->m_hand) self->m_hand->SetPosition(self->m_handBottomPoint);
    }));
    // Join runs this alongside the hand's withdrawal, so the book sinks while the hand leaves; the
    // letterbox is hidden after both.
    seq->Join(MoveBy(m_book.Get(), m_bookBottomPoint, m_centerToBottomTween));
    seq->AppendCallback([] { Letterbox(false); });
    seq->SetLink(this);
}
