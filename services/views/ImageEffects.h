#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/render/Material.h"
#include "platform/render/PostProcess.h"
#include "platform/tween/Tween.h"
#include "platform/ui/Graphic.h"

namespace Tovasi {

class View;
class ViewManager;

// An effect on a view's raw image that changes how the image is drawn.
class ImageEffectBase : public Platform::Behaviour {
public:
    virtual void Init(View* view);
    virtual void On() = 0;
    virtual void Off() = 0;
    Platform::Graphic* UIGraphic() const { return m_uiGraphic.Get(); }
    // The view it was given, while the manager that holds that view lives.
    View* GetView() const;

protected:
    void Awake() override;

    // A view is a record of its manager: it is reached only while that manager lives.
    View* m_view = nullptr;
    Platform::Ref<ViewManager> m_viewOwner;
    Platform::Ref<Platform::Graphic> m_uiGraphic;
};

// The golden-angle rotation the bokeh and iris blurs turn their taps by.
inline constexpr Platform::Vector4 GOLDEN_ROT{-0.7373688f, 0.6754904f, -0.6754904f, -0.7373688f};

class BokehBlur : public ImageEffectBase {
public:
    static constexpr float BLUR = 5;
    static constexpr int SAMPLES = 8;
    static constexpr const char* BOKEH_BLUR = "Custom/UI/BokehBlur";

    void On() override;
    void Off() override;
    void SetSize(float s);
    float Size() const { return m_size; }
    Platform::TweenPtr FadeIn(float duration);
    Platform::TweenPtr FadeOut(float duration);
    // The material shared by every bokeh blur, made on first use.
    static std::shared_ptr<Platform::Material> SharedMaterial();

    template <class V>
    void Reflect(V&) {}

private:
    float m_size = 0;
};

class DualBlur : public ImageEffectBase {
public:
    static constexpr float BLUR_MULTIPIER = 3.2e-6f;
    static constexpr const char* DUAL_BLUR = "Custom/UI/DualBlur";

    void On() override;
    void Off() override;
    void SetSize(float s);
    float Size() const { return m_size; }
    // The graphic does not draw with the default UI material.
    bool isBlur() const;
    Platform::TweenPtr FadeIn(float duration);
    Platform::TweenPtr FadeOut(float duration);
    static std::shared_ptr<Platform::Material> SharedMaterial();

    template <class V>
    void Reflect(V&) {}

private:
    void CompletePlaying();
    float m_size = 0;
    Platform::TweenPtr m_playing;
};

class IrisBlur : public ImageEffectBase {
public:
    static constexpr const char* IRIS_BLUR = "Custom/UI/UIIrisBlur";
    float BlurRadius = 1;
    int Iteration = 16;
    float centerOffsetX = 0;
    float centerOffsetY = 0;
    float AreaSize = 8;

    void On() override;
    void Off() override;
    static std::shared_ptr<Platform::Material> SharedMaterial();

    template <class V>
    void Reflect(V& v) {
        v("BlurRadius", BlurRadius);
        v("Iteration", Iteration);
        v("centerOffsetX", centerOffsetX);
        v("centerOffsetY", centerOffsetY);
        v("AreaSize", AreaSize);
    }
};

class TintColor : public ImageEffectBase {
public:
    Platform::Color Color = Platform::Color::White();

    void On() override;
    void Off() override;

    template <class V>
    void Reflect(V& v) {
        v("Color", Color);
    }

private:
    void Apply(Platform::Color c);
};

// Switches the post-process of the view's camera.
class CameraPostEffect : public ImageEffectBase {
public:
    void Init(View* view) override;
    void On() override;
    void Off() override;
    void SetSettings(std::shared_ptr<Platform::PostProcessSettings> settings);
    Platform::PostProcessEffect* PostEffectHandler() const { return m_handler.Get(); }

    template <class V>
    void Reflect(V&) {}

private:
    Platform::Ref<Platform::PostProcessEffect> m_handler;
};

// A plain holder of a post-processing layer and volume.
class PostProcess {
public:
    Platform::Ref<Platform::PostProcessLayer> Layer;
    Platform::Ref<Platform::PostProcessVolume> Volume;

    bool IsPostActive(Platform::PostEffectType type) const;
    void SetPostActive(Platform::PostEffectType type, bool active);
};

}  // namespace Tovasi
