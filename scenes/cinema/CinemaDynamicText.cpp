/*
 * Shows a row of pictures on one image for a set time in three phases: fade in, switching, fade
 * out. Show stops what is running and starts the first phase, the end of the fade starts the
 * Switching routine, and that leads to Exit, which fades and then calls Hidden. m_fade and
 * m_switching hold the running phase so that StopShow can end it. The fade callbacks hold a Ref
 * and check that the component still lives.
 */
#include "scenes/cinema/CinemaDynamicText.h"

#include "platform/core/SceneObject.h"
#include "platform/core/Time.h"
#include "platform/resources/Resources.h"
#include "platform/serial/Register.h"
#include "platform/ui/UITweens.h"
#include "services/localisation/LanguageManager.h"
#include "services/util/UIHepler.h"

namespace Tovasi::Cinemas {

void CinemaDynamicText::Awake() {
    Behaviour::Awake();
    if (!m_image) m_image = GetComponent<Platform::Image>();
    if (auto* image = m_image.Get()) {
        UIHepler::SetImageAlpha(image, 0, false);
        image->Owner()->SetActive(false);
    }
}

// A path that gives no sprite is skipped, so the result can be shorter than the entry's Paths.
std::vector<std::shared_ptr<Platform::Sprite>> CinemaDynamicText::GetSprite(const DynamicTextInfo& info,
                                                                            const std::string& language) {
    std::vector<std::shared_ptr<Platform::Sprite>> sprites;
    if (const CinemaLanguageSprite* entry = info.FindLanguage(language))
        for (const std::string& path : entry->Paths)
            if (auto sprite = UIHepler::GetSprite(path)) sprites.push_back(std::move(sprite));
    return sprites;
}

void CinemaDynamicText::StopShow() {
    if (m_fade) {
        m_fade->Kill();
        m_fade.reset();
    }
    if (m_switching) StopRoutine(m_switching);
    m_switching = {};
}

void CinemaDynamicText::Show(const DynamicTextInfo& info) {
    Platform::Image* image = m_image.Get();
    if (!image || info.Languages.empty()) return;
    // One show at a time: the one running would otherwise hide this one when it ends.
    StopShow();
    m_sprite = GetSprite(info, Languages::LanguageManager::I()->Language());
    m_pointer = 0;
    if (m_sprite.empty()) {
        Hidden();
        return;
    }
    UIHepler::SetImageAlpha(image, 0, false);
    image->Owner()->SetActive(true);
    NextImage();
    if (info.TimeEnter > 0) {
        m_fade = Platform::DOFade(static_cast<Platform::Graphic*>(image), 1, info.TimeEnter);
        Platform::Ref<CinemaDynamicText> self(this);
        // info is copied, since the caller's object may be gone when the fade ends.
        m_fade->OnComplete([self, info] {
            if (CinemaDynamicText* t = self.Get()) {
                t->m_fade.reset();
                t->StartSwitching(info);
            }
        });
    } else {
        UIHepler::SetImageAlpha(image, 1, false);
        StartSwitching(info);
    }
}

void CinemaDynamicText::StartSwitching(const DynamicTextInfo& info) {
    m_time = Platform::Time::RealtimeSinceStartup();
    if (IsActiveAndEnabled()) m_switching = StartRoutine(Switching(info));
}

Platform::Routine CinemaDynamicText::Switching(DynamicTextInfo info) {
    while (true) {
        // Read before the wait, so the limit leaves room for one more TimeSwitch and the fade out.
        // With TimeTotal 9, TimeSwitch 2 and TimeExit 1 the limit is 6: pictures change at about
        // 2, 4 and 6 seconds, the wait begun at 6 leaves the loop at 8, and the fade ends at 9.
        double elapsed = Platform::Time::RealtimeSinceStartup() - m_time;
        co_await Platform::WaitForSeconds{info.TimeSwitch};
        if (elapsed >= info.TimeTotal - info.TimeSwitch - info.TimeExit) break;
        NextImage();
    }
    m_switching = {};
    Exit(info);
}

void CinemaDynamicText::Exit(const DynamicTextInfo& info) {
    Platform::Image* image = m_image.Get();
    if (info.TimeExit > 0 && image) {
        m_fade = Platform::DOFade(static_cast<Platform::Graphic*>(image), 0, info.TimeExit);
        Platform::Ref<CinemaDynamicText> self(this);
        m_fade->OnComplete([self] {
            if (CinemaDynamicText* t = self.Get()) {
                t->m_fade.reset();
                t->Hidden();
            }
        });
    } else {
        Hidden();
    }
}

void CinemaDynamicText::NextImage() {
    Platform::Image* image = m_image.Get();
    if (!image || m_sprite.empty()) return;
    if (m_pointer >= static_cast<int>(m_sprite.size())) m_pointer = 0;
    image->SetSprite(m_sprite[m_pointer]);
    image->SetNativeSize();
    // m_pointer names the next picture, not the shown one; with three pictures it goes 1, 2, 0.
    m_pointer = (m_pointer + 1) % static_cast<int>(m_sprite.size());
}

void CinemaDynamicText::Hidden() {
    if (Platform::Image* image = m_image.Get()) {
        image->SetSprite(nullptr);
        UIHepler::SetImageAlpha(image, 0, false);
        image->Owner()->SetActive(false);
    }
    // The image and this list let go of the sprites first, so that the unload below can find them
    // unused.
    m_sprite.clear();
    Platform::Resources::UnloadUnusedAssets();
}

}  // namespace Tovasi::Cinemas

PLATFORM_REGISTER_COMPONENT(Tovasi::Cinemas::CinemaDynamicText)
