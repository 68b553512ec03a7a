#pragma once

#include "framework/core/ObjectPool.h"
#include "platform/animation/ParticleSystem.h"
#include "platform/core/Component.h"
#include "platform/core/Delegate.h"
#include "platform/math/Vector.h"
#include "platform/serial/Reflect.h"

namespace Platform {
class Camera;
class SceneObject;
}  // namespace Platform

namespace Tovasi::Inputs {

enum class InputFXState { Default = 0, Panoramic = 1, Painting = 2 };
PLATFORM_ENUM(InputFXState, Default, Panoramic, Painting)

enum class InputFXEvent { Click = 0, DragEnd = 1, ZoomEnd = 2 };
PLATFORM_ENUM(InputFXEvent, Click, DragEnd, ZoomEnd)

// One feedback effect object: plays its particle system at a point and reports to its pool
// when the particles have stopped.
class InputFX : public Platform::Behaviour {
public:
    void Play(Platform::Vector3 worldPoint);
    bool IsPlaying() const { return m_playing; }
    Platform::ParticleSystem* Particle() const { return m_particle.Get(); }
    void RegisterRecycle(const Platform::Delegate<void(InputFX*)>& callback) { m_recycleAction.Add(callback); }
    void UnregisterRecycle(const Platform::Delegate<void(InputFX*)>& callback) { m_recycleAction.Remove(callback); }
    // The particles have stopped.
    void OnParticleSystemStopped();

    template <class V>
    void Reflect(V&) {}

protected:
    void Awake() override;

private:
    // Takes the object's particle system and has it report its stop here.
    bool BindParticle();
    void OnStopped(Platform::ParticleSystem*) { OnParticleSystemStopped(); }

    Platform::Ref<Platform::ParticleSystem> m_particle;
    bool m_playing = false;
    bool m_warned = false;
    Platform::Event<InputFX*> m_recycleAction;
};

// Pool of effect copies: grows by two whenever every effect is busy.
class InputFXObjPool : public Orvane::ObjectPool<InputFX> {
public:
    static constexpr int DEFAULT_SPAWN_SIZE = 2;
    InputFXObjPool(InputFX* asset, int initializeSize, Platform::SceneObject* parent);
    ~InputFXObjPool() override;
    int MaxInitializeCount = 0;
    InputFX* Get() override;
    void Recycle(InputFX* fx) override;
    void Clear();

private:
    // Identity for the effects' recycle lists.
    struct Owner : Platform::Trackable {
        InputFXObjPool* pool = nullptr;
        void OnRecycle(InputFX* fx) { pool->Recycle(fx); }
    } m_owner;
};

// The effects that answer taps, drag ends and pinch ends, by event kind and scene look.
class InputFXHandler {
public:
    static constexpr int POOL_START_SIZE = 0;
    Platform::Ref<InputFX> Base;

    InputFXHandler() = default;
    InputFXHandler(const InputFXHandler& other) : Base(other.Base) {}
    InputFXHandler& operator=(const InputFXHandler& other) {
        Base = other.Base;
        return *this;
    }
    ~InputFXHandler();
    // The camera whose screen points the effects are placed at.
    Platform::Camera* TransferCamera() const { return m_transferCamera.Get(); }

    void Init(Platform::SceneObject* root, Platform::Camera* camera);
    void SetState(InputFXState state) { m_state = state; }
    InputFXState State() const { return m_state; }
    void Play(InputFXEvent kind, Platform::Vector2 screenPoint);
    bool IsFXPlayable(InputFXEvent kind) const;
    void ClearPool();
    InputFXObjPool* Pool() const { return m_objPool.get(); }

    template <class V>
    void Reflect(V& v) {
        v("Base", Base);
    }

private:
    std::unique_ptr<InputFXObjPool> m_objPool;
    Platform::Ref<Platform::Camera> m_transferCamera;
    InputFXState m_state = InputFXState::Default;
    static const bool s_ruleMatrix[3][3];
};

}  // namespace Tovasi::Inputs
