#pragma once

#include <string>

#include "storydata/events/DomainEvents.h"
#include "storydata/records/StoryTypes.h"

namespace Tovasi::Panoramics {

// The per-chapter colour treatment of the views: the tint and post-process settings authored for
// a panoramic in a chapter, applied to the panoramic, puzzle, puzzle sub and cinema views.
// Follows chapter changes for as long as it lives.
class PanoramicPostEffect {
public:
    PanoramicPostEffect();
    ~PanoramicPostEffect();
    PanoramicPostEffect(const PanoramicPostEffect&) = delete;
    PanoramicPostEffect& operator=(const PanoramicPostEffect&) = delete;

    // The effect of `panoramic` in the chapter of the story's current step.
    void UpdatePostEffectBy(const std::string& panoramic);
    // The effect of the current panoramic in `chapter`.
    void UpdatePostEffectBy(GameFlow::Chapter chapter);
    // A key without an entry in the chapter (or a chapter without entries) leaves the views as they are.
    void UpdatePostEffect(const std::string& panoramic, GameFlow::Chapter chapter);

private:
    void OnChapterChange(const GameFlow::ChapterChangeEvent& evt);
    DomainListener<GameFlow::ChapterChangeEvent> m_listener;
};

}  // namespace Tovasi::Panoramics
