#pragma once

#include <string>
#include <vector>

#include "platform/core/BoundOperation.h"
#include "platform/core/Component.h"
#include "platform/core/Transform.h"
#include "platform/math/Vector.h"
#include "platform/ui/SpriteRenderer.h"
#include "scenes/npc/NPCStareQuest.h"

namespace Tovasi::Panoramics {

// A figure that a gaze tracker looks at; it fades as the gaze time grows.
class StreetNPCStareTarget : public Platform::Behaviour {
public:
    std::vector<Platform::Ref<Platform::SpriteRenderer>> EnviromentLights;
    // The alpha of every light and figure sprite, their colours kept.
    void SetAlpha(float alpha);
    template <class V>
    void Reflect(V& v) {
        v("EnviromentLights", EnviromentLights);
    }

protected:
    void Awake() override;

private:
    std::vector<Platform::Ref<Platform::SpriteRenderer>> m_npcRenderers;
};

// Counts how long the panoramic camera has kept a figure inside its cone; a street
// character's stare node switches it on and off.
class StreetNPCStare : public Platform::Behaviour, public NPCs::IChangeTransformListener {
public:
    float CurrentStareTime() const { return m_currentStareTime; }
    bool IsTriggered() const { return m_isTriggered; }
    float FromToAngle() const { return m_fromToAngle; }
    StreetNPCStareTarget* TargetNPC() const;
    void ChangeTransformTarget(Platform::Transform* target) override { m_targetNPC = target; }
    // One accumulation step, as each frame runs it.
    void CountStareTime();

    void Set(Platform::Transform* target, float targetTime, float thresholdAngle = 60) {
        m_targetNPC = target;
        m_targetStareTime = targetTime;
        m_thresholdAngle = thresholdAngle;
    }

    template <class V>
    void Reflect(V& v) {
        v("m_targetNPC", m_targetNPC);
        v("m_thresholdAngle", m_thresholdAngle);
        v("m_targetStareTime", m_targetStareTime);
    }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Platform::Ref<Platform::Transform> m_targetNPC;
    float m_thresholdAngle = 60;
    float m_targetStareTime = 0;
    float m_currentStareTime = 0;
    bool m_isTriggered = false;
    float m_fromToAngle = 0;
    Platform::Vector3 m_fromToAxis;
    bool m_registered = false;
};

// Swallows the back key while locked (bound to scene events).
class StreetBackcontrollerLock : public Platform::Behaviour {
public:
    void Lock();
    void Unlock();
    bool IsLock() const { return m_isLock; }
    template <class V>
    void Reflect(V&) {}
    static void Bind(Platform::BindTable& b) {
        b("Lock", &StreetBackcontrollerLock::Lock);
        b("Unlock", &StreetBackcontrollerLock::Unlock);
    }

protected:
    void OnDestroy() override;

private:
    bool m_isLock = false;
};

// Sets an achievement once its phantom has been triggered often enough in one visit.
class CafeStreetPhantomAchievement : public Platform::Behaviour {
public:
    static constexpr int FINISHED_FLAG = -1;
    std::string AchievementKey;
    int RequiredCount = 8;
    int CurrentCount = 0;

    void OnPhantomTrigger();
    template <class V>
    void Reflect(V& v) {
        v("AchievementKey", AchievementKey);
        v("RequiredCount", RequiredCount);
    }
    static void Bind(Platform::BindTable& b) { b("OnPhantomTrigger", &CafeStreetPhantomAchievement::OnPhantomTrigger); }
};

}  // namespace Tovasi::Panoramics
