#pragma once

#include <memory>
#include <vector>

#include "platform/core/Component.h"
#include "platform/resources/Resources.h"
#include "platform/routines/Routine.h"

namespace Orvane {

// What the tester needs of a timeline player (a component on its object or below it): the asset
// to play and its duration; switching the component off and on restarts it.
class ITimelinePlayer {
public:
    virtual ~ITimelinePlayer() = default;
    virtual void SetPlayableAsset(std::shared_ptr<Platform::Asset> asset) = 0;
    virtual double Duration() const = 0;
};

// Plays a list of timeline assets one after another, by hand (Next, Previous) or, with IsAuto,
// each for its full length in turn, for ever.
class TimelineTester : public Platform::Behaviour {
public:
    std::vector<std::shared_ptr<Platform::Asset>> m_playables;

    const std::shared_ptr<Platform::Asset>& Playable() const { return m_playable; }
    const std::vector<std::shared_ptr<Platform::Asset>>& Playables() const { return m_playables; }
    bool IsAuto() const { return m_isAuto; }
    void SetIsAuto(bool value);

    void Play(const std::shared_ptr<Platform::Asset>& asset);
    void Next();
    void Previous();

    template <class V>
    void Reflect(V& v) {
        v("m_playables", m_playables);
        v("m_isAuto", m_isAuto);
    }

protected:
    void Awake() override;

private:
    Platform::Routine Auto();
    ITimelinePlayer* Director() const;

    Platform::Ref<Platform::Component> m_director;
    std::shared_ptr<Platform::Asset> m_playable;
    bool m_isAuto = false;
};

}  // namespace Orvane
