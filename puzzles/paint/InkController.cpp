/*
 * Keeps the brush's colour and remaining ink and passes them to the line config and both brush
 * nibs. SetColor and SetInk change only the stored values, so SyncColor has to follow them;
 * FillInkWith does both.
 */
#include "puzzles/paint/InkController.h"

#include "platform/math/Mathf.h"
#include "platform/serial/Register.h"
#include "puzzles/paint/PaintingHand.h"
#include "puzzles/paint/PaletteKit.h"
#include "puzzles/paint/PuzzlePaintBase.h"
#include "storydata/pigments/PigmentCacher.h"

PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::InkController)

namespace Tovasi::Puzzles {

void InkController::Init(PuzzlePaintBase* puzzle, PaintingHand* hand, DipController* dip) {
    m_paintController = puzzle;
    // A null hand or dip, or one without a nib, leaves the nib image already held in place.
    if (hand)
        if (Platform::Image* nib = hand->BrushNib()) m_paintingBrushNib = nib;
    if (dip)
        if (Platform::Image* nib = dip->BrushNib()) m_dipBrushNib = nib;
    SyncColor();
}

void InkController::FillInkWith(Platform::Color color, PigmentColor pigment) {
    m_ink = 1;
    SetColor(color);
    SyncColor();
    m_currentPigmentColor = pigment;
    // Black is the signature's ink, never a palette choice to carry on.
    if (pigment != PigmentColor::Black) PigmentCacher::SetCurrentColor(pigment);
}

void InkController::SetColor(Platform::Color color) {
    m_currentColor = color;
    if (OnColorChanged) OnColorChanged(color);
}

void InkController::SyncColor() {
    if (Canvas::LineConfig* config = LineConfig.Get()) config->SetColor(CurrentColor());
    Platform::Color nib{m_currentColor.r, m_currentColor.g, m_currentColor.b, m_ink};
    if (Platform::Image* image = m_paintingBrushNib.Get()) image->SetColor(nib);
    if (Platform::Image* image = m_dipBrushNib.Get()) image->SetColor(nib);
}

Platform::Color InkController::CurrentColor() const {
    return {m_currentColor.r, m_currentColor.g, m_currentColor.b, m_currentColor.a * m_ink};
}

void InkController::SetInk(float ink) { m_ink = Platform::Mathf::Clamp01(ink); }

void InkController::CheckInkZero() {
    // The exact comparison works because Clamp01 turns anything below zero into 0; a tiny
    // remainder still counts as ink.
    if (m_ink == 0) m_onInkChecked.Invoke();
}

}  // namespace Tovasi::Puzzles
