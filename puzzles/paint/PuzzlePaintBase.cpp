/*
 * Joins the parts of a painting puzzle and passes events between them. InitPuzzle initialises the
 * parts that are present and connects their callbacks; from then on the canvas input drives the
 * brush hooks, the palette's hiding and showing, and the hand. A pot's click comes in through
 * TriggerDip, and the dip's callbacks update the hand and the locks. CurrentPuzzle reloads the
 * palette from the pigment store, and OnCompleted ends the puzzle.
 */
#include "puzzles/paint/PuzzlePaintBase.h"

#include <filesystem>

#include "platform/core/SceneObject.h"
#include "platform/device/Screen.h"
#include "platform/log/Log.h"
#include "platform/render/Graphics.h"
#include "platform/render/RenderTexture.h"
#include "platform/serial/Register.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "puzzles/canvas/BackLayerController.h"
#include "puzzles/paint/InkController.h"
#include "puzzles/paint/PaintingHand.h"
#include "puzzles/paint/PaletteKit.h"
#include "services/audio/ZEBAudioManager.h"
#include "services/input/InputManager.h"
#include "storydata/pigments/PigmentCacher.h"
#include "storydata/save/DeviceCacher.h"

namespace Tovasi::Puzzles {

using Platform::TweenPtr;

// Only stores the parts, so it has to run before InitPuzzle, which reads them. A part may be null:
// its users test for that.
void PuzzlePaintBase::SetParts(Canvas::CanvasController* canvas, InkController* ink,
                               Canvas::ScreenCameraController* input, DipController* dip, PaletteSwitch* palette,
                               PaintingHand* hand) {
    m_paintController = canvas;
    m_inkController = ink;
    m_inputController = input;
    m_dipController = dip;
    m_paletteController = palette;
    m_paintingHand = hand;
}

void PuzzlePaintBase::InitPuzzle() {
    if (Canvas::CanvasController* canvas = m_paintController.Get()) canvas->Init();
    if (InkController* ink = m_inkController.Get()) ink->Init(this, m_paintingHand.Get(), m_dipController.Get());
    if (m_inputController) {
        m_inputController->Init();
        BindLineEvents();
    }
    if (PaletteSwitch* palette = m_paletteController.Get()) {
        // Sets which pots show from m_paletteColor before the pots are synchronised with the ink.
        SetPaletteController();
        InkController* ink = m_inkController.Get();
        palette->SyncPigment(ink ? ink->LineConfig.Get() : nullptr, ink, this);
    }
    if (PaintingHand* hand = m_paintingHand.Get()) hand->Init();
    if (DipController* dip = m_dipController.Get()) {
        // The callbacks hold a Ref and test it, so one that arrives after the puzzle is gone does
        // nothing.
        Platform::Ref<PuzzlePaintBase> self(this);
        dip->Init(
            [self] {
                if (!self) return;
                // The hand is not drawn while the dip plays, and IsLock reports true until the end
                // or interrupt callback clears the palette lock.
                if (PaintingHand* hand = self->m_paintingHand.Get()) hand->SetRender(false);
                self->m_paletteLock = true;
                self->UpdateLock();
            },
            [self] {
                if (!self) return;
                if (PaintingHand* hand = self->m_paintingHand.Get()) hand->SetRender(true);
                self->m_paletteLock = false;
                self->UpdateLock();
            },
            [self] {
                if (!self) return;
                self->m_paletteLock = false;
                self->UpdateLock();
            });
    }
    // Comes last because it fills the ink, which must have been initialised above.
    SetPaletteColor();
}

// Needs a non-null input, which InitPuzzle checks before calling. The brush hooks are virtual, so
// a derived puzzle's overrides run here without listeners of their own.
void PuzzlePaintBase::BindLineEvents() {
    Canvas::ScreenCameraController* input = m_inputController.Get();
    input->OnBeginLine().AddLambda(
        [this] {
            OnBrushDown();
            if (m_paletteController) HidePalette();
        },
        this);
    input->OnContinueLine().AddLambda([this] { OnBrushPainting(); }, this);
    input->OnEndLine().AddLambda(
        [this] {
            OnBrushUp();
            if (m_paletteController) ShowPalette();
            if (PaintingHand* hand = m_paintingHand.Get()) hand->ResetHand();
        },
        this);
    // One handler serves both the first point and the later ones, so the hand is at the stroke
    // from its start.
    auto follow = [this](Platform::Vector2 p) {
        if (PaintingHand* hand = m_paintingHand.Get()) hand->FollowPointer(Platform::Vector3(p.x, p.y, 0));
    };
    input->OnBeginLinePos().AddLambda(follow, this);
    input->OnContinueLinePos().AddLambda(follow, this);
}

// Stores the lock as well as applying it, so that UpdateLock can apply it again later. Locked
// input also disables the back button.
void PuzzlePaintBase::LockInput(bool lock) {
    m_inputLock = lock;
    if (m_inputController) m_inputController->LockPaint = lock;
    SetBackButtonEnabled(!lock);
}

void PuzzlePaintBase::UpdateLock() {
    if (m_inputController) m_inputController->LockPaint = m_inputLock;
    SetBackButtonEnabled(!m_inputLock);
}

void PuzzlePaintBase::LockPalette(bool lock) {
    m_paletteLock = lock;
    UpdateLock();
}

// Overrides should call this one, or listeners to the paint start event, such as the stroke sound,
// hear nothing. The click state set here lasts until OnBrushUp returns it to Default.
void PuzzlePaintBase::OnBrushDown() {
    m_onPaintStart.Invoke();
    if (Inputs::InputManager* input = Inputs::InputManager::Existing())
        input->SetClickState(Inputs::InputFXState::Painting);
}

void PuzzlePaintBase::OnBrushUp() {
    m_onPaintEnd.Invoke();
    if (Inputs::InputManager* input = Inputs::InputManager::Existing())
        input->SetClickState(Inputs::InputFXState::Default);
}

void PuzzlePaintBase::CurrentPuzzle() {
    m_onPuzzleStart.Invoke();
    // Replaces the colours that InitPuzzle used, so the pots must be set and synchronised again
    // below.
    m_paletteColor = PigmentCacher::ToColorSwitch();
    if (PaletteSwitch* palette = m_paletteController.Get()) {
        SetPaletteController();
        InkController* ink = m_inkController.Get();
        palette->SyncPigment(ink ? ink->LineConfig.Get() : nullptr, ink, this);
    }
}

void PuzzlePaintBase::OnCompleted() {
    // Listeners hear the end before OnExit begins the exit.
    m_onPuzzleEnd.Invoke();
    OnExit();
}

void PuzzlePaintBase::SetPaletteController() {
    PaletteSwitch* palette = m_paletteController.Get();
    if (!palette) return;
    // The offset applies only to the current puzzle, and only if its info asks for a back button.
    // Info is tested first because it can be null.
    bool offset = EnterState() == PuzzleState::Current && Info() && Info()->IsShowBackBtn;
    palette->SetSwitch(m_paletteColor, offset);
}

// Pots and ink are updated together so that both use the same pigment type.
void PuzzlePaintBase::SetPaletteColor() {
    if (PaletteSwitch* palette = m_paletteController.Get()) palette->SetColor(m_pigmentType);
    UpdateCurrentInk();
}

void PuzzlePaintBase::UpdateCurrentInk() {
    InkController* ink = m_inkController.Get();
    if (!ink) return;
    // A set default colour wins over the stored choice. The ink gets both the colour to draw with
    // and the pigment it came from.
    PigmentColor pigment = m_defaultColor == PigmentColor::Unknown ? PigmentCacher::CurrentColor() : m_defaultColor;
    ink->FillInkWith(PigmentCacher::GetDrawColor(pigment, m_pigmentType), pigment);
}

void PuzzlePaintBase::TriggerDip(Platform::Transform* point) {
    if (DipController* dip = m_dipController.Get()) dip->TriggerDip(point);
    if (!m_paletteSound.empty() && Audio::ZEBAudioManager::HasCreated())
        Audio::ZEBAudioManager::I()->PlaySoundOneShot(m_paletteSound);
}

// Returns the palette's tween, or null without a palette. The hand starts 0.4 later and also takes
// 0.6, so it settles at about 1.0: a caller waiting on the result is not waiting for the hand.
TweenPtr PuzzlePaintBase::ShowHandAndPalette() {
    TweenPtr palette = ShowPalette();
    if (palette) palette->SetEase(Platform::Ease::OutSine);
    if (PaintingHand* hand = m_paintingHand.Get())
        if (TweenPtr t = hand->Show(PALETTE_TIME)) t->SetEase(Platform::Ease::OutSine)->SetDelay(HAND_DELAY);
    return palette;
}

// Returns the hand's tween, which ends later than the palette's (0.4 + 0.6 against 0.6). Without a
// hand the result is null even though the palette still moves.
TweenPtr PuzzlePaintBase::HideHandAndPalette() {
    if (TweenPtr palette = HidePalette()) palette->SetEase(Platform::Ease::OutSine);
    TweenPtr handTween;
    if (PaintingHand* hand = m_paintingHand.Get()) {
        handTween = hand->Hide(PALETTE_TIME, true);
        if (handTween) handTween->SetEase(Platform::Ease::OutSine)->SetDelay(HAND_DELAY);
    }
    return handTween;
}

TweenPtr PuzzlePaintBase::ShowPalette() {
    PaletteSwitch* palette = m_paletteController.Get();
    return palette ? palette->Show(PALETTE_TIME) : nullptr;
}

TweenPtr PuzzlePaintBase::HidePalette() {
    PaletteSwitch* palette = m_paletteController.Get();
    return palette ? palette->Hide(PALETTE_TIME) : nullptr;
}

// One material serves all painting puzzles, so a property changed on it shows in each image that
// uses it. A failed shader lookup is not remembered, and the next call tries again.
std::shared_ptr<Platform::Material> PuzzlePaintBase::BackLayerMaterial() {
    static std::shared_ptr<Platform::Material> s_backlayerMaterial;
    if (!s_backlayerMaterial) {
        std::shared_ptr<Platform::Shader> shader = Platform::Shader::Find(UI_CUTOFF_SHADER);
        if (!shader) {
            Platform::Log::Warning(std::string("Shader not found: ") + UI_CUTOFF_SHADER);
            return nullptr;
        }
        s_backlayerMaterial = std::make_shared<Platform::Material>(shader);
    }
    return s_backlayerMaterial;
}

void PuzzlePaintBase::SetBackLayerMaterial() {
    Canvas::CanvasController* canvas = m_paintController.Get();
    if (!canvas || !canvas->BackLayerController) return;
    if (Platform::RawImage* raw = canvas->BackLayerController->GetComponent<Platform::RawImage>())
        raw->SetMaterial(BackLayerMaterial());
}

// Puts a copy of baseTexture where the canvas's related image stood, with the same parent and
// layout. Returns null, changing nothing, if either is absent.
Platform::RawImage* PuzzlePaintBase::CreateBackgroundImage(const std::shared_ptr<Platform::Texture>& baseTexture) {
    Canvas::CanvasController* canvas = m_paintController.Get();
    Platform::RawImage* related = canvas ? canvas->PaintingRelatedImage() : nullptr;
    if (!related || !baseTexture) return nullptr;
    Platform::SceneObject* obj = Platform::SceneObject::Create("Background RT");
    Platform::RectTransform* rect = Platform::RectTransform::Ensure(obj);
    rect->SetParent(related->GetTransform()->Parent(), false);
    if (auto* from = dynamic_cast<Platform::RectTransform*>(related->GetTransform())) {
        rect->SetAnchorMin(from->AnchorMin());
        rect->SetAnchorMax(from->AnchorMax());
        rect->SetPivot(from->Pivot());
        rect->SetSizeDelta(from->SizeDelta());
        rect->SetAnchoredPosition(from->AnchoredPosition());
        rect->SetLocalRotation(from->LocalRotation());
        rect->SetLocalScale(from->LocalScale());
    }
    // The copy has its own pixels, so later changes to baseTexture do not reach it.
    auto copy = std::make_shared<Platform::RenderTexture>(baseTexture->Width(), baseTexture->Height());
    Platform::Graphics::Blit(baseTexture.get(), copy.get());
    Platform::RawImage* raw = obj->AddComponent<Platform::RawImage>();
    raw->SetTexture(copy);
    // Hidden only once the replacement is complete, so the early return above leaves the old image
    // showing.
    related->Owner()->SetActive(false);
    return raw;
}

Canvas::FloatEvent* PuzzlePaintBase::OnDistanceUpdate() const {
    return m_inputController ? &m_inputController->OnDistanceUpdate() : nullptr;
}

namespace {

// A canvas whose input is not limited to its paint rectangle takes strokes over any part of a
// painting puzzle.
const bool s_paintQuery = [] {
    // Assigned during static initialisation, so no puzzle has to install it. The bool exists just
    // to make this lambda run.
    Canvas::ScreenCameraController::PaintPuzzleQuery() = [](Platform::SceneObject* o) {
        return o && o->GetComponent<PuzzlePaintBase>() != nullptr;
    };
    return true;
}();

}  // namespace

void PuzzlePaintBase::FitScreenCameraToOverlay() {
    (void)s_paintQuery;
    Canvas::ScreenCameraController* input = m_inputController.Get();
    Canvas::CanvasController* canvas = m_paintController.Get();
    if (!input || !input->Camera || !canvas) return;
    Platform::RawImage* related = canvas->PaintingRelatedImage();
    Platform::Canvas* ui = related ? related->GetCanvas() : nullptr;
    // Under other canvas modes the camera keeps its own placement.
    if (!ui || !ui->RootCanvas()->IsScreenOverlay()) return;
    Platform::Transform* cam = input->Camera->GetTransform();
    // On a 1920 by 1080 screen the camera goes to (960, 540) with a half-height of 540, so its
    // view spans 0 to 1080 upwards. The size is read once: call again if the screen changes. Its z
    // is kept.
    cam->SetPosition({Platform::Screen::Width() * 0.5f, Platform::Screen::Height() * 0.5f, cam->Position().z});
    input->Camera->orthographicSize = Platform::Screen::Height() * 0.5f;
}

std::string PuzzlePaintBase::SaveDirectory() {
    std::string dir = GameFlow::DeviceCacher::ExternalSavefileDirectory();
    std::error_code ec;
    // The error_code form reports failure instead of throwing, and a folder that already exists is
    // not an error. After a failure the path is still returned, so callers must expect writing
    // there to fail.
    std::filesystem::create_directories(dir, ec);
    if (ec) Platform::Log::Warning("Save folder could not be made: " + dir);
    return dir;
}

}  // namespace Tovasi::Puzzles
