#pragma once

#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Delegate.h"
#include "platform/ui/Text.h"

namespace Orvane {

// How numbers group their thousands; without one the invariant grouping (",") is used.
struct CultureInfo {
    std::string NumberGroupSeparator = ",";
};

// Shows a number on the UI text beside it, counting towards a target each frame: by a constant
// step (a fraction of the target per frame) or within a given time, then raising OnComplete.
class RollingText : public Platform::Behaviour {
public:
    static constexpr const char* THOUSANDIZE_PATTERN = "N0";

    // Raised once when the counter arrives.
    Platform::Event<> OnComplete;

    int m_numDigits = 0;
    double m_multiplier = 0.02;
    float m_precision = 0.0002f;
    std::string m_prefix;
    std::string m_postfix;
    bool m_thousandize = false;
    bool m_forceInt = true;
    bool m_constantInterval = true;

    RollingText() {
        OnComplete.AddLambda([] {});
    }

    // The target, truncated towards zero; setting shows the value at once.
    double Number() const;
    void Number(double num);
    const std::string& Prefix() const { return m_prefix; }
    void SetPrefix(std::string s) { m_prefix = std::move(s); }
    const std::string& Postfix() const { return m_postfix; }
    void SetPostfix(std::string s) { m_postfix = std::move(s); }

    void Reset();
    void ResetAndPlay(double num);
    void Play(double num);
    void Play(double num, double duration);
    void SetCultureInfo(std::optional<CultureInfo> culture) { m_cultureInfo = std::move(culture); }
    // Shows `num` without changing the current or target number.
    void SetNumber(double num);
    double GetTargetNum() const { return m_targetNumber; }

    // The text a number shows as.
    std::string Format(double num) const;

    template <class V>
    void Reflect(V& v) {
        v("m_numDigits", m_numDigits);
        v("m_multiplier", m_multiplier);
        v("m_precision", m_precision);
        v("m_prefix", m_prefix);
        v("m_postfix", m_postfix);
        v("m_thousandize", m_thousandize);
        v("m_forceInt", m_forceInt);
        v("m_constantInterval", m_constantInterval);
    }

protected:
    void Start() override;
    void Update() override;

private:
    Platform::Text* UIText();
    void Begin(double target);

    double m_number = 0;
    double m_targetNumber = 0;
    double m_remainingDuration = 0;
    bool m_completed = true;  // nothing is playing
    Platform::Ref<Platform::Text> m_text;
    std::optional<CultureInfo> m_cultureInfo;
};

}  // namespace Orvane
