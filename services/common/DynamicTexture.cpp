/*
 * Puts a saved picture, looked up by file name, on an object's renderer. Awake caches the renderer
 * first, then asks LoadSaved for the picture and hands it to the virtual Refresh, which does the
 * drawing. DynamicTexture overrides the texture in a property block, while DynamicSprite builds a
 * new sprite in the shape of the current one.
 */
#include "services/common/DynamicTexture.h"

#include <filesystem>

#include "platform/core/SceneObject.h"
#include "platform/render/TextureIO.h"
#include "platform/resources/Resources.h"
#include "platform/serial/Register.h"
#include "services/util/RenderTextureHelper.h"
#include "storydata/save/DeviceCacher.h"

namespace Tovasi {

using namespace Platform;

std::string DynamicTexture::SavedFilePath() const {
    if (!GameFlow::DeviceCacher::IsRecord() || !SupportLoadFile) return "";
    std::filesystem::path file = std::filesystem::path(GameFlow::DeviceCacher::ExternalSavefileDirectory()) /
                                 (FileName + GameFlow::DeviceCacher::NPC_TEXTURE_SUFFIX);
    std::error_code ec;
    // With the error code overload, a path that can't be examined counts as no file instead of
    // throwing.
    return std::filesystem::is_regular_file(file, ec) ? file.string() : "";
}

std::shared_ptr<Texture2D> DynamicTexture::LoadSaved() const {
    std::string path = SavedFilePath();
    return path.empty() ? nullptr : TextureIO::LoadFile(path);
}

void DynamicTexture::Awake() {
    Behaviour::Awake();
    m_renderer = Owner()->GetComponent<Renderer>();
    if (auto saved = LoadSaved()) {
        Refresh(saved);
        return;
    }
    // The default is loaded by path just when no saved picture was found and no texture was set
    // directly.
    if (!DefaultTexture && !m_defaultTexturePath.empty())
        DefaultTexture = Resources::Load<Texture2D>(m_defaultTexturePath);
    if (DefaultTexture) Refresh(DefaultTexture);
}

void DynamicTexture::Refresh(std::shared_ptr<Texture2D> texture) {
    if (Owner()->ActiveInHierarchy()) {
        if (Renderer* r = m_renderer.Get()) {
            MaterialPropertyBlock block;
            // Starts from the block already on the renderer, so its other overrides are written
            // back along with the texture.
            r->GetPropertyBlock(block);
            block.SetTexture(MAIN_TEX, texture);
            r->SetPropertyBlock(block);
        }
    }
    m_texture = std::move(texture);
}

void DynamicSprite::Awake() {
    // Calls Behaviour's Awake and not DynamicTexture's, so DefaultTexture is not applied here.
    Behaviour::Awake();
    m_spriteRenderer = Owner()->GetComponent<SpriteRenderer>();
    if (auto saved = LoadSaved()) Refresh(saved);
}

void DynamicSprite::Refresh(std::shared_ptr<Texture2D> texture) {
    SpriteRenderer* r = m_spriteRenderer.Get();
    if (!r || !texture) return;
    auto current = r->GetSprite();
    if (!current) return;
    // The pivot from the authored sprite's bounds: 0.5 - centre / extent * 0.5 per axis.
    Vector2 size = current->Size();
    Vector2 pivotUnits = {current->NormalizedPivot().x * size.x, current->NormalizedPivot().y * size.y};
    Vector2 centre{size.x * 0.5f - pivotUnits.x, size.y * 0.5f - pivotUnits.y};
    Vector2 extent{size.x * 0.5f, size.y * 0.5f};
    // Size (2, 4) with normalized pivot (0.25, 0) gives centre (0.5, 2) and extent (1, 2), hence
    // pivot (0.25, 0) again. An axis without extent falls back to the middle, which avoids a
    // division by zero.
    Vector2 pivot{extent.x != 0 ? 0.5f - centre.x / extent.x * 0.5f : 0.5f,
                  extent.y != 0 ? 0.5f - centre.y / extent.y * 0.5f : 0.5f};
    int w = static_cast<int>(current->GetRect().width), h = static_cast<int>(current->GetRect().height);
    if (w <= 0 || h <= 0 || texture->Width() <= 0 || texture->Height() <= 0) return;
    auto resized = RenderTextureHelper::Resize(*texture, w, h);
    resized->filterMode = FilterMode::Point;
    r->SetSprite(Sprite::Create(resized, Rect(0, 0, static_cast<float>(w), static_cast<float>(h)), pivot,
                                current->PixelsPerUnit()));
    // Keeps the resized copy, so Shown returns that and not the texture passed in.
    m_texture = std::move(resized);
}

}  // namespace Tovasi

PLATFORM_REGISTER_COMPONENT(Tovasi::DynamicTexture)
PLATFORM_REGISTER_COMPONENT(Tovasi::DynamicSprite)
