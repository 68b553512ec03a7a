/*
 * Counts a displayed number towards a target and writes it to a text component. The play methods
 * store only a target and a pacing mode; Update then moves the current number each frame, by a
 * fixed step or by a share of the remaining time, and stops it at the target. SetNumber passes
 * values through Format, which rounds and then groups or pads them. A completed flag, cleared when
 * a play begins, limits the arrival event to once per play.
 */
#include "framework/view/RollingText.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/serial/Register.h"

namespace Orvane {

namespace {

// Fixed-point with `decimals` digits, halves away from zero.
std::string Fixed(double num, int decimals) {
    double scale = decimals > 0 ? 10.0 : 1.0;
    // Rounding before printing sends exact halves away from zero: 2.25 at one digit becomes 2.3.
    double r = std::round(num * scale) / scale;
    if (r == 0) r = 0;  // no "-0"
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*f", decimals, r);
    return buf;
}

std::string Grouped(double num, const std::string& separator) {
    double r = std::nearbyint(num);  // halves to even
    // Clamped before the cast, because converting a double that doesn't fit the integer type is
    // undefined.
    r = std::fmax(std::fmin(r, std::numeric_limits<int32_t>::max()), std::numeric_limits<int32_t>::min());
    long long n = static_cast<long long>(r);
    std::string digits = std::to_string(n < 0 ? -n : n);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in where a multiple of three digits is left: 1234567 is split before
        // its second and fifth digits.
        if (i > 0 && (digits.size() - i) % 3 == 0) out += separator;
        out += digits[i];
    }
    return n < 0 ? "-" + out : out;
}

}  // namespace

Platform::Text* RollingText::UIText() {
    if (!m_text) m_text = GetComponent<Platform::Text>();
    return m_text.Get();
}

void RollingText::Start() {
    Behaviour::Start();
    UIText();
}

double RollingText::Number() const { return std::trunc(m_targetNumber); }

void RollingText::Number(double num) {
    m_number = num;
    m_targetNumber = num;
    SetNumber(num);
}

void RollingText::Reset() {
    m_remainingDuration = 0;
    m_number = 0;
    m_targetNumber = 0;
    m_completed = true;
    SetNumber(0);
}

void RollingText::Begin(double target) {
    m_targetNumber = target;
    m_completed = false;
}

void RollingText::ResetAndPlay(double num) {
    Reset();
    Play(num);
}

void RollingText::Play(double num) {
    m_constantInterval = true;
    Begin(num);
}

void RollingText::Play(double num, double duration) {
    m_constantInterval = false;
    m_remainingDuration = duration;
    Begin(num);
}

void RollingText::Update() {
    Behaviour::Update();
    const double dt = Platform::Time::DeltaTime();
    const double precision = m_precision;
    // Raised once per play, on the frame the counter arrives: a timed counter that has arrived
    // stays quiet on later frames, and a play towards the number already shown completes at once.
    auto complete = [&](double value) {
        if (std::fabs(m_targetNumber - value) < precision && !m_completed) {
            // Set before the event goes out, so that a listener may start another play without its
            // cleared flag being overwritten.
            m_completed = true;
            OnComplete.Invoke();
        }
    };
    auto stepBy = [&](double step) {
        double before = m_number;
        m_number += step;
        if ((before < m_targetNumber && m_number > m_targetNumber) ||
            (before >= m_targetNumber && m_number < m_targetNumber))
            m_number = m_targetNumber;
    };
    if (!m_constantInterval) {
        // Dividing by the time left before this frame is taken off keeps the pace even: 0 to 100
        // in 1 second adds 25 on each 0.25-second frame. A duration of zero or less jumps to the
        // target on the next Update.
        double step = m_remainingDuration > 0 ? (m_targetNumber - m_number) / m_remainingDuration * dt : 0;
        m_remainingDuration -= dt;
        if (m_remainingDuration <= 0) {
            m_remainingDuration = 0;
            m_number = m_targetNumber;
        } else if (std::fabs(m_number - m_targetNumber) < precision) {
            complete(m_number);
            return;
        } else {
            stepBy(step);
        }
    } else {
        if (std::fabs(m_number - m_targetNumber) < precision) {
            complete(m_number);
            return;
        }
        // The step's size is a fraction of the target; its sign always points at the target, so a
        // counter that starts beyond the target comes back to it.
        double size = std::fabs(m_targetNumber * m_multiplier);
        if (m_forceInt) size = std::nearbyint(size);
        // Keeps small targets moving: 10 times 0.02 is 0.2, which m_forceInt rounds to 0, so the
        // step becomes 1.
        if (size < precision) size = 1;
        stepBy(m_targetNumber >= m_number ? size : -size);
    }
    complete(m_number);
    SetNumber(m_number);
}

std::string RollingText::Format(double num) const {
    std::string n;
    if (m_thousandize) {
        n = Grouped(num, m_cultureInfo ? m_cultureInfo->NumberGroupSeparator : ",");
    } else {
        n = Fixed(num, m_forceInt ? 0 : 1);
        // The width includes the decimal point: 7.0 padded to five places is 007.0. Grouped
        // numbers aren't padded.
        if (m_numDigits > 0 && static_cast<int>(n.size()) < m_numDigits)
            n = std::string(static_cast<size_t>(m_numDigits) - n.size(), '0') + n;
    }
    return m_prefix + n + m_postfix;
}

void RollingText::SetNumber(double num) {
    if (Platform::Text* t = UIText()) t->SetText(Format(num));
}

PLATFORM_REGISTER_COMPONENT(RollingText)

}  // namespace Orvane
