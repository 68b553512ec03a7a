#pragma once

#include <memory>

#include "platform/tween/Tween.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SpriteRenderer.h"

namespace Platform {

// Tweens of UI elements; each has the element as target and dies with it. Null gives null.
std::shared_ptr<Tweener<float>> DOFade(CanvasGroup* group, float end, float duration);
std::shared_ptr<Tweener<float>> DOFade(Graphic* graphic, float end, float duration);
std::shared_ptr<Tweener<Color>> DOColor(Graphic* graphic, Color end, float duration);
std::shared_ptr<Tweener<float>> DOFade(SpriteRenderer* renderer, float end, float duration);
std::shared_ptr<Tweener<Color>> DOColor(SpriteRenderer* renderer, Color end, float duration);
std::shared_ptr<Tweener<float>> DOFillAmount(Image* image, float end, float duration);
std::shared_ptr<Tweener<Vector2>> DOAnchorPos(RectTransform* rt, Vector2 end, float duration);
std::shared_ptr<Tweener<Vector2>> DOSizeDelta(RectTransform* rt, Vector2 end, float duration);

}  // namespace Platform
