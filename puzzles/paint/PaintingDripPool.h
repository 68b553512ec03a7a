#pragma once

#include <memory>
#include <set>

#include "framework/core/ObjectPool.h"
#include "platform/animation/ParticleSystem.h"
#include "platform/core/Component.h"
#include "platform/render/Color.h"
#include "platform/render/CommandBuffer.h"
#include "platform/render/Texture.h"
#include "platform/resources/Resources.h"
#include "platform/ui/Graphic.h"

namespace Tovasi::Canvas {
class CanvasController;
struct BrushContext;
}  // namespace Tovasi::Canvas

namespace Tovasi::Puzzles {

// An ink drip on a drip template: while it runs it paints its drop into the back layer through the
// canvas camera's command buffer, in the colour of the stroke it fell from.
class PaintingParticlePlayer : public Platform::Behaviour {
public:
    // The drop's shape (alpha) and its size in back-layer pixels.
    std::shared_ptr<Platform::Texture2D> DropTexture;
    float DropSize = 8;

    void Init(Canvas::BrushContext& context, Platform::Color color);
    void ResetPlayer();
    bool IsRendering() const { return m_rendering; }
    Platform::Color StartColor() const { return m_startColor; }
    Platform::ParticleSystem* Particles() const { return m_particleSys.Get(); }

    template <class V>
    void Reflect(V& v) {
        Platform::ReflectAssetField(v, "DropTexture", DropTexture, m_dropPath);
        v("DropSize", DropSize);
    }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    Platform::Ref<Platform::ParticleSystem> m_particleSys;
    std::shared_ptr<Platform::CommandBuffer> m_paintCommandBuffer;
    Platform::Ref<Canvas::CanvasController> m_paintController;
    Platform::Color m_startColor = Platform::Color::Clear();
    bool m_rendering = false;
    bool m_listening = false;
    std::string m_dropPath;
};

// The canvas's drips: two copies of the template at first, two more whenever it runs dry.
class PaintingDripPool : public Orvane::ObjectPool<PaintingParticlePlayer> {
public:
    static constexpr int DEFAULT_SPAWN_SIZE = 2;
    int MaxInitializeCount = DEFAULT_SPAWN_SIZE;

    PaintingDripPool(PaintingParticlePlayer* drip, Platform::SceneObject* parent);
    ~PaintingDripPool() override;
    PaintingParticlePlayer* Get() override;
    void Recycle(PaintingParticlePlayer* drip) override;
    void ClearAll();
    // Drops a drip destroyed while in use.
    void Forget(PaintingParticlePlayer* drip);
    int UsingCount() const { return static_cast<int>(m_usingDrips.size()); }

private:
    std::set<PaintingParticlePlayer*> m_usingDrips;
};

}  // namespace Tovasi::Puzzles
