#pragma once

#include <memory>
#include <string>

#include "platform/math/Vector.h"
#include "platform/render/Texture.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Graphic.h"

namespace Tovasi::Canvas {

// A colouring page: a start image and its size, with outline and region textures on the
// advanced kinds. Authored as "$type"-named JSON assets.
class PageConfig : public Platform::Asset {
public:
    std::string UniqueId;

    virtual Platform::Vector2 GetSize() = 0;
    // The start image; throws std::runtime_error("Unset start image") when there is none.
    std::shared_ptr<Platform::Texture2D> StartImageTexture();
    bool HasStartImage();
    void SetStartImage(std::shared_ptr<Platform::Texture2D> texture) { m_startImageTexture = std::move(texture); }
    // A new start image of that size, every pixel (0, 0, 0, 0), or white at alpha 0.
    void InitTransparentTex2D(int width, int height);
    void InitTransparentTex2D_White(int width, int height);

    template <class V>
    void Reflect(V& v) {
        v("UniqueId", UniqueId);
        Platform::ReflectAssetField(v, "startImageTexture", m_startImageTexture, m_startImagePath);
    }

protected:
    std::shared_ptr<Platform::Texture2D> m_startImageTexture;
    std::string m_startImagePath;
};

class AdvancedPageConfig : public PageConfig {
public:
    virtual std::shared_ptr<Platform::Texture2D> OutlineTexture() = 0;
    virtual std::shared_ptr<Platform::Texture2D> RegionTexture() = 0;
};

class BlankPageConfig : public PageConfig {
public:
    Platform::Vector2 Size;
    Platform::Vector2 GetSize() override;
    template <class V>
    void Reflect(V& v) {
        PageConfig::Reflect(v);
        v("Size", Size);
    }
};

class TransparentPageConfig : public PageConfig {
public:
    Platform::Vector2 Size;
    Platform::Vector2 GetSize() override;
    template <class V>
    void Reflect(V& v) {
        PageConfig::Reflect(v);
        v("Size", Size);
    }
};

class NeighborPaintPgConfig : public AdvancedPageConfig {
public:
    std::string RegionPath;
    Platform::Vector2 Size;
    Platform::Vector2 GetSize() override;
    std::shared_ptr<Platform::Texture2D> OutlineTexture() override { return nullptr; }
    // Loaded once by resource path and cached.
    std::shared_ptr<Platform::Texture2D> RegionTexture() override;
    template <class V>
    void Reflect(V& v) {
        PageConfig::Reflect(v);
        v("RegionPath", RegionPath);
        v("Size", Size);
    }

private:
    std::shared_ptr<Platform::Texture2D> m_regionTexture;
};

class ColoringPageConfig : public AdvancedPageConfig {
public:
    std::string outlinePath;
    std::string RegionPath;
    std::string IconPath;
    Platform::Vector2 GetSize() override;
    std::shared_ptr<Platform::Texture2D> OutlineTexture() override;
    std::shared_ptr<Platform::Texture2D> RegionTexture() override;
    template <class V>
    void Reflect(V& v) {
        PageConfig::Reflect(v);
        v("outlinePath", outlinePath);
        v("RegionPath", RegionPath);
        v("IconPath", IconPath);
    }

private:
    std::shared_ptr<Platform::Texture2D> m_outline, m_region;
};

// Outline and region read from files given by the caller (downloaded pages).
class StreamingColoringPageConfig : public AdvancedPageConfig {
public:
    std::string OutlinePngPath;
    std::string RegionPngPath;
    Platform::Vector2 GetSize() override;
    std::shared_ptr<Platform::Texture2D> OutlineTexture() override;
    std::shared_ptr<Platform::Texture2D> RegionTexture() override;
    template <class V>
    void Reflect(V& v) {
        PageConfig::Reflect(v);
        v("OutlinePngPath", OutlinePngPath);
        v("RegionPngPath", RegionPngPath);
    }

private:
    std::shared_ptr<Platform::Texture2D> m_outline, m_region;
};

}  // namespace Tovasi::Canvas

// Pages are loaded as the kind their "$type" names.
template <>
struct Platform::ResourceLoader<Tovasi::Canvas::PageConfig> {
    static std::shared_ptr<Tovasi::Canvas::PageConfig> Load(const std::string& path);
};
