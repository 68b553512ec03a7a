#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Delegate.h"
#include "platform/render/Color.h"
#include "platform/render/Sprite.h"
#include "platform/serial/FieldCopy.h"
#include "platform/serial/Json.h"
#include "platform/ui/DrawOrder.h"
#include "platform/ui/UIBehaviour.h"

namespace Platform {

class Material;
class Canvas;

// A reflected asset field: authored content names the resource path; copies (Instantiate) share
// the asset itself, also one made at run time.
template <class V, class T>
void ReflectAssetField(V& v, const char* name, std::shared_ptr<T>& asset, std::string& path) {
    if constexpr (std::is_same_v<V, detail::FieldCollector> || std::is_same_v<V, detail::FieldAssigner>) {
        v(name, asset);
    }
    v(name, path);
}

// A drawable UI element: colour, raycast target, material (none = the default UI material).
class Graphic : public UIBehaviour {
public:
    Color GetColor() const { return m_color; }
    virtual void SetColor(Color c) { m_color = c; }
    // Alpha times the canvas groups above.
    float EffectiveAlpha() const;
    bool RaycastTarget() const { return m_raycastTarget; }
    void SetRaycastTarget(bool v) { m_raycastTarget = v; }

    const std::shared_ptr<Material>& GetMaterial() const { return m_material; }
    void SetMaterial(std::shared_ptr<Material> m) { m_material = std::move(m); }
    bool UsesDefaultMaterial() const { return !m_material; }
    const std::string& MaterialName() const { return m_materialName; }
    void SetMaterialName(std::string n) { m_materialName = std::move(n); }
    // The canvas renderer skips this graphic when its alpha is 0 (cull transparent mesh).
    bool cullTransparentMesh = false;

    // ---- for hit-testing and drawing ----
    Canvas* GetCanvas() const;
    // The rectangle in screen pixels. Overlay canvases map world units to pixels directly;
    // camera and world canvases need the event system's camera conversion of GetWorldCorners.
    Rect ScreenRect() const;
    // Takes part in hit tests: active and enabled, raycast target, and every canvas group above
    // blocks raycasts.
    bool IsRaycastCandidate() const;
    // Whether it draws: active, enabled, has a canvas, effective alpha above 0 or not culled.
    bool IsDrawn() const;
    // Order within the sorting canvas: depth-first position in the hierarchy (later on top).
    int Depth() const;
    // Place in the order of drawing and hit testing (see DrawOrder.h); greater draws on top.
    DrawOrderKey DrawOrder() const;
    // All live graphics, in creation order.
    static std::vector<Graphic*> AllGraphics();
    // Graphics that draw, bottom first.
    static std::vector<Graphic*> GraphicsInDrawOrder();

    template <class V>
    void Reflect(V& v) {
        v("m_Color", m_color);
        v("m_RaycastTarget", m_raycastTarget);
        if constexpr (std::is_same_v<V, detail::FieldCollector> || std::is_same_v<V, detail::FieldAssigner>) {
            v("m_Material", m_material);
        }
        v("m_Material", m_materialName);
        v("m_CullTransparentMesh", cullTransparentMesh);
    }

    Graphic();
    ~Graphic() override;

protected:
    Color m_color = Color::White();
    bool m_raycastTarget = true;
    std::shared_ptr<Material> m_material;
    std::string m_materialName;
};

// Image of a sprite; Filled images show a part given by fillAmount.
class Image : public Graphic {
public:
    enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
    enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };

    std::shared_ptr<Sprite> GetSprite() const;
    void SetSprite(std::shared_ptr<Sprite> s);
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Horizontal;
    int fillOrigin = 0;
    bool fillClockwise = true;
    bool preserveAspect = false;
    float FillAmount() const { return m_fillAmount; }
    void SetFillAmount(float f) { m_fillAmount = Mathf::Clamp01(f); }
    // Sets the rectangle to the sprite's size in texels (nothing without a sprite).
    void SetNativeSize();

    template <class V>
    void Reflect(V& v) {
        Graphic::Reflect(v);
        ReflectAssetField(v, "m_Sprite", m_sprite, m_spritePath);
        v("m_Type", type);
        v("m_FillMethod", fillMethod);
        v("m_FillAmount", m_fillAmount);
        v("m_FillOrigin", fillOrigin);
        v("m_FillClockwise", fillClockwise);
        v("m_PreserveAspect", preserveAspect);
    }

private:
    mutable std::shared_ptr<Sprite> m_sprite;
    std::string m_spritePath;
    float m_fillAmount = 1;
};
PLATFORM_ENUM(Image::Type, Simple, Sliced, Tiled, Filled)
PLATFORM_ENUM(Image::FillMethod, Horizontal, Vertical, Radial90, Radial180, Radial360)

// Image of any texture (render textures included) with a uv rectangle.
class RawImage : public Graphic {
public:
    const std::shared_ptr<Texture>& GetTexture() const;
    void SetTexture(std::shared_ptr<Texture> t) { m_texture = std::move(t); }
    Rect uvRect{0, 0, 1, 1};
    void SetNativeSize();

    template <class V>
    void Reflect(V& v) {
        Graphic::Reflect(v);
        ReflectAssetField(v, "m_Texture", m_texture, m_texturePath);
        v("m_UVRect", uvRect);
    }

private:
    mutable std::shared_ptr<Texture> m_texture;
    std::string m_texturePath;
};

// Clips children to the rectangle of this object's graphic.
class Mask : public UIBehaviour {
public:
    bool showMaskGraphic = true;
    // Whether a screen point lies inside the mask's rectangle.
    bool IsInside(Vector2 screenPoint) const;
    template <class V>
    void Reflect(V& v) {
        v("m_ShowMaskGraphic", showMaskGraphic);
    }
};

// Clips children to this rectangle without a graphic.
class RectMask2D : public UIBehaviour {
public:
    bool IsInside(Vector2 screenPoint) const;
};

// Whether `screenPoint` passes every enabled mask above (and on) the object.
bool PassesMasks(const SceneObject* obj, Vector2 screenPoint);

}  // namespace Platform
