/*
 * Shows a particle effect where a tap, drag or pinch ended. InputFXHandler::Play checks the event
 * kind against the current state, turns the screen point into a world point and takes an effect
 * from its pool. The effect plays, and when its particles stop it invokes its recycle callback,
 * which brings it back to the pool. Init has to run before Play, since Play does nothing while
 * there is no pool.
 */
#include "services/input/InputFX.h"

#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/render/Camera.h"
#include "platform/serial/Register.h"

namespace Tovasi::Inputs {

PLATFORM_REGISTER_COMPONENT(InputFX)

// [event kind][state]
const bool InputFXHandler::s_ruleMatrix[3][3] = {
    {true, true, false},    // Click
    {true, false, false},   // DragEnd
    {false, false, false},  // ZoomEnd
};

void InputFX::Awake() {
    Behaviour::Awake();
    BindParticle();
}

// Tried in Awake and again on each Play until it succeeds, so a particle system added later is
// still found. Once bound it returns early, which keeps the stop callback from being added twice.
bool InputFX::BindParticle() {
    if (m_particle) return true;
    Platform::ParticleSystem* ps = GetComponent<Platform::ParticleSystem>();
    if (!ps) return false;
    m_particle = ps;
    // Notified when the particles stop, rather than the object being disabled or destroyed.
    ps->stopAction = Platform::ParticleSystemStopAction::Callback;
    ps->OnParticleSystemStopped.Add({this, &InputFX::OnStopped});
    return true;
}

void InputFX::Play(Platform::Vector3 worldPoint) {
    GetTransform()->SetPosition(worldPoint);
    // Set before binding, because the failure path below calls OnParticleSystemStopped, which must
    // leave it false.
    m_playing = true;
    if (!BindParticle()) {
        // Nothing to play: the effect goes straight back rather than staying out of its pool.
        if (!m_warned) Platform::Log::Error("[InputFX] " + Owner()->Name() + " has no particle system");
        m_warned = true;
        OnParticleSystemStopped();
        return;
    }
    m_particle->Play();
}

void InputFX::OnParticleSystemStopped() {
    m_playing = false;
    m_recycleAction.Invoke(this);
}

InputFXObjPool::InputFXObjPool(InputFX* asset, int initializeSize, Platform::SceneObject* parent) {
    m_owner.pool = this;
    Build(asset, initializeSize, parent);
}

InputFXObjPool::~InputFXObjPool() = default;

InputFX* InputFXObjPool::Get() {
    InputFX* fx = TakeOrGrow(DEFAULT_SPAWN_SIZE, MaxInitializeCount);
    // Hooked on at each Get and taken off in Recycle, so a reused effect does not pile up
    // callbacks to the pool.
    if (fx) fx->RegisterRecycle({&m_owner, &Owner::OnRecycle});
    return fx;
}

void InputFXObjPool::Recycle(InputFX* fx) {
    Platform::Ref<InputFX> ref(fx);
    if (!ref) return;
    if (Platform::SceneObject* root = m_root.Get()) fx->GetTransform()->SetParent(root->GetTransform(), false);
    fx->UnregisterRecycle({&m_owner, &Owner::OnRecycle});
    m_pool.emplace_back(fx);
}

void InputFXObjPool::Clear() {
    while (!m_pool.empty()) {
        if (InputFX* fx = TakeIdle()) Platform::Object::Destroy(fx->Owner());
    }
}

InputFXHandler::~InputFXHandler() = default;

void InputFXHandler::Init(Platform::SceneObject* root, Platform::Camera* camera) {
    if (!Base) {
        Platform::Log::Error("[InputFXHandler] Missing reference: Base");
        return;
    }
    m_objPool = std::make_unique<InputFXObjPool>(Base.Get(), POOL_START_SIZE, root);
    m_transferCamera = camera;
}

bool InputFXHandler::IsFXPlayable(InputFXEvent kind) const {
    int k = static_cast<int>(kind), s = static_cast<int>(m_state);
    // An enum can carry a value outside the table, so both indexes are checked before the lookup.
    // Click in Panoramic reads s_ruleMatrix[0][1], true; DragEnd in Panoramic reads [1][1], false.
    if (k < 0 || k > 2 || s < 0 || s > 2) return false;
    return s_ruleMatrix[k][s];
}

void InputFXHandler::Play(InputFXEvent kind, Platform::Vector2 screenPoint) {
    if (!IsFXPlayable(kind) || !m_objPool) return;
    Platform::Camera* cam = m_transferCamera.Get();
    Platform::Vector3 world = cam ? cam->ScreenToWorldPoint({screenPoint.x, screenPoint.y, 0})
                                  : Platform::Vector3{screenPoint.x, screenPoint.y, 0};
    if (InputFX* fx = m_objPool->Get()) fx->Play(world);
}

void InputFXHandler::ClearPool() {
    if (m_objPool) m_objPool->Clear();
}

}  // namespace Tovasi::Inputs
