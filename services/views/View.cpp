/*
 * Draws one layer of the screen by giving a camera and a raw image the same render texture, so the
 * image shows what the camera renders. Init makes the texture and collects the image effects;
 * ResetCameras later swaps the texture for one of another size. The image's alpha decides
 * visibility: SetAlpha and the tween of DoFade both lead to RefreshOpaque, which switches image
 * and camera and may let the manager reconsider the panorama.
 */
#include "services/views/View.h"

#include <cmath>

#include "platform/core/SceneObject.h"
#include "platform/device/Screen.h"
#include "platform/serial/Register.h"
#include "platform/ui/UITweens.h"
#include "services/views/ViewManager.h"

namespace Tovasi {

Platform::Camera* View::Camera() const {
    ViewCamera* vc = m_viewCamera.Get();
    return vc ? vc->Camera.Get() : nullptr;
}

// Without a raw image the alpha reads 0, so such a view counts as transparent and not as opaque.
float View::Alpha() const {
    auto* raw = m_renderTarget.Get();
    return raw ? raw->GetColor().a : 0.0f;
}

bool View::Transparent() const { return Alpha() == 0.0f; }
bool View::Opaque() const { return m_renderTarget.Get() && Alpha() == 1.0f; }

std::shared_ptr<Platform::RenderTexture> View::CreateRT(int width, int height, bool maskSupport,
                                                        bool useDefaultRTFormat) const {
    auto rt = std::make_shared<Platform::RenderTexture>(
        width, height, maskSupport ? 24 : 0,
        useDefaultRTFormat ? Platform::RenderTextureFormat::Default : Platform::RenderTextureFormat::ARGB32);
    rt->Create();
    return rt;
}

void View::Show(std::shared_ptr<Platform::RenderTexture> rt) {
    if (auto* cam = Camera()) cam->targetTexture = rt;
    if (auto* raw = m_renderTarget.Get()) raw->SetTexture(rt);
}

ViewManager* View::Manager() const { return m_viewManager.Get(); }

void View::Init(ViewManager* manager, bool needRefreshCanvas, bool maskSupport, bool useDefaultRTFormat) {
    if (_initD) return;
    _initD = true;
    m_viewManager = manager;
    m_toRefreshCanvas = needRefreshCanvas;
    Show(CreateRT(Platform::Screen::Width(), Platform::Screen::Height(), maskSupport, useDefaultRTFormat));
    if (auto* raw = m_renderTarget.Get()) raw->cullTransparentMesh = true;
    if (auto* cam = Camera()) cam->SetEnabled(true);
    m_imageEffects.clear();
    if (auto* raw = m_renderTarget.Get())
        for (auto* e : raw->Owner()->GetComponents<ImageEffectBase>()) m_imageEffects.emplace_back(e);
    // Runs after the list is complete, so an effect that asks the view for another one can find
    // it.
    for (auto& e : m_imageEffects)
        if (auto* p = e.Get()) p->Init(this);
}

// The flags are not stored by the view, so the caller has to repeat those it gave to Init.
void View::ResetCameras(Platform::Vector2 size, bool maskSupport, bool useDefaultRTFormat) {
    if (auto* cam = Camera()) {
        if (auto* old = dynamic_cast<Platform::RenderTexture*>(cam->targetTexture.get())) old->Release();
    }
    // Nearest integers, halves to the even neighbour.
    int w = static_cast<int>(std::nearbyint(size.x)), h = static_cast<int>(std::nearbyint(size.y));
    Show(CreateRT(w, h, maskSupport, useDefaultRTFormat));
}

void View::SetAlpha(float a) {
    if (auto* raw = m_renderTarget.Get()) {
        Platform::Color c = raw->GetColor();
        c.a = a;
        raw->SetColor(c);
    }
    RefreshOpaque();
}

// Only an alpha of exactly 0 stops the camera; at 0.01 it still renders. The panoramic view is
// initialised without the refresh flag, because RefreshPanoramicView sets that view's alpha and
// would otherwise call itself without end.
void View::RefreshOpaque() {
    bool visible = !Transparent();
    if (auto* raw = m_renderTarget.Get()) raw->SetEnabled(visible);
    if (auto* cam = Camera()) cam->SetEnabled(visible);
    if (ViewManager* manager = m_viewManager.Get(); m_toRefreshCanvas && manager) manager->RefreshPanoramicView();
}

Platform::TweenPtr View::DoFade(float endValue, float duration) {
    auto* raw = m_renderTarget.Get();
    if (!raw) return nullptr;
    auto t = Platform::DOFade(static_cast<Platform::Graphic*>(raw), endValue, duration);
    if (!t) return nullptr;
    // The tween changes the colour without going through SetAlpha, so each update has to redo the
    // switching. The callback holds a bare pointer, so the view must outlive the tween.
    t->OnUpdate([this] { RefreshOpaque(); });
    return t;
}

}  // namespace Tovasi

PLATFORM_REGISTER_COMPONENT(Tovasi::ViewCamera)
