#pragma once

#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/math/Vector.h"
#include "platform/render/Color.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/SpriteRenderer.h"
#include "platform/ui/Text.h"

namespace Orvane {

// Drives the alpha of every sprite renderer, UI image and UI text under its object from one
// value: the group alpha itself, or the group alpha times each member's own alpha as it was
// when the group first changed. Members are captured that once.
class AlphaGroup : public Platform::Behaviour {
public:
    float m_value = 0;
    bool m_ignoreBaseValue = false;

    bool IsInitialized() const { return m_isInitialize; }

    template <class V>
    void Reflect(V& v) {
        v("m_value", m_value);
        v("m_ignoreBaseValue", m_ignoreBaseValue);
    }

protected:
    void Update() override;

private:
    struct Member {
        Platform::Ref<Platform::SpriteRenderer> sprite;
        Platform::Ref<Platform::Graphic> graphic;
        float baseAlpha = 1;
    };
    void Capture();

    std::vector<Member> m_components;
    float m_latestValue = 0;
    bool m_isInitialize = false;
};

// Drives the whole colour of every sprite renderer and UI image under its object (texts are
// left alone) when the group colour changes; the authored colour is not pushed at start.
class ColorGroup : public Platform::Behaviour {
public:
    Platform::Color m_value{1, 1, 1, 1};

    template <class V>
    void Reflect(V& v) {
        v("m_value", m_value);
    }

protected:
    void Start() override;
    void Update() override;

private:
    Platform::Color m_latestValue{1, 1, 1, 1};
};

// Keeps the colour tags inside a rich text at the text's own alpha: each opening tag with six or
// eight hexadecimal digits ends up with eight, the last two carrying the alpha.
class RichTextAlphaAdapter : public Platform::Behaviour {
public:
    // Two lower-case hexadecimal digits of an alpha (1 -> "ff", 0.5 -> "7f").
    static std::string ConvertTo16(float alpha);
    // The text with its colour tags carrying `alpha`.
    static std::string Rewrite(const std::string& text, float alpha);

protected:
    void Awake() override;
    void Update() override;

private:
    Platform::Ref<Platform::Text> m_text;
    std::string m_value;
    Platform::Color m_colorValue;
    bool m_seen = false;
};

}  // namespace Orvane
