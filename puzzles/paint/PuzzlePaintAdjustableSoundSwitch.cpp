/*
 * Drives the inherited sound switch from the painting puzzle on the same object. Start subscribes
 * to stroke start, stroke end and distance updates, and the handlers test IsOn first, so On and
 * Off run only on a change.
 */
#include "puzzles/paint/PuzzlePaintAdjustableSoundSwitch.h"

#include "platform/serial/Register.h"
#include "puzzles/paint/PuzzlePaintBase.h"

PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PuzzlePaintAdjustableSoundSwitch)

namespace Tovasi::Puzzles {

// Listens once the puzzle's parts are bound (the canvas input is linked by then).
void PuzzlePaintAdjustableSoundSwitch::Start() {
    m_puzzlePaint = GetComponent<PuzzlePaintBase>();
    PuzzlePaintBase* puzzle = m_puzzlePaint.Get();
    if (!puzzle) return;
    m_start = puzzle->OnPaintStart().AddLambda([this] { OnPaintStart(); }, this);
    m_end = puzzle->OnPaintEnd().AddLambda([this] { OnPaintEnd(); }, this);
    // Null when the puzzle has no canvas input; the sound then follows stroke start and end alone.
    if (Canvas::FloatEvent* distance = puzzle->OnDistanceUpdate())
        m_distance = distance->AddLambda([this](float d) { OnDistanceUpdate(d); }, this);
}

void PuzzlePaintAdjustableSoundSwitch::StopListening() {
    PuzzlePaintBase* puzzle = m_puzzlePaint.Get();
    if (!puzzle) return;
    puzzle->OnPaintStart().Remove(m_start);
    puzzle->OnPaintEnd().Remove(m_end);
    if (Canvas::FloatEvent* distance = puzzle->OnDistanceUpdate()) distance->Remove(m_distance);
}

void PuzzlePaintAdjustableSoundSwitch::OnDestroy() {
    StopListening();
    Audio::AdjustableSoundSwitch::OnDestroy();
}

void PuzzlePaintAdjustableSoundSwitch::OnPaintStart() {
    if (!IsOn()) On();
}

void PuzzlePaintAdjustableSoundSwitch::OnPaintEnd() {
    if (IsOn()) Off();
}

void PuzzlePaintAdjustableSoundSwitch::OnDistanceUpdate(float distance) {
    if (m_lockSound) return;
    // The comparison is strict: at the default threshold of 0.5, a distance of exactly 0.5 turns
    // the sound off.
    if (distance > m_distanceThreshold) {
        if (!IsOn()) On();
    } else if (IsOn()) {
        Off();
    }
}

void PuzzlePaintAdjustableSoundSwitch::LockSound(bool lock) {
    m_lockSound = lock;
    // Locking silences at once, while unlocking waits for a later event to start the sound.
    if (lock && IsOn()) Off();
}

}  // namespace Tovasi::Puzzles
