#pragma once

// Puzzles and companions built straight on the base: the one-touch puzzle, the puzzle ambience
// and the puzzles shown over the panoramic scene.

#include "platform/core/Delegate.h"
#include "puzzles/core/PuzzleBase.h"
#include "services/audio/AmbientManager.h"

namespace Tovasi::Puzzles {

// Solved by its first trigger (a tap or a drag authored in its template).
class PuzzleOneTouch : public PuzzleBase {
public:
    void TriggerOneTouchPuzzleEnd();
    bool IsClicked() const { return m_isClick; }

    template <class V>
    void Reflect(V& v) {
        PuzzleBase::Reflect(v);
    }
    static void Bind(Platform::BindTable& b) {
        PuzzleBase::Bind(b);
        b("TriggerOneTouchPuzzleEnd", &PuzzleOneTouch::TriggerOneTouchPuzzleEnd);
    }

private:
    bool m_isClick = false;
};

// Plays its ambience while the puzzle beside it is shown.
class PuzzleAmbientSound : public Platform::Behaviour {
public:
    Audio::AmbientEnv PuzzleAmbient;

    template <class V>
    void Reflect(V& v) {
        v("PuzzleAmbient", PuzzleAmbient);
    }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void Play();
    void Stop();
    Platform::Event<>::Listener m_play, m_stop;
};

// Keeps the panorama visible under a puzzle shown over it.
struct PanoramicPuzzleHelper {
    static void Init();
    static void Reset();
    static void SetBlur_Internal(bool isShow);
    static bool CheckPostEffectEnabled();
};

class PanoramicPuzzleBase : public PuzzleBase {
public:
    void InitView() override;
    void Unload() override;
    void SetBlur(bool isShow) override { PanoramicPuzzleHelper::SetBlur_Internal(isShow); }

    template <class V>
    void Reflect(V& v) {
        PuzzleBase::Reflect(v);
        v("m_isPostEffectEnabled", m_isPostEffectEnabled);
    }

private:
    bool m_isPostEffectEnabled = false;
};

}  // namespace Tovasi::Puzzles
