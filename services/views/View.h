#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderTexture.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"
#include "services/views/ImageEffects.h"

namespace Tovasi {

class ViewManager;

// Holds the camera of one view.
class ViewCamera : public Platform::Behaviour {
public:
    Platform::Ref<Platform::Camera> Camera;

    template <class V>
    void Reflect(V& v) {
        v("Camera", Camera);
    }
};

// One layer of the screen: a camera rendering into a texture that a raw image shows on the
// shared view canvas. Fading the raw image fades the layer; a transparent one stops its camera.
class View {
public:
    Platform::Camera* Camera() const;
    Platform::RawImage* RenderTarget() const { return m_renderTarget.Get(); }
    bool Transparent() const;
    bool Opaque() const;
    float Alpha() const;

    void Init(ViewManager* manager, bool needRefreshCanvas, bool maskSupport, bool useDefaultRTFormat);
    // The manager that holds this view (none before Init or once it is gone).
    ViewManager* Manager() const;
    void ResetCameras(Platform::Vector2 size, bool maskSupport, bool useDefaultRTFormat);
    void SetAlpha(float a);
    void RefreshOpaque();
    Platform::TweenPtr DoFade(float endValue, float duration);

    // The first effect of exactly type T, else null.
    template <class T>
    T* GetPostEffectController() const {
        for (auto& e : m_imageEffects)
            if (auto* p = e.Get(); p && typeid(*p) == typeid(T)) return static_cast<T*>(p);
        return nullptr;
    }
    template <class T>
    void SetPostEffectActive(bool isActive) {
        ForEach<T>([isActive](T* e) { isActive ? e->On() : e->Off(); });
    }
    template <class T>
    void SetPostEffectValue(const std::function<void(T*)>& setter) {
        ForEach<T>(setter);
    }
    const std::vector<Platform::Ref<ImageEffectBase>>& ImageEffects() const { return m_imageEffects; }
    bool Initialised() const { return _initD; }
    // For building a view in code (tools and tests); content authors it.
    void Bind(ViewCamera* camera, Platform::RawImage* target) {
        m_viewCamera = camera;
        m_renderTarget = target;
    }

    template <class V>
    void Reflect(V& v) {
        v("m_viewCamera", m_viewCamera);
        v("m_renderTarget", m_renderTarget);
    }

private:
    template <class T, class F>
    void ForEach(F&& fn) {
        for (auto& e : m_imageEffects)
            if (auto* p = e.Get(); p && typeid(*p) == typeid(T)) fn(static_cast<T*>(p));
    }
    std::shared_ptr<Platform::RenderTexture> CreateRT(int width, int height, bool maskSupport,
                                                      bool useDefaultRTFormat) const;
    void Show(std::shared_ptr<Platform::RenderTexture> rt);

    Platform::Ref<ViewCamera> m_viewCamera;
    Platform::Ref<Platform::RawImage> m_renderTarget;
    Platform::Ref<ViewManager> m_viewManager;
    bool m_toRefreshCanvas = false;
    std::vector<Platform::Ref<ImageEffectBase>> m_imageEffects;
    bool _initD = false;
};

}  // namespace Tovasi
