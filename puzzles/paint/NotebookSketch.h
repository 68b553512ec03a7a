#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.h"
#include "platform/core/Delegate.h"
#include "platform/tween/Ease.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"

namespace Tovasi::Canvas {
class BackLayerController;
class CanvasController;
}  // namespace Tovasi::Canvas

namespace Tovasi::Puzzles {

class NotebookSketchPage;

// One fade of a sketch's finishing performance.
struct SketchFade {
    float Time = 0.5f;
    Platform::Ease Curve = Platform::Ease::Linear;
    float Delay = 0;

    template <class V>
    void Reflect(V& v) {
        v("Time", Time);
        v("Curve", Curve);
        v("Delay", Delay);
    }
};

// An element of a notebook page the player sketches: its line drawing, its finished look and
// caption, and where the pencil starts and waits.
class NotebookSketchElement : public Platform::Behaviour {
public:
    Platform::Ref<Platform::Image> Original, Colored, Text;
    Platform::Ref<Platform::Transform> PencilStartPivot, PencilWaitPivot;

    // Replaces the canvas's back layer with a new one laid over this element.
    void CreateSketchToCanvas(Canvas::CanvasController* canvas);
    // Places the back layer over the drawing: on a copy of the page, clipped by a mask of the
    // drawing's own shape.
    void Init(Canvas::BackLayerController* backLayer);
    void RemoveClonePage();
    void RemoveMaskImage();
    std::shared_ptr<Platform::Texture2D> GetTexture() const;
    // Fades the sketch out, the caption in and the drawing over to its finished look.
    Platform::SequencePtr FinishPerform(const SketchFade& pageFadeOut, const SketchFade& textFadeIn,
                                        const SketchFade& crossFade);

    Platform::Event<>& OnCrossFade() { return m_onCrossFade; }
    Platform::Event<>& OnFinished() { return m_onFinished; }
    NotebookSketchPage* RootPage() const { return m_rootPage.Get(); }
    void SetRootPage(NotebookSketchPage* page) { m_rootPage = page; }
    Platform::Image* MaskImage() const { return m_maskImage.Get(); }
    Platform::Image* ClonedPage() const { return m_clonedPage.Get(); }
    Platform::RawImage* BackLayerImage() const { return m_backLayer.Get(); }
    const std::string& ItemKey() const { return m_itemKey; }
    void SetItemKey(const std::string& key) { m_itemKey = key; }

    template <class V>
    void Reflect(V& v) {
        v("Original", Original);
        v("Colored", Colored);
        v("Text", Text);
        v("m_onCrossFade", m_onCrossFade);
        v("m_onFinished", m_onFinished);
        v("PencilStartPivot", PencilStartPivot);
        v("PencilWaitPivot", PencilWaitPivot);
        v("m_itemKey", m_itemKey);
    }

protected:
    void Start() override;

private:
    Platform::Ref<Platform::Image> m_maskImage;
    Platform::Ref<NotebookSketchPage> m_rootPage;
    Platform::Ref<Platform::Mask> m_mask;
    Platform::Ref<Platform::Image> m_clonedPage;
    Platform::Ref<Platform::RawImage> m_backLayer;
    Platform::Event<> m_onCrossFade, m_onFinished;
    std::string m_itemKey;
};

// A notebook page of sketch elements over its background.
class NotebookSketchPage : public Platform::Behaviour {
public:
    Platform::Ref<Platform::Image> NoteBookPage;

    const std::vector<Platform::Ref<NotebookSketchElement>>& PageElements() const { return pageElements; }
    // Collects the elements among the children and gives each this page.
    void CollectElements();

    template <class V>
    void Reflect(V& v) {
        v("NoteBookPage", NoteBookPage);
    }

protected:
    void Awake() override { CollectElements(); }

private:
    std::vector<Platform::Ref<NotebookSketchElement>> pageElements;
};

}  // namespace Tovasi::Puzzles
