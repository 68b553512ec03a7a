/*
 * Applies the tint and post-process values authored for a panoramic in a chapter to four views.
 * The public calls and the chapter listener each supply whichever of panoramic and chapter they
 * know, fill in the other from the manager or the hooks, and end in UpdatePostEffect. That method
 * looks up the matching entry and pushes it to the views.
 */
#include "scenes/panoramic/PanoramicPostEffect.h"

#include <memory>

#include "scenes/panoramic/PanoramicHooks.h"
#include "scenes/panoramic/PanoramicManager.h"
#include "services/views/ViewManager.h"
#include "storydata/settings/SettingManager.h"

namespace Tovasi::Panoramics {

namespace {
// An asset that switches nothing on draws the same as no asset.
bool HasEffect(const Platform::PostProcessValues& v) {
    return v.bloomEnabled || v.colorizeEnabled || v.vignetteEnabled || v.brightnessContrastEnabled;
}
}  // namespace

PanoramicPostEffect::PanoramicPostEffect() {
    // The listener captures this object, so the destructor has to unregister it before the object
    // goes.
    m_listener = DomainListener<GameFlow::ChapterChangeEvent>::Lambda(
        [this](const GameFlow::ChapterChangeEvent& e) { OnChapterChange(e); });
    DomainEvents::Register(m_listener);
}

PanoramicPostEffect::~PanoramicPostEffect() { DomainEvents::Unregister(m_listener); }

// Uses the chapter carried by the event rather than asking the hooks for the story's chapter.
void PanoramicPostEffect::OnChapterChange(const GameFlow::ChapterChangeEvent& evt) {
    auto* manager = PanoramicManager::Existing();
    UpdatePostEffect(manager ? manager->Current : std::string(), evt.NextChapter);
}

void PanoramicPostEffect::UpdatePostEffectBy(const std::string& panoramic) {
    UpdatePostEffect(panoramic, PanoramicHooks::FlowChapter());
}

void PanoramicPostEffect::UpdatePostEffectBy(GameFlow::Chapter chapter) {
    auto* manager = PanoramicManager::Existing();
    UpdatePostEffect(manager ? manager->Current : std::string(), chapter);
}

void PanoramicPostEffect::UpdatePostEffect(const std::string& panoramic, GameFlow::Chapter chapter) {
    auto info = SettingManager::I()->GetChapterInfo(chapter);
    if (!info) return;
    const GameFlow::PanoramicPostEffectSetting* entry = nullptr;
    // The first entry for the panoramic wins; later ones with the same key are ignored.
    for (const auto& s : info->PanoramicPostEffectSettings)
        if (s.Panoramic == panoramic) {
            entry = &s;
            break;
        }
    if (!entry) return;
    auto* views = ViewManager::I();
    if (!views) return;
    View* targets[] = {&views->PanoramicView(), &views->PuzzleView(), &views->PuzzleSubView(), &views->CinemaView()};
    // Copied so that the setters below hold the colour itself and not a pointer into the settings.
    // The tint is applied even when the entry switches on no post-process effect.
    Platform::Color tint = entry->TintColor;
    for (View* view : targets) {
        view->SetPostEffectValue<TintColor>([tint](TintColor* t) { t->Color = tint; });
        view->SetPostEffectActive<TintColor>(true);
    }
    bool hasSettings = HasEffect(entry->PostProcessSettings);
    std::shared_ptr<Platform::PostProcessSettings> settings;
    if (hasSettings) {
        // One object is shared by all four views, so changing it later would affect each of them.
        // It holds a copy of the authored values, which keeps the settings data untouched.
        settings = std::make_shared<Platform::PostProcessSettings>();
        static_cast<Platform::PostProcessValues&>(*settings) = entry->PostProcessSettings;
    }
    for (View* view : targets) {
        if (!hasSettings) {
            // Switched off explicitly, since otherwise the effect of an earlier panoramic or
            // chapter would stay on the view.
            view->SetPostEffectActive<CameraPostEffect>(false);
            continue;
        }
        view->SetPostEffectActive<CameraPostEffect>(true);
        view->SetPostEffectValue<CameraPostEffect>([settings](CameraPostEffect* e) { e->SetSettings(settings); });
    }
}

}  // namespace Tovasi::Panoramics
