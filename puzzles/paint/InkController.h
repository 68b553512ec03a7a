/*
 * Declares the component that holds one load of ink for the brush. Init ties it to the puzzle and
 * the nibs, FillInkWith loads it, and SetInk sets the amount left; an empty brush is reported only
 * when CheckInkZero is called.
 */
#pragma once

#include <functional>

#include "platform/core/Component.h"
#include "platform/core/Delegate.h"
#include "platform/render/Color.h"
#include "platform/ui/Graphic.h"
#include "puzzles/canvas/LineConfig.h"
#include "storydata/records/StoryTypes.h"

namespace Tovasi::Puzzles {

class PuzzlePaintBase;
class PaintingHand;
class DipController;

// The ink on the brush: its colour and pigment, how much is left (0..1), and the line config and
// brush-nib images it tints.
class InkController : public Platform::Behaviour {
public:
    Platform::Ref<Canvas::LineConfig> LineConfig;
    // Told of every colour set; nothing by default.
    std::function<void(Platform::Color)> OnColorChanged = [](Platform::Color) {};

    void Init(PuzzlePaintBase* puzzle, PaintingHand* hand, DipController* dip);
    void FillInkWith(Platform::Color color, PigmentColor pigment);
    // Leaves the pigment as it was, so CurrentPigment matches the colour only after FillInkWith.
    void SetColor(Platform::Color color);
    void SyncColor();
    Platform::Color CurrentColor() const;
    PigmentColor CurrentPigment() const { return m_currentPigmentColor; }
    float Ink() const { return m_ink; }
    void SetInk(float ink);
    // Stores the distance alone; the amount of ink left does not change.
    void InkSet(float distance) { m_inkDistance = distance; }
    void ConsumeInk(float) {}
    void CheckInkZero();
    // Null until Init has been given a puzzle.
    PuzzlePaintBase* Puzzle() const { return m_paintController.Get(); }
    Platform::Event<>& OnInkChecked() { return m_onInkChecked; }

    template <class V>
    void Reflect(V& v) {
        v("LineConfig", LineConfig);
        v("m_paintingBrushNib", m_paintingBrushNib);
        v("m_dipBrushNib", m_dipBrushNib);
        v("m_inkDistance", m_inkDistance);
        v("m_onInkChecked", m_onInkChecked);
    }

private:
    Platform::Color m_currentColor = Platform::Color::White();
    PigmentColor m_currentPigmentColor = PigmentColor::Unknown;
    Platform::Ref<Platform::Image> m_paintingBrushNib, m_dipBrushNib;
    Platform::Ref<PuzzlePaintBase> m_paintController;
    // Starts empty: until ink is set, CurrentColor has alpha 0 and CheckInkZero raises its event.
    float m_ink = 0;
    float m_inkDistance = 800;
    Platform::Event<> m_onInkChecked;
};

}  // namespace Tovasi::Puzzles
