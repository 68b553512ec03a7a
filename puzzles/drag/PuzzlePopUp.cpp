/*
 * Fades a puzzle's pop-up panel in and out, swaps the pictures on it, and finds the pop-up entry
 * for a chapter. The active flag of the canvas group's owner object serves as the record of
 * whether the panel is up: a show request reads it first, and the fade sequence turns it on before
 * fading and off after a fade-out.
 */
#include "puzzles/drag/PuzzlePopUp.h"

#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/resources/Resources.h"
#include "platform/serial/Register.h"
#include "platform/ui/UITweens.h"

namespace Tovasi::Puzzles {

PLATFORM_REGISTER_COMPONENT(PuzzlePopUp)

void PuzzlePopUp::IninView(bool isShow) {
    Platform::CanvasGroup* group = m_popUpCanvas.Get();
    if (!group) return;
    group->Owner()->SetActive(isShow);
    group->SetAlpha(isShow ? 1.0f : 0.0f);
}

// A null return means there is nothing to wait for, and onComplete has already run. Where the
// event is raised as well, onComplete runs before it.
Platform::TweenPtr PuzzlePopUp::ShowPopUp(bool isShow, float duration, float delay, std::function<void()> onComplete) {
    Platform::CanvasGroup* group = m_popUpCanvas.Get();
    if (!group) {
        Platform::Log::Warning("PuzzlePopUp has no canvas group", this);
        if (onComplete) onComplete();
        return nullptr;
    }
    if (isShow && group->Owner()->ActiveSelf()) {
        if (onComplete) onComplete();
        m_onPopUp.Invoke();
        return nullptr;
    }
    // The callbacks run after the delay and the fade, so they look the group up again through this
    // reference instead of keeping the raw pointer.
    Platform::Ref<Platform::CanvasGroup> ref(group);
    auto sequence = Platform::Sequence::Create();
    sequence->AppendInterval(delay);
    sequence->AppendCallback([ref] {
        if (Platform::CanvasGroup* g = ref.Get()) g->Owner()->SetActive(true);
    });
    sequence->Append(Platform::DOFade(group, isShow ? 1.0f : 0.0f, duration));
    sequence->AppendCallback([this, ref, isShow, onComplete] {
        if (onComplete) onComplete();
        if (isShow)
            m_onPopUp.Invoke();
        else if (Platform::CanvasGroup* g = ref.Get())
            g->Owner()->SetActive(false);
    });
    sequence->SetLink(this);
    return sequence;
}

void PuzzlePopUp::SetReplaceable(const std::string& key, int index) {
    for (ReplaceableImage& r : m_replaceables) {
        if (r.Key != key) continue;
        Platform::Image* image = r.Renderer.Get();
        // The loop goes on after a match, so entries sharing one key all change.
        if (!image) continue;
        // With three sprites, indices 0 to 2 are valid; -1 or 3 logs a warning and leaves the old
        // picture.
        if (index < 0 || index >= static_cast<int>(r.Sprites.size())) {
            Platform::Log::Warning("PuzzlePopUp: no picture " + std::to_string(index) + " for " + key, this);
            continue;
        }
        image->SetSprite(Platform::Resources::Load<Platform::Sprite>(r.Sprites[static_cast<size_t>(index)]));
    }
}

const PopUpInfo* PopUpGroup::GetInfo(GameFlow::Chapter chapter) const {
    for (const PopUpInfo& i : Info)
        if (i.Chapter == chapter) return &i;
    // Reached only when no entry has the chapter itself, so the order of entries cannot put the
    // fallback first.
    for (const PopUpInfo& i : Info)
        if (i.Chapter == GameFlow::Chapter::Unknown) return &i;
    return nullptr;
}

}  // namespace Tovasi::Puzzles
