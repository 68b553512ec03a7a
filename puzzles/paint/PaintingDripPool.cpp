/*
 * Runs pooled ink drips that stamp drops onto a canvas while their particles play. Get hands out a
 * drip and marks it as in use, Init ties it to a canvas and a colour and starts its particles, and
 * Update then queues a drop stamp per frame. When the particles stop, ResetPlayer ends the
 * painting and offers the drip to the canvas for recycling.
 */
#include "puzzles/paint/PaintingDripPool.h"

#include <vector>

#include "platform/core/SceneObject.h"
#include "platform/serial/Register.h"
#include "puzzles/canvas/Brush.h"
#include "puzzles/canvas/CanvasCameraController.h"
#include "puzzles/canvas/CanvasController.h"

PLATFORM_REGISTER_COMPONENT(Tovasi::Puzzles::PaintingParticlePlayer)

namespace Tovasi::Puzzles {

// ---- PaintingParticlePlayer ----

void PaintingParticlePlayer::Init(Canvas::BrushContext& context, Platform::Color color) {
    m_particleSys = GetComponent<Platform::ParticleSystem>();
    m_startColor = color;
    m_paintController = context.Canvas;
    Canvas::CanvasCameraController* camera = context.Canvas ? context.Canvas->CanvasCameraController.Get() : nullptr;
    m_paintCommandBuffer = camera ? camera->commandBuffer : nullptr;
    m_rendering = true;
    if (Platform::ParticleSystem* ps = m_particleSys.Get()) {
        // Init runs again on each reuse, so the handler is added just once; a second one would
        // reset the drip twice per stop.
        if (!m_listening) {
            ps->stopAction = Platform::ParticleSystemStopAction::Callback;
            ps->OnParticleSystemStopped.AddLambda([this](Platform::ParticleSystem*) { ResetPlayer(); }, this);
            m_listening = true;
        }
        ps->Play();
    }
}

void PaintingParticlePlayer::Update() {
    if (!m_rendering || !m_paintCommandBuffer || !DropTexture) return;
    Canvas::CanvasController* canvas = m_paintController.Get();
    if (!canvas) return;
    canvas->QueueStamp(DropTexture, canvas->WorldToTexturePixel(GetTransform()->Position()), DropSize, m_startColor);
}

void PaintingParticlePlayer::ResetPlayer() {
    m_rendering = false;
    if (Canvas::CanvasController* canvas = m_paintController.Get()) canvas->RecycleDrip(this);
    if (Platform::ParticleSystem* ps = m_particleSys.Get()) ps->Clear();
    m_startColor = Platform::Color::Clear();
}

// The pool tracks drips in use by raw pointer, so a destroyed one must leave the set before
// ClearAll can touch it.
void PaintingParticlePlayer::OnDestroy() {
    if (Canvas::CanvasController* canvas = m_paintController.Get())
        if (Puzzles::PaintingDripPool* pool = canvas->GetDrip()) pool->Forget(this);
}

// ---- PaintingDripPool ----

PaintingDripPool::PaintingDripPool(PaintingParticlePlayer* drip, Platform::SceneObject* parent) {
    Build(drip, DEFAULT_SPAWN_SIZE, parent);
}

PaintingDripPool::~PaintingDripPool() = default;

PaintingParticlePlayer* PaintingDripPool::Get() {
    PaintingParticlePlayer* drip = TakeOrGrow(DEFAULT_SPAWN_SIZE, MaxInitializeCount);
    if (!drip) return nullptr;
    if (m_root) drip->GetTransform()->SetParent(m_root->GetTransform(), false);
    drip->Owner()->SetActive(true);
    m_usingDrips.insert(drip);
    return drip;
}

void PaintingDripPool::Recycle(PaintingParticlePlayer* drip) {
    if (!drip) return;
    m_usingDrips.erase(drip);
    // A drip that is already idle is not added again, or two later Get calls could hand out the
    // same one.
    for (const auto& idle : m_pool)
        if (idle.Get() == drip) return;
    drip->Owner()->SetActive(false);
    if (m_root) drip->GetTransform()->SetParent(m_root->GetTransform(), false);
    m_pool.emplace_back(drip);
}

void PaintingDripPool::Forget(PaintingParticlePlayer* drip) { m_usingDrips.erase(drip); }

void PaintingDripPool::ClearAll() {
    // Works on a copy, because ResetPlayer can lead back to Recycle, which erases from the set
    // being walked.
    std::vector<PaintingParticlePlayer*> drips(m_usingDrips.begin(), m_usingDrips.end());
    for (PaintingParticlePlayer* drip : drips) {
        drip->ResetPlayer();
        // A drip whose canvas is gone cannot hand itself back.
        if (m_usingDrips.count(drip)) Recycle(drip);
    }
}

}  // namespace Tovasi::Puzzles
