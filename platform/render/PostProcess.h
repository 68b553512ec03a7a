#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/render/Color.h"
#include "platform/render/Material.h"
#include "platform/render/RenderTexture.h"
#include "platform/resources/Resources.h"

namespace Platform {

// How the bloom threshold measures brightness.
enum class LumaVectorType { Custom = 0, Uniform = 1, sRGB = 2 };
PLATFORM_ENUM(LumaVectorType, Custom, Uniform, sRGB)

// The camera post-process package's values: bloom, colour tint (colorize), vignette,
// brightness and contrast. "Expanded" flags are only for the authoring tool. Animation
// tracks drive a plain copy of them (AnimatedPostProcess).
struct PostProcessValues {
    bool bloomExpanded = false;
    bool bloomEnabled = false;
    float bloomThreshold = 0.6f;
    float bloomIntensity = 1.0f;
    Color bloomTint = Color::White();
    bool preserveAspectRatio = false;
    int bloomPasses = 3;
    int bloomTextureWidth = 256;
    int bloomTextureHeight = 256;
    LumaVectorType bloomLumaCalculationType = LumaVectorType::Uniform;
    Vector3 bloomLumaVector{1.0f / 3, 1.0f / 3, 1.0f / 3};
    bool colorizeExpanded = false;
    bool colorizeEnabled = false;
    Color32 colorize{255, 255, 255, 0};
    bool vignetteExpanded = false;
    bool vignetteEnabled = false;
    float vignetteBeginRadius = 0.166f;
    float vignetteExpandRadius = 1.34f;
    Color vignetteColor = Color::Black();
    bool brightnessContrastExpanded = false;
    bool brightnessContrastEnabled = false;
    float contrast = 0;
    float brightness = 0;

    template <class V>
    void Reflect(V& v) {
        v("bloomExpanded", bloomExpanded);
        v("bloomEnabled", bloomEnabled);
        v("bloomThreshold", bloomThreshold);
        v("bloomIntensity", bloomIntensity);
        v("bloomTint", bloomTint);
        v("preserveAspectRatio", preserveAspectRatio);
        v("bloomPasses", bloomPasses);
        v("bloomTextureWidth", bloomTextureWidth);
        v("bloomTextureHeight", bloomTextureHeight);
        v("bloomLumaCalculationType", bloomLumaCalculationType);
        v("bloomLumaVector", bloomLumaVector);
        v("colorizeExpanded", colorizeExpanded);
        v("colorizeEnabled", colorizeEnabled);
        v("colorize", colorize);
        v("vignetteExpanded", vignetteExpanded);
        v("vignetteEnabled", vignetteEnabled);
        v("vignetteBeginRadius", vignetteBeginRadius);
        v("vignetteExpandRadius", vignetteExpandRadius);
        v("vignetteColor", vignetteColor);
        v("brightnessContrastExpanded", brightnessContrastExpanded);
        v("brightnessContrastEnabled", brightnessContrastEnabled);
        v("contrast", contrast);
        v("brightness", brightness);
    }
};

// The package's settings asset.
class PostProcessSettings : public Asset, public PostProcessValues {
public:
    // The weights that the bloom threshold applies to red, green and blue.
    Vector3 LumaVector() const;

    template <class V>
    void Reflect(V& v) {
        PostProcessValues::Reflect(v);
    }
};

// The package's dual-filter bloom: bright parts above the threshold, blurred at the bloom
// texture size over `bloomPasses` down and up passes.
class BloomRenderer {
public:
    void CreateResources(const PostProcessSettings& settings, int cameraWidth, int cameraHeight);
    void ReleaseResources();
    bool HasResources() const { return static_cast<bool>(m_result); }
    // Whether the bloom fields that shape the resources differ from those set up.
    bool SettingsChanged(const PostProcessSettings& settings) const;
    // The bloom of `source` (the same texture each frame).
    std::shared_ptr<RenderTexture> Apply(const Texture& source, const PostProcessSettings& settings);

private:
    std::shared_ptr<RenderTexture> m_result;
    int m_width = 0, m_height = 0, m_passes = 0;
    bool m_preserveAspect = false;
};

// The shaders of the package, registered by name:
//   "Hidden/PostProcess/PreCompose": pass 0 draws the vignette factor in alpha and the bloom
//     (keyword "BLOOM_ON": the pass is drawn from the bloom result, also set as "_BloomTex";
//     its input x "_BloomIntencity" x "_BloomTint") in colour;
//     keyword "VIGNETTE_ON" with "_VignetteShape".
//   "Hidden/PostProcess/Compose": pass 0 adds "_PreComposeTex", darkens to "_VignetteColor" by
//     its alpha, then "COLORIZE_ON" ("_Colorize") and "BRIGHTNESS_CONTRAST_ON" ("_BrightnessContrast").
struct PostProcessShaders {
    static constexpr const char* PRE_COMPOSE = "Hidden/PostProcess/PreCompose";
    static constexpr const char* COMPOSE = "Hidden/PostProcess/Compose";
    static void EnsureRegistered();
};

// The post-process of one camera: renders its settings asset over what the camera drew.
class PostProcessEffect : public Behaviour {
public:
    std::shared_ptr<PostProcessSettings> settings;

    // Runs the chain on `image` in place (nothing without settings or with nothing enabled).
    void Apply(Texture2D& image);
    // The same, stateless, for any settings.
    static void Render(const PostProcessSettings& settings, const Texture2D& src, Texture2D& dst);

    template <class V>
    void Reflect(V&) {}
};

// Kinds of effect in a post-process profile.
enum class PostEffectType { Bloom = 0, Vignette = 1, ColorTint = 2, BrightnessContrast = 3 };
PLATFORM_ENUM(PostEffectType, Bloom, Vignette, ColorTint, BrightnessContrast)

// A profile of the post-processing stack: settings with one active flag per effect.
class PostProcessProfile : public Asset {
public:
    std::shared_ptr<PostProcessSettings> settings = std::make_shared<PostProcessSettings>();
    bool IsActive(PostEffectType type) const;
    void SetActive(PostEffectType type, bool active);

    template <class V>
    void Reflect(V& v) {
        if (settings) settings->Reflect(v);
    }
};

// A volume holding a profile; global volumes apply to every layer that reaches their layer.
class PostProcessVolume : public Behaviour {
public:
    std::shared_ptr<PostProcessProfile> profile = std::make_shared<PostProcessProfile>();
    bool isGlobal = true;
    float weight = 1;

    template <class V>
    void Reflect(V& v) {
        v("isGlobal", isGlobal);
        v("weight", weight);
    }
};

// On a camera: applies the enabled global volumes (of objects in `volumeLayer`, all when -1)
// after the camera's own post-process.
class PostProcessLayer : public Behaviour {
public:
    int volumeLayer = -1;

    void Apply(Texture2D& image) const;

    template <class V>
    void Reflect(V& v) {
        v("volumeLayer", volumeLayer);
    }
};

}  // namespace Platform
