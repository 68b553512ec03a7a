#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Delegate.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tween.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "puzzles/canvas/LineConfig.h"
#include "services/util/HoverTypes.h"
#include "storydata/records/ColorSwitch.h"
#include "storydata/records/StoryTypes.h"
#include "storydata/settings/PigmentSetting.h"

namespace Tovasi::Puzzles {

class InkController;
class PuzzlePaintBase;

// A paint pot: a click fills the ink with the pot's colour and pigment.
class ChangeInkColor : public Platform::Behaviour, public Platform::IPointerClickHandler, public ICursorHoverable {
public:
    Platform::Ref<Puzzles::InkController> InkController;

    void ChangeAndFillInk();
    void SetPigmentColor(PigmentColor pigment) { m_color = pigment; }
    PigmentColor Pigment() const { return m_color; }
    Platform::Image* PotImage() const { return m_image.Get(); }
    void OnPointerClick(Platform::PointerEventData&) override { ChangeAndFillInk(); }
    HoverObjectType GetHoverType(Platform::SceneObject*) override { return HoverObjectType::PuzzlePaint; }

    template <class V>
    void Reflect(V& v) {
        v("InkController", InkController);
        v("m_color", m_color);
    }
    static void Bind(Platform::BindTable& b) { b("ChangeAndFillInk", &ChangeInkColor::ChangeAndFillInk); }

protected:
    void Start() override;

private:
    void TakeImage();
    Platform::Ref<Platform::Image> m_image;
    PigmentColor m_color = PigmentColor::Unknown;
};

// The brush-dip animation: moves to the tapped pot and plays, from its "Dip_Start" key to its
// "Dip_End" key.
class DipController : public Platform::Behaviour {
public:
    static constexpr const char* DIP_START = "Dip_Start";
    static constexpr const char* DIP_END = "Dip_End";
    static constexpr const char* FILL_COLOR = "FillColor";

    void Init(std::function<void()> onDipStart, std::function<void()> onDipEnd, std::function<void()> onDipInterrupt);
    void TriggerDip(Platform::Transform* point);
    void Interrupt();
    // The animation keys, also reachable without an event receiver.
    void DipStart() { m_onDipStart(); }
    void DipEnd() { m_onDipEnd(); }
    bool IsPlaying() const { return m_isPlaying; }
    Platform::Image* BrushNib();

    template <class V>
    void Reflect(V& v) {
        v("m_triggerDipAnimation", m_triggerDipAnimation);
        v("m_interruptDipAnimation", m_interruptDipAnimation);
    }
    static void Bind(Platform::BindTable& b) {
        b("Interrupt", &DipController::Interrupt);
        b("DipStart", &DipController::DipStart);
        b("DipEnd", &DipController::DipEnd);
    }

private:
    Platform::Event<> m_triggerDipAnimation, m_interruptDipAnimation;
    bool m_isPlaying = false;
    std::function<void()> m_onDipStart = [] {}, m_onDipEnd = [] {}, m_onDipInterrupt = [] {};
    Platform::Ref<Platform::Image> m_brushNib;
};

// A pot's dip: a click asks the puzzle to dip the brush at the pot.
class DipTrigger : public Platform::Behaviour, public Platform::IPointerClickHandler {
public:
    Platform::Ref<PuzzlePaintBase> PaintController;
    void Click();
    void OnPointerClick(Platform::PointerEventData&) override { Click(); }

    template <class V>
    void Reflect(V& v) {
        v("PaintController", PaintController);
    }
    static void Bind(Platform::BindTable& b) { b("Click", &DipTrigger::Click); }
};

// The six-pot palette: which pots show, their colours, and its show and hide moves.
class PaletteSwitch : public Platform::Behaviour {
public:
    Platform::Ref<Platform::SceneObject> White, Green, Blue, Yellow, Red, Purple;
    Platform::Vector2 PaletteOffset;
    Platform::Ref<Platform::Transform> PaletteOffsetRoot, PaletteHiddenPoint;

    void Init(Canvas::LineConfig* lineConfig, InkController* ink, PuzzlePaintBase* puzzle) {
        SyncPigment(lineConfig, ink, puzzle);
    }
    void SyncPigment(Canvas::LineConfig* lineConfig, InkController* ink, PuzzlePaintBase* puzzle);
    void SetSwitch(const ColorSwitch& colors, bool offset);
    void SetColor(PigmentType type);
    Platform::TweenPtr Show(float duration);
    Platform::TweenPtr Hide(float duration);
    // The pots, White first, as pigments 0 to 5.
    std::vector<Platform::SceneObject*> Pots() const;

    template <class V>
    void Reflect(V& v) {
        v("White", White);
        v("Green", Green);
        v("Blue", Blue);
        v("Yellow", Yellow);
        v("Red", Red);
        v("Purple", Purple);
        v("PaletteOffset", PaletteOffset);
        v("PaletteOffsetRoot", PaletteOffsetRoot);
        v("PaletteHiddenPoint", PaletteHiddenPoint);
    }

    // Takes the rest placements (done when created; again for code-built palettes).
    void CachePlacements();

protected:
    void Awake() override { CachePlacements(); }

private:
    void CompleteTween();
    Platform::Vector3 m_defaultOffset, m_hiddenPosition, m_showingPosition;
    Platform::TweenPtr m_tween;
};

}  // namespace Tovasi::Puzzles
