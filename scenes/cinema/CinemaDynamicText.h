#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Sprite.h"
#include "platform/routines/Routine.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "storydata/settings/CinemaSetting.h"

namespace Tovasi::Cinemas {

// A picture text over a cut-scene: the pictures of the current language shown in turn on an
// image, with an optional fade in and out.
class CinemaDynamicText : public Platform::Behaviour {
public:
    // Runs one picture text; a show still running is stopped first.
    void Show(const DynamicTextInfo& info);
    // Clears and hides the image and lets its pictures go.
    void Hidden();

    // The pictures of the first entry for the language, loaded in order (none without one).
    static std::vector<std::shared_ptr<Platform::Sprite>> GetSprite(const DynamicTextInfo& info,
                                                                    const std::string& language);

    Platform::Image* ShownImage() const { return m_image.Get(); }
    int Pointer() const { return m_pointer; }
    size_t SpriteCount() const { return m_sprite.size(); }

    template <class V>
    void Reflect(V& v) {
        v("m_image", m_image);
    }

protected:
    void Awake() override;

private:
    void StopShow();
    void StartSwitching(const DynamicTextInfo& info);
    Platform::Routine Switching(DynamicTextInfo info);
    void Exit(const DynamicTextInfo& info);
    void NextImage();

    Platform::Ref<Platform::Image> m_image;
    int m_pointer = 0;
    std::vector<std::shared_ptr<Platform::Sprite>> m_sprite;
    double m_time = 0;
    Platform::TweenPtr m_fade;
    Platform::RoutineHandle m_switching;
};

}  // namespace Tovasi::Cinemas
