/*
 * Pairs chapters with their title pictures as serialised data and declares the component that
 * plays one of them on request.
 */
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Object.h"
#include "platform/render/Sprite.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "services/util/TweenParam.h"
#include "storydata/records/StoryTypes.h"

namespace Tovasi::UI {

// The title picture of one chapter.
struct ChapterTitleInfo {
    GameFlow::Chapter Chapter = GameFlow::Chapter::Unknown;
    std::shared_ptr<Platform::Sprite> Sprite;

    template <class V>
    void Reflect(V& v) {
        v("Chapter", Chapter);
        // The picture is serialised as an asset field, with m_spritePath passed along beside the
        // loaded sprite.
        Platform::ReflectAssetField(v, "Sprite", Sprite, m_spritePath);
    }

private:
    std::string m_spritePath;
};

// Fades a chapter's title picture in, holds it and fades it out.
class ChapterTitleHandler : public Platform::Behaviour {
public:
    // Searched from the front, so a second entry for the same chapter is not reached.
    std::vector<ChapterTitleInfo> m_sprites;
    TweenPingPongParam m_tween;

    Platform::Image* Image() const { return m_image.Get(); }
    void Show(GameFlow::Chapter chapter, std::function<void()> fnCompleted);

    template <class V>
    void Reflect(V& v) {
        v("m_sprites", m_sprites);
        v("m_tween", m_tween);
    }

protected:
    void Awake() override;

private:
    // Filled by Awake, or by Show if that comes first; null when the object has no Image.
    Platform::Ref<Platform::Image> m_image;
    // The sequence of the latest Show, kept so that the next one can stop it.
    Platform::SequencePtr m_playing;
};

}  // namespace Tovasi::UI
