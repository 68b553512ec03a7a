/*
 * Holds the shared working parts of repair painting: judging shares, measuring a stroke in slices,
 * preparing page and overlays, and building the restore and erase animations. A measurement starts
 * with Begin, which copies the layer, and continues with Step until that returns true; the shares
 * can then go to JudgeStroke. The animations report back through callbacks, which is where a
 * caller clears the strokes and changes state.
 */
#include "puzzles/repair/RepairPaintKit.h"

#include <algorithm>
#include <cstdio>

#include "platform/core/SceneObject.h"
#include "platform/ui/RectTransform.h"
#include "puzzles/canvas/BackLayerController.h"
#include "puzzles/canvas/CanvasController.h"
#include "puzzles/canvas/PageConfig.h"
#include "puzzles/paint/PuzzlePaintSettings.h"
#include "puzzles/paint/EraserController.h"
#include "services/audio/ZEBAudioManager.h"
#include "services/util/RenderTextureHelper.h"

namespace Tovasi::Puzzles {

using Platform::TweenPtr;

StrokeVerdict JudgeStroke(const RepairPaintResult& result, const RepairRates& rates) {
    if (result.WrongColor > rates.WrongColor) return StrokeVerdict::WrongColor;
    if (result.Fail > rates.Fail) return StrokeVerdict::WrongArea;
    if (result.Success > rates.Success) return StrokeVerdict::Restore;
    return StrokeVerdict::Stay;
}

bool IsMinorIncorrect(float fail, float success, const RepairRates& rates) {
    const float correct = std::max(0.0f, success);
    // With a fail rate of 0.2 and a success rate of 0.8, a miss is minor when fail is below 0.4
    // and success is above 1.3 * 0.8 - 0.3 = 0.74.
    return fail < 2 * rates.Fail && correct > 1.3f * rates.Success - 0.3f;
}

std::string ShareText(float share) {
    // Rounds to two decimals, so 0.456 becomes 0.46.
    char text[32];
    std::snprintf(text, sizeof text, "%.2f", double(share));
    return text;
}

void SlicedMeasure::Begin(Platform::RenderTexture& layer) {
    // The cached copy is reused while the layer keeps its size and dropped when either dimension
    // changes.
    if (m_cache && (m_cache->Width() != layer.Width() || m_cache->Height() != layer.Height())) m_cache.reset();
    // Copied once per measurement, so all slices read the same picture even if the layer changes
    // between frames.
    m_cache = RenderTextureHelper::RenderTex2Tex2D(layer, m_cache);
    m_slice = 1;
}

bool SlicedMeasure::Step(const std::vector<RepairPaintSampler*>& samplers, int8_t ink) {
    // At 0 no measurement is under way, and Step returns false until Begin sets it to 1.
    if (m_slice < 1) return false;
    // Counts from 1 here, while samplers number slices from 0. If TOTAL_SLICE were 4, four calls
    // would pass 0, 1, 2 and 3, and the fourth would return true.
    const int slice = m_slice++;
    // Slices are counted even without a copy, so the caller still gets its end signal.
    if (m_cache)
        for (RepairPaintSampler* sampler : samplers)
            if (sampler) sampler->UpdatePaintedSliced(slice - 1, TOTAL_SLICE, *m_cache, ink);
    if (m_slice <= TOTAL_SLICE) return false;
    m_slice = 0;
    return true;
}

Platform::SceneObject* CreatePrerenderRoot(Canvas::CanvasController* canvas, const char* name) {
    if (canvas && !canvas->IsInitialized()) canvas->Init();
    Platform::RawImage* layer =
        canvas && canvas->BackLayerController ? canvas->BackLayerController->Image() : nullptr;
    Platform::Transform* parent = layer ? layer->GetTransform()->Parent() : (canvas ? canvas->GetTransform() : nullptr);
    Platform::SceneObject* root = Platform::SceneObject::Create(name);
    if (parent) {
        root->GetTransform()->SetParent(parent, false);
        root->SetLayer(parent->Owner()->Layer());
    }
    if (layer) {
        Platform::RectTransform* rect = Platform::RectTransform::Ensure(root);
        // Anchors from 0 to 1 with no size delta make the root fill its parent.
        rect->SetAnchorMin({0, 0});
        rect->SetAnchorMax({1, 1});
        rect->SetSizeDelta({0, 0});
    }
    root->GetTransform()->SetLocalPosition({0, 0, 0});
    root->GetTransform()->SetLocalScale({1, 1, 1});
    // One place after the stroke layer, so the overlays draw directly over the strokes.
    if (layer) root->GetTransform()->SetSiblingIndex(layer->GetTransform()->GetSiblingIndex() + 1);
    return root;
}

Platform::Vector2 PaintingSize(const PaintTexture& texture, Canvas::CanvasController* canvas) {
    // A key without a setting falls through to the picture on show, and then to the painting
    // rectangle.
    if (const PaintSetting* paint = texture.Key.empty() ? nullptr : texture.Setting()) return paint->Size;
    if (Platform::RawImage* related = canvas ? canvas->PaintingRelatedImage() : nullptr)
        if (std::shared_ptr<Platform::Texture> picture = related->GetTexture())
            return {float(picture->Width()), float(picture->Height())};
    if (Platform::RectTransform* rect = canvas ? canvas->PaintingRelative() : nullptr) return rect->SizeDelta();
    return {};
}

std::shared_ptr<Canvas::PageConfig> RepairPage(const std::string& pagePath, Platform::Vector2 size) {
    std::shared_ptr<Canvas::PageConfig> page;
    if (!pagePath.empty()) page = Platform::Resources::Load<Canvas::PageConfig>(pagePath);
    // A path that fails to load ends in the blank page, just as an empty path does.
    if (page) return page;
    auto blank = std::make_shared<Canvas::BlankPageConfig>();
    blank->UniqueId = "RPaint";
    // Fractions are cut off so the page size matches its texture: 1023.6 becomes 1023.
    blank->Size = {float(int(size.x)), float(int(size.y))};
    blank->InitTransparentTex2D(int(size.x), int(size.y));
    return blank;
}

void SetOverlayShown(Platform::Graphic* image, bool shown, float alpha) {
    if (!image) return;
    // The alpha is set before activation, so the image does not appear with its old value.
    image->SetColor(image->GetColor().WithAlpha(alpha));
    image->Owner()->SetActive(shown);
}

namespace {

TweenPtr FadeGraphic(Platform::Graphic* graphic, float to, float time, Platform::Ease ease) {
    Platform::Ref<Platform::Graphic> ref(graphic);
    // Without a graphic the tween runs from the target to itself. It still takes its time, so
    // completion callbacks go on working.
    const float from = graphic ? graphic->GetColor().a : to;
    return Platform::Tweens::Float(from, to, time,
                                   [ref](float a) {
                                       if (ref) ref->SetColor(ref->GetColor().WithAlpha(a));
                                   })
        ->SetEase(ease);
}

}  // namespace

TweenPtr PlayRestoreSequence(const RepairPaintingSetting& area, const std::string& fxSound,
                             Platform::RawImage* backLayer, float overlayFadeIn, float strokesFadeOut,
                             std::function<void()> onStrokesGone, const Platform::Trackable* link) {
    Platform::SequencePtr seq = Platform::Sequence::Create();
    Platform::Ref<PrerenderFX> fx = area.PrerenderEffect;
    const Platform::Color tint = area.InkColor;
    // Captures copies, because the callback runs after this function has returned and the area
    // reference may no longer hold.
    seq->AppendCallback([fx, tint, fxSound] {
        if (PrerenderFX* effect = fx.Get()) {
            effect->Play(tint);
            if (!fxSound.empty() && Audio::ZEBAudioManager::HasCreated())
                Audio::ZEBAudioManager::I()->PlaySoundOneShot(fxSound);
        }
    });
    if (Platform::Graphic* overlay = area.PrerenderImage.Get())
        seq->Append(FadeGraphic(overlay, 1, overlayFadeIn, Platform::Ease::OutQuad));
    TweenPtr strokes = FadeGraphic(backLayer, 0, strokesFadeOut, Platform::Ease::OutQuad);
    // Tied to the stroke fade, not to the whole sequence: with a 2 second overlay fade and a 0.5
    // second stroke fade, it fires after 0.5 seconds, while the overlay is still appearing.
    strokes->OnComplete(std::move(onStrokesGone));
    // Both fades run side by side; without an overlay there is nothing to join, so the stroke fade
    // is appended by itself.
    if (area.PrerenderImage)
        seq->Join(strokes);
    else
        seq->Append(strokes);
    seq->SetLink(link);
    return seq;
}

TweenPtr PlayEraseSequence(EraserController* eraser, Platform::RawImage* backLayer, std::function<void()> onErased,
                           const Platform::Trackable* link) {
    Platform::SequencePtr seq = Platform::Sequence::Create();
    TweenPtr erase = eraser ? eraser->PlayEraserAnim() : nullptr;
    // The strokes fade for as long as the eraser moves, delay included: 0.8 plus 0.2 gives 1
    // second. Without an eraser animation the time is 0.
    const float time = erase ? erase->Duration() + erase->Delay() : 0.0f;
    if (erase) seq->Append(erase);
    TweenPtr fade = FadeGraphic(backLayer, 0, time, Platform::Ease::Linear);
    if (erase)
        seq->Join(fade);
    else
        seq->Append(fade);
    // Set on the whole sequence, so it waits for both the eraser and the fade.
    seq->OnComplete(std::move(onErased));
    seq->SetLink(link);
    return seq;
}

}  // namespace Tovasi::Puzzles
