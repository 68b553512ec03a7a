#pragma once

#include "platform/core/Delegate.h"
#include "services/audio/SoundComponents.h"

namespace Tovasi::Puzzles {

class PuzzlePaintBase;

// The painting-stroke loop: on while the brush is down and moving, off when it stops or lifts.
class PuzzlePaintAdjustableSoundSwitch : public Audio::AdjustableSoundSwitch {
public:
    void LockSound(bool lock);
    void OnPaintStart();
    void OnPaintEnd();
    void OnDistanceUpdate(float distance);

    template <class V>
    void Reflect(V& v) {
        Audio::AdjustableSoundSwitch::Reflect(v);
        v("m_distanceThreshold", m_distanceThreshold);
    }
    static void Bind(Platform::BindTable& b) { b("LockSound", &PuzzlePaintAdjustableSoundSwitch::LockSound); }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    void StopListening();
    float m_distanceThreshold = 0.5f;
    Platform::Ref<PuzzlePaintBase> m_puzzlePaint;
    bool m_lockSound = false;
    Platform::Event<>::Listener m_start, m_end;
    Platform::Event<float>::Listener m_distance;
};

}  // namespace Tovasi::Puzzles
