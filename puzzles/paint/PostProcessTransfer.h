/*
 * Holds the two looks, the progress between them and the events tied to it. A caller sets the
 * number of steps, then calls Change once per step; the blend works on a private settings object
 * and only reads From and To. Progress lives in the component and is not reset when it is
 * disabled.
 */
#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Delegate.h"
#include "platform/render/PostProcess.h"
#include "platform/ui/Graphic.h"

namespace Tovasi::Puzzles {

// Percentage is a share from 0 to 1, not 0 to 100. A share of 0 fires with the first Change, and
// one above 1 is never reached.
struct PercentageEvent {
    float Percentage = 0;
    Platform::Event<> Event;

    template <class V>
    void Reflect(V& v) {
        v("Percentage", Percentage);
        v("Event", Event);
    }
};

// Steps the puzzle camera's post effect from one look to another, one share per Change, with events
// at chosen shares on the way and at the end.
class PostProcessTransfer : public Platform::Behaviour {
public:
    std::shared_ptr<Platform::PostProcessSettings> From, To;

    void Change();
    void CheckPercentage();
    void SetChangeLock(bool lock) { m_changeLock = lock; }
    float Ratio() const { return m_ratio; }
    Platform::Event<>& OnComplete() { return m_onComplete; }
    std::vector<PercentageEvent>& PercentageEvents() { return m_percentageEvents; }
    void SetBlendTimes(int times) { m_blendTimes = times; }
    Platform::PostProcessEffect* Effect() const { return m_postPuzzleCamera.Get(); }

    template <class V>
    void Reflect(V& v) {
        Platform::ReflectAssetField(v, "From", From, m_fromPath);
        Platform::ReflectAssetField(v, "To", To, m_toPath);
        v("m_onComplete", m_onComplete);
        v("m_percentageEvents", m_percentageEvents);
        v("m_blendTimes", m_blendTimes);
    }
    static void Bind(Platform::BindTable& b) {
        b("Change", &PostProcessTransfer::Change);
        b("SetChangeLock", &PostProcessTransfer::SetChangeLock);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Platform::Event<> m_onComplete;
    std::vector<PercentageEvent> m_percentageEvents;
    // Index of the next event to fire. It only moves forward, so an entry fires at most once.
    int m_perEventPtr = 0;
    std::shared_ptr<Platform::PostProcessSettings> m_settingCache;
    int m_blendTimes = 10;
    float m_ratio = 0;
    // Stays empty when no puzzle camera exists at enable time; the ratio and events work without
    // it.
    Platform::Ref<Platform::PostProcessEffect> m_postPuzzleCamera;
    bool m_changeLock = false;
    std::string m_fromPath, m_toPath;
};

}  // namespace Tovasi::Puzzles
