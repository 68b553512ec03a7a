/*
 * Declares the shared base of the painting puzzles, whose parts are held by reference and may each
 * be absent. Parts arrive through reflection or SetParts, and InitPuzzle then connects them. Two
 * locks are kept apart: one for the canvas input, set through LockInput, and one for the palette,
 * set by a dip or by LockPalette. Palette colours, default pigment and pigment type are plain
 * state that takes effect when the palette or ink is next refreshed.
 */
#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Delegate.h"
#include "platform/render/Material.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "puzzles/canvas/CanvasController.h"
#include "puzzles/canvas/InputController.h"
#include "puzzles/core/PuzzleBase.h"
#include "storydata/records/ColorSwitch.h"
#include "storydata/records/StoryTypes.h"
#include "storydata/settings/PigmentSetting.h"

namespace Tovasi::Puzzles {

class InkController;
class DipController;
class PaletteSwitch;
class PaintingHand;

// The base of every painting puzzle: wires the canvas, ink, palette, dip and painting hand to the
// puzzle's life.
class PuzzlePaintBase : public PuzzleBase {
public:
    static constexpr const char* UI_CUTOFF_SHADER = "Hidden/MainPaintCanvas";
    static constexpr float Eplision = 0.00001f;
    static constexpr float PALETTE_TIME = 0.6f;
    // Shorter than PALETTE_TIME, so the hand sets off while the palette is still moving, with an
    // overlap of 0.2.
    static constexpr float HAND_DELAY = 0.4f;

    void InitView() override { PuzzleBase::InitView(); }
    void CurrentPuzzle() override;
    void OnCompleted() override;

    // The base does not call this itself; it has to be called once the parts are in place.
    virtual void InitPuzzle();
    virtual void LockInput(bool lock);
    virtual void OnBrushDown();
    virtual void OnBrushUp();
    // Runs for each continue event of a stroke, so an override should stay cheap.
    virtual void OnBrushPainting() {}

    void UpdateLock();
    void LockPalette(bool lock);
    // True for either lock; use the two getters below to tell which one holds.
    bool IsLock() const { return m_inputLock || m_paletteLock; }
    bool IsInputLocked() const { return m_inputLock; }
    bool IsPaletteLocked() const { return m_paletteLock; }
    void SetPaletteController();
    void SetPaletteColor();
    void UpdateCurrentInk();
    void TriggerDip(Platform::Transform* point);
    Platform::TweenPtr ShowHandAndPalette();
    Platform::TweenPtr HideHandAndPalette();
    Platform::TweenPtr ShowPalette();
    Platform::TweenPtr HidePalette();
    void SetBackLayerMaterial();
    Platform::RawImage* CreateBackgroundImage(const std::shared_ptr<Platform::Texture>& baseTexture);
    static std::shared_ptr<Platform::Material> BackLayerMaterial();
    // On a screen-overlay page a world unit is a screen pixel wherever the puzzle's root lies:
    // the screen camera is set to read the finger the same way.
    void FitScreenCameraToOverlay();

    Platform::Event<>& OnPaintStart() { return m_onPaintStart; }
    Platform::Event<>& OnPaintEnd() { return m_onPaintEnd; }
    // Points into the input controller, so it is null without one and must not be kept beyond that
    // controller's life.
    Canvas::FloatEvent* OnDistanceUpdate() const;
    static std::string SaveDirectory();

    Canvas::CanvasController* PaintController() const { return m_paintController.Get(); }
    Puzzles::InkController* Ink() const { return m_inkController.Get(); }
    Canvas::ScreenCameraController* Input() const { return m_inputController.Get(); }
    Puzzles::DipController* Dip() const { return m_dipController.Get(); }
    PaletteSwitch* Palette() const { return m_paletteController.Get(); }
    PaintingHand* Hand() const { return m_paintingHand.Get(); }
    const ColorSwitch& PaletteColor() const { return m_paletteColor; }
    // Only stores the colours: SetPaletteController passes them to the pots, and CurrentPuzzle
    // overwrites them from the pigment store.
    void SetPaletteColorSwitch(const ColorSwitch& colors) { m_paletteColor = colors; }
    void SetDefaultColor(PigmentColor color) { m_defaultColor = color; }
    // Shows after the next SetPaletteColor, which recolours the pots and refills the ink.
    void SetPigmentType(PigmentType type) { m_pigmentType = type; }
    PigmentType GetPigmentType() const { return m_pigmentType; }

    // For code-built puzzles.
    void SetParts(Canvas::CanvasController* canvas, InkController* ink, Canvas::ScreenCameraController* input,
                  DipController* dip, PaletteSwitch* palette, PaintingHand* hand);

    template <class V>
    void Reflect(V& v) {
        PuzzleBase::Reflect(v);
        v("m_onPaintStart", m_onPaintStart);
        v("m_onPaintEnd", m_onPaintEnd);
        v("m_onPuzzleStart", m_onPuzzleStart);
        v("m_onPuzzleEnd", m_onPuzzleEnd);
        v("m_paletteColor", m_paletteColor);
        v("m_defaultColor", m_defaultColor);
        v("m_pigmentType", m_pigmentType);
        v("m_paintController", m_paintController);
        v("m_inkController", m_inkController);
        v("m_inputController", m_inputController);
        v("m_dipController", m_dipController);
        v("m_paletteController", m_paletteController);
        v("m_paintingHand", m_paintingHand);
        v("m_paletteSound", m_paletteSound);
    }
    static void Bind(Platform::BindTable& b) {
        PuzzleBase::Bind(b);
        b("LockInput", &PuzzlePaintBase::LockInput);
        b("LockPalette", &PuzzlePaintBase::LockPalette);
        // Bound through a wrapper that drops the tween, while C++ callers of ShowPalette can still
        // chain on it.
        b("ShowPalette", &PuzzlePaintBase::ShowPaletteVoid);
        b("HidePalette", &PuzzlePaintBase::HidePaletteVoid);
    }

protected:
    // Keeps the requested input lock through a dip, so UpdateLock can put it back afterwards.
    bool m_inputLock = false;
    bool m_paletteLock = false;
    // The paint events fire for each stroke, the puzzle events from CurrentPuzzle and OnCompleted.
    Platform::Event<> m_onPaintStart, m_onPaintEnd, m_onPuzzleStart, m_onPuzzleEnd;
    ColorSwitch m_paletteColor;
    // Unknown: the pigment chosen last.
    PigmentColor m_defaultColor = PigmentColor::Unknown;
    PigmentType m_pigmentType = PigmentType::Day;
    // Test these before use, since a puzzle may be built without some of them.
    Platform::Ref<Canvas::CanvasController> m_paintController;
    Platform::Ref<Puzzles::InkController> m_inkController;
    Platform::Ref<Canvas::ScreenCameraController> m_inputController;
    Platform::Ref<Puzzles::DipController> m_dipController;
    Platform::Ref<PaletteSwitch> m_paletteController;
    Platform::Ref<PaintingHand> m_paintingHand;
    // Played once per dip request; when empty, the dip is silent.
    std::string m_paletteSound;

private:
    void ShowPaletteVoid() { ShowPalette(); }
    void HidePaletteVoid() { HidePalette(); }
    void BindLineEvents();
    Platform::TweenPtr m_paletteTween;
};

}  // namespace Tovasi::Puzzles
