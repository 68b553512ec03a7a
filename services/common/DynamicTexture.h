#pragma once

#include <memory>
#include <string>

#include "platform/core/Component.h"
#include "platform/render/Renderer.h"
#include "platform/render/Texture.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/SpriteRenderer.h"

namespace Tovasi {

// Shows a painting the player saved ("Saves"/FILE_NPCTex.png) on its renderer, or a default.
class DynamicTexture : public Platform::Behaviour {
public:
    static constexpr const char* MAIN_TEX = "_MainTex";

    bool SupportLoadFile = true;
    std::string FileName;
    std::shared_ptr<Platform::Texture2D> DefaultTexture;

    // Shows the texture on the renderer when the object is active in the hierarchy; the
    // texture is remembered either way.
    virtual void Refresh(std::shared_ptr<Platform::Texture2D> texture);
    const std::shared_ptr<Platform::Texture2D>& Shown() const { return m_texture; }
    // The saved file for FileName, or "" when none is there (or recording is off).
    std::string SavedFilePath() const;

    template <class V>
    void Reflect(V& v) {
        v("SupportLoadFile", SupportLoadFile);
        v("FileName", FileName);
        Platform::ReflectAssetField(v, "DefaultTexture", DefaultTexture, m_defaultTexturePath);
    }

protected:
    void Awake() override;
    // The saved picture when there is one (null otherwise).
    std::shared_ptr<Platform::Texture2D> LoadSaved() const;

    std::shared_ptr<Platform::Texture2D> m_texture;

private:
    Platform::Ref<Platform::Renderer> m_renderer;
    std::string m_defaultTexturePath;
};

// The same for a sprite renderer: the saved picture replaces the sprite, sized and pivoted as
// the authored one; without a file the authored sprite stays.
class DynamicSprite : public DynamicTexture {
public:
    void Refresh(std::shared_ptr<Platform::Texture2D> texture) override;

protected:
    void Awake() override;

private:
    Platform::Ref<Platform::SpriteRenderer> m_spriteRenderer;
};

}  // namespace Tovasi
