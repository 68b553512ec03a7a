#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"

namespace Platform {
class Image;
class Material;
}  // namespace Platform

namespace Tovasi {

// Blurs or clears a UI mask by tweening its material's blur size; each mask blurs its own copy
// of the material.
class BlurMask : public Platform::Behaviour {
public:
    Platform::Ref<Platform::Image> m_mask;
    float m_blurSize = 3;
    std::string m_blurProp = "_Size";

    // No `ease` means a straight line.
    void OnBlur(bool isBlur, float time, float delay, std::optional<Platform::EaseFunction> ease = std::nullopt,
                std::function<void()> fnCompleted = {});

    template <class V>
    void Reflect(V& v) {
        v("m_mask", m_mask);
        v("m_blurSize", m_blurSize);
        v("m_blurProp", m_blurProp);
    }

private:
    void Finish(bool isBlur, const std::function<void()>& fnCompleted);
    std::shared_ptr<Platform::Material> m_materialCloned;
    bool m_hasToInit = true;
    Platform::TweenPtr m_tween;
};

}  // namespace Tovasi
