#pragma once

#include <memory>
#include <string>

#include "platform/render/Material.h"
#include "platform/tween/Tween.h"

namespace Platform {

// Tweens of a material's named properties; each has the material as target and dies with it.
// Null gives null.
std::shared_ptr<Tweener<float>> DOFloat(Material* material, float end, const std::string& property, float duration);
std::shared_ptr<Tweener<Color>> DOColor(Material* material, Color end, const std::string& property, float duration);
// The main colour ("_Color") and its alpha.
std::shared_ptr<Tweener<Color>> DOColor(Material* material, Color end, float duration);
std::shared_ptr<Tweener<float>> DOFade(Material* material, float end, float duration);

}  // namespace Platform
