/*
 * Lays a drawing layer over one element of a notebook page and plays the fades that finish the
 * sketch. CreateSketchToCanvas gives the canvas a fresh back layer, and Init puts it under a mask
 * copied from the line drawing, together with a copy of the page. FinishPerform later fades that
 * layer out, then brings in the caption and the coloured image. The page must have been set on the
 * element beforehand, normally by CollectElements; without it Init leaves the page copy out.
 */
#include "puzzles/paint/NotebookSketch.h"

#include "platform/core/SceneObject.h"
#include "platform/serial/Register.h"
#include "platform/tween/TweenShortcuts.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/UITweens.h"
#include "puzzles/canvas/BackLayerController.h"
#include "puzzles/canvas/CanvasCameraController.h"
#include "puzzles/canvas/CanvasController.h"
#include "services/util/UIHepler.h"
#include "ui/notebook/NotebookPage.h"

PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::NotebookSketchElement)
PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::NotebookSketchPage)

namespace Tovasi::Puzzles {

using Platform::Color;
using Platform::Image;
using Platform::RectTransform;
using Platform::SceneObject;

namespace {

void SetAlpha(Platform::Graphic* graphic, float alpha) {
    if (!graphic) return;
    Color c = graphic->GetColor();
    c.a = alpha;
    graphic->SetColor(c);
}

// A plain image of the same sprite, colour and rectangle as `from`, beside it under the same parent.
Image* CopyImage(const Image* from, const std::string& name) {
    SceneObject* obj = SceneObject::Create(name);
    RectTransform* rect = RectTransform::Ensure(obj);
    // Parented before the values are copied, since anchors and offsets are measured against the
    // parent.
    rect->SetParent(from->GetTransform()->Parent(), false);
    if (auto* source = dynamic_cast<const RectTransform*>(from->GetTransform()))
        RectTransformHelper::CopyValue(source, rect);
    Image* image = obj->AddComponent<Image>();
    image->SetSprite(from->GetSprite());
    image->SetColor(from->GetColor());
    return image;
}

Platform::TweenPtr Fade(Platform::Graphic* graphic, float end, const SketchFade& fade) {
    return Platform::DOFade(graphic, end, fade.Time)->SetEase(fade.Curve)->SetDelay(fade.Delay);
}

}  // namespace

void NotebookSketchElement::Start() {
    if (Image* text = Text.Get()) {
        // The caption starts both transparent and inactive; FinishPerform activates it and fades
        // it up from this 0.
        SetAlpha(text, 0);
        text->Owner()->SetActive(false);
    }
    SetAlpha(Colored.Get(), 0);
    // Without a key the changer keeps its authored look. With one, a missing source or picture
    // hides the changer instead of leaving the old picture up.
    if (m_itemKey.empty()) return;
    if (auto* changer = GetComponentInChildren<SpriteChanger>(true)) {
        std::shared_ptr<Platform::Sprite> sprite =
            UI::NotebookItem::SubImageSource ? UI::NotebookItem::SubImageSource(m_itemKey) : nullptr;
        if (sprite) changer->Sprite(sprite);
        changer->Owner()->SetActive(sprite != nullptr);
    }
}

void NotebookSketchElement::CreateSketchToCanvas(Canvas::CanvasController* canvas) {
    if (!canvas) return;
    canvas->RemoveBackLayer();
    canvas->CreateBackLayer();
    Init(canvas->BackLayerController.Get());
    // Both refreshes follow Init, which has just given the layer a new parent and rectangle; run
    // earlier, they would work from the old layout.
    canvas->RefreshCanvasProperty();
    if (Canvas::CanvasCameraController* camera = canvas->CanvasCameraController.Get()) camera->Refresh();
}

void NotebookSketchElement::Init(Canvas::BackLayerController* backLayer) {
    Image* original = Original.Get();
    if (!backLayer || !original) return;
    SceneObject* layerObj = backLayer->Owner();
    layerObj->SetActive(true);
    RectTransform* layerRect = RectTransform::Ensure(layerObj);
    // The layer first becomes a sibling of the drawing, so the copied rectangle means the same
    // place for both. Only then does it move under the mask, keeping its world placement.
    layerRect->SetParent(original->GetTransform()->Parent(), false);
    if (auto* source = dynamic_cast<const RectTransform*>(original->GetTransform()))
        RectTransformHelper::CopyValue(source, layerRect);

    // The mask: the drawing's own shape, not drawn itself.
    Image* maskImage = CopyImage(original, original->Owner()->Name() + " Mask");
    // Later siblings draw on top, so the mask and its children cover the drawing they were copied
    // from.
    maskImage->GetTransform()->SetSiblingIndex(original->GetTransform()->GetSiblingIndex() + 1);
    Platform::Mask* mask = maskImage->Owner()->AddComponent<Platform::Mask>();
    mask->showMaskGraphic = false;
    m_maskImage = maskImage;
    m_mask = mask;
    layerRect->SetParent(maskImage->GetTransform(), true);

    // The page's look beneath the strokes: drawn first among the mask's children.
    NotebookSketchPage* page = m_rootPage.Get();
    if (Image* background = page ? page->NoteBookPage.Get() : nullptr) {
        Image* cloned = CopyImage(background, background->Owner()->Name() + " (Clone)");
        // Copied next to the background first to get the right rectangle, then moved with its
        // world placement kept, so it lines up with the real page while the mask cuts it to shape.
        cloned->GetTransform()->SetParent(maskImage->GetTransform(), true);
        cloned->GetTransform()->SetAsFirstSibling();
        m_clonedPage = cloned;
    }
    m_backLayer = backLayer->Image();
}

void NotebookSketchElement::RemoveClonePage() {
    if (Image* page = m_clonedPage.Get()) Platform::Object::Destroy(page->Owner());
    // Clearing the Ref at once makes a second call harmless.
    m_clonedPage = nullptr;
}

void NotebookSketchElement::RemoveMaskImage() {
    // Init parented the page copy and the back layer under this object, so anything that should
    // stay has to be moved out first.
    if (Image* mask = m_maskImage.Get()) Platform::Object::Destroy(mask->Owner());
    m_maskImage = nullptr;
    m_mask = nullptr;
}

std::shared_ptr<Platform::Texture2D> NotebookSketchElement::GetTexture() const {
    const Image* original = Original.Get();
    std::shared_ptr<Platform::Sprite> sprite = original ? original->GetSprite() : nullptr;
    return sprite ? sprite->GetTexture() : nullptr;
}

Platform::SequencePtr NotebookSketchElement::FinishPerform(const SketchFade& pageFadeOut, const SketchFade& textFadeIn,
                                                           const SketchFade& crossFade) {
    Platform::SequencePtr seq = Platform::Sequence::Create();
    // Ties the sequence to this object, so it does not run on after the element is destroyed.
    seq->SetLink(Owner());
    // Missing parts are skipped and the rest moves up. With both present and default fades of 0.5
    // s and no delay, the layer fades from 0 to 0.5 s, the caption from 0.5 to 1 s, and the
    // cross-fade event comes at 1 s.
    if (Platform::RawImage* layer = m_backLayer.Get()) seq->Append(Fade(layer, 0, pageFadeOut));
    if (Image* text = Text.Get()) {
        // Activated while the sequence is being built, not when its fade begins; nothing shows
        // yet, as Start left the alpha at 0.
        text->Owner()->SetActive(true);
        seq->Append(Fade(text, 1, textFadeIn));
    }
    Platform::Ref<NotebookSketchElement> self(this);
    seq->AppendCallback([self] {
        if (self) self->m_onCrossFade.Invoke();
    });
    // The drawing turns into its finished look alongside the last fade.
    if (Image* original = Original.Get()) seq->Join(Fade(original, 0, crossFade));
    // Joined with the same settings as the drawing's fade, so one look disappears as the other
    // appears.
    if (Image* colored = Colored.Get()) seq->Join(Fade(colored, 1, crossFade));
    seq->OnComplete([self] {
        if (!self) return;
        // Switched off before the event, so listeners find the layer already hidden.
        if (Platform::RawImage* layer = self->m_backLayer.Get()) layer->Owner()->SetActive(false);
        self->m_onFinished.Invoke();
    });
    return seq;
}

void NotebookSketchPage::CollectElements() {
    // Emptied first, so that collecting again lists no element twice. The true argument below
    // takes in inactive children as well.
    pageElements.clear();
    for (NotebookSketchElement* element : GetComponentsInChildren<NotebookSketchElement>(true)) {
        element->SetRootPage(this);
        pageElements.emplace_back(element);
    }
}

}  // namespace Tovasi::Puzzles
