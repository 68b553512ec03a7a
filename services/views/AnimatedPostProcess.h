#pragma once

#include <memory>

#include "platform/core/Component.h"
#include "platform/render/Camera.h"
#include "platform/render/PostProcess.h"

namespace Tovasi {

// The package settings as an inline value record, so the animation tracks can drive them.
using PostProcessSettingsInline = Platform::PostProcessValues;

// Copies its animated inline values into the panoramic camera's post-process settings each
// late pass, and switches that post-process with itself. Placed on a camera it also renders
// the chain itself with its own `settings`.
class AnimatedPostProcess : public Platform::Behaviour {
public:
    PostProcessSettingsInline settingsInline;
    std::shared_ptr<Platform::PostProcessSettings> settings;

    void PasteValue(Platform::PostProcessSettings& target) const;
    Platform::PostProcessEffect* MainPostProcess() const { return m_mainPostProcess.Get(); }
    // One rendered frame of the camera it is on.
    void OnRenderImage(const Platform::Texture2D& source, Platform::Texture2D& destination);
    // Size of the pre-compose texture made for the last rendered frame.
    Platform::Vector2 PreComposeSize() const;
    static Platform::Vector2 PreComposeSizeFor(int width, int height);

    template <class V>
    void Reflect(V& v) {
        v("settingsInline", settingsInline);
        v("settings", settings);
    }

protected:
    void Start() override;
    void OnEnable() override;
    void OnDisable() override;
    void LateUpdate() override;
    void OnDestroy() override;

private:
    void InjectPostProcess();
    void CreateResourcesIfNeeded(int width, int height);
    void CreateResources(int width, int height);
    void ReleaseResources();
    void SwitchKeyword(bool want, bool& flag, const char* keyword, Platform::Material& material);

    Platform::Ref<Platform::PostProcessEffect> m_mainPostProcess;
    std::shared_ptr<Platform::Material> _preComposeMaterial, _composeMaterial;
    std::unique_ptr<Platform::BloomRenderer> _bloomRenderer;
    std::shared_ptr<Platform::RenderTexture> _preComposeTexture, _bloomResultTexture;
    Platform::Ref<Platform::Camera> _mainCamera;
    int _currentCameraPixelWidth = 0, _currentCameraPixelHeight = 0;
    bool _isColorizeAlreadyEnabled = false, _isBloomAlreadyEnabled = false, _isVignetteAlreadyEnabled = false,
         _isContrastAndBrightnessAlreadyEnabled = false;
    bool m_effectRegistered = false;
};

}  // namespace Tovasi
