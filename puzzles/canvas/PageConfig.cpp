/*
 * Supplies a page's size and textures, loading each texture on first request and keeping it. The
 * page kinds differ in whether an authored size or the start image decides the size, and in
 * whether textures come from resources or from files. The loader at the end builds pages from
 * JSON.
 */
#include "puzzles/canvas/PageConfig.h"

#include <stdexcept>

#include "platform/log/Log.h"
#include "platform/render/TextureIO.h"

namespace Tovasi::Canvas {

using namespace Platform;

// The check itself loads the image. A load that yields nothing is not remembered, so the next call
// tries again.
bool PageConfig::HasStartImage() {
    if (!m_startImageTexture && !m_startImagePath.empty())
        m_startImageTexture = Resources::Load<Texture2D>(m_startImagePath);
    return m_startImageTexture != nullptr;
}

std::shared_ptr<Texture2D> PageConfig::StartImageTexture() {
    if (!HasStartImage()) throw std::runtime_error("Unset start image");
    return m_startImageTexture;
}

// Replaces the current start image; the path is then no longer consulted, because the cached
// texture comes first.
void PageConfig::InitTransparentTex2D(int width, int height) {
    auto t = std::make_shared<Texture2D>(width, height, TextureFormat::RGBA32);
    t->SetName("Transparent");
    t->Fill(Color::Clear());
    m_startImageTexture = t;
}

void PageConfig::InitTransparentTex2D_White(int width, int height) {
    InitTransparentTex2D(width, height);
    // Alpha stays 0, but filtering that blends in these pixels mixes in white instead of black.
    m_startImageTexture->Fill(Color(1, 1, 1, 0));
}

namespace {
// Throws when the page has no start image, and so does each GetSize that falls through to it.
Vector2 ImageSize(PageConfig& page) {
    auto t = page.StartImageTexture();
    return {float(t->Width()), float(t->Height())};
}
}  // namespace

// An authored size wins. Otherwise the image's size is stored, so a later change of image does not
// alter it.
Vector2 BlankPageConfig::GetSize() {
    if (Size.Magnitude() > 0) return Size;
    return Size = ImageSize(*this);
}

// The image decides on each call and overwrites an authored size.
Vector2 TransparentPageConfig::GetSize() { return Size = ImageSize(*this); }

Vector2 NeighborPaintPgConfig::GetSize() {
    if (Size.Magnitude() > 0) return Size;
    // Not stored, so an unset size keeps following the image.
    return ImageSize(*this);
}

std::shared_ptr<Texture2D> NeighborPaintPgConfig::RegionTexture() {
    if (!m_regionTexture && !RegionPath.empty()) m_regionTexture = Resources::Load<Texture2D>(RegionPath);
    return m_regionTexture;
}

Vector2 ColoringPageConfig::GetSize() { return ImageSize(*this); }
std::shared_ptr<Texture2D> ColoringPageConfig::OutlineTexture() {
    if (!m_outline && !outlinePath.empty()) m_outline = Resources::Load<Texture2D>(outlinePath);
    return m_outline;
}
std::shared_ptr<Texture2D> ColoringPageConfig::RegionTexture() {
    if (!m_region && !RegionPath.empty()) m_region = Resources::Load<Texture2D>(RegionPath);
    return m_region;
}

Vector2 StreamingColoringPageConfig::GetSize() { return ImageSize(*this); }
std::shared_ptr<Texture2D> StreamingColoringPageConfig::OutlineTexture() {
    // Reads a file path directly, where ColoringPageConfig goes through the resource system.
    if (!m_outline && !OutlinePngPath.empty()) m_outline = TextureIO::LoadFile(OutlinePngPath);
    return m_outline;
}
std::shared_ptr<Texture2D> StreamingColoringPageConfig::RegionTexture() {
    if (!m_region && !RegionPngPath.empty()) m_region = TextureIO::LoadFile(RegionPngPath);
    return m_region;
}

}  // namespace Tovasi::Canvas

std::shared_ptr<Tovasi::Canvas::PageConfig> Platform::ResourceLoader<Tovasi::Canvas::PageConfig>::Load(
    const std::string& path) {
    using Blank = Tovasi::Canvas::BlankPageConfig;
    auto asset = Resources::LoadJsonAsset(
        path, std::type_index(typeid(Tovasi::Canvas::PageConfig)),
        [] { return std::static_pointer_cast<Asset>(std::make_shared<Blank>()); },
        [](Asset& a, const Json& j, JsonReadContext& ctx) {
            // The casts to Blank are unchecked, so this reader must stay paired with the factory
            // above, which makes that type.
            json_detail::ReportUnknownFields(j, static_cast<Blank&>(a), &ctx);
            json_detail::ReadVisitor v{j, &ctx};
            static_cast<Blank&>(a).Reflect(v);
        },
        [](Asset* a) { return dynamic_cast<Tovasi::Canvas::PageConfig*>(a) != nullptr; });
    // Gives null if the asset is missing or is not a page.
    return std::dynamic_pointer_cast<Tovasi::Canvas::PageConfig>(asset);
}

// The concrete kinds are listed; the two abstract bases cannot be instantiated.
PLATFORM_REGISTER_ASSET(Tovasi::Canvas::BlankPageConfig)
PLATFORM_REGISTER_ASSET(Tovasi::Canvas::TransparentPageConfig)
PLATFORM_REGISTER_ASSET(Tovasi::Canvas::NeighborPaintPgConfig)
PLATFORM_REGISTER_ASSET(Tovasi::Canvas::ColoringPageConfig)
PLATFORM_REGISTER_ASSET(Tovasi::Canvas::StreamingColoringPageConfig)
