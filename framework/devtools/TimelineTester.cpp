/*
 * Plays timeline assets on the first ITimelinePlayer that Awake finds among the components of its
 * object and children. Awake also starts the first asset, while Next and Previous step from the
 * current one. In auto mode a routine calls Next, waits for the player's duration and then starts
 * itself again.
 */
#include "framework/devtools/TimelineTester.h"

#include "framework/util/ExtensionMethods.h"
#include "platform/core/SceneObject.h"
#include "platform/serial/Register.h"

namespace Orvane {

ITimelinePlayer* TimelineTester::Director() const { return dynamic_cast<ITimelinePlayer*>(m_director.Get()); }

void TimelineTester::Awake() {
    Behaviour::Awake();
    for (auto* c : GetComponentsInChildren<Platform::Component>())
        if (dynamic_cast<ITimelinePlayer*>(c)) {
            m_director = c;
            break;
        }
    if (!m_playables.empty()) Play(m_playables.front());
}

void TimelineTester::Play(const std::shared_ptr<Platform::Asset>& asset) {
    // Stored even when there is no player, so Next and Previous still move through the list.
    m_playable = asset;
    ITimelinePlayer* player = Director();
    if (!player) return;
    player->SetPlayableAsset(asset);
    // Off and on again: the player starts from the beginning.
    if (auto* b = dynamic_cast<Platform::Behaviour*>(m_director.Get())) {
        b->SetEnabled(false);
        b->SetEnabled(true);
    }
}

void TimelineTester::Next() { Play(CircularNext(m_playables, m_playable)); }

void TimelineTester::Previous() { Play(CircularPrev(m_playables, m_playable)); }

void TimelineTester::SetIsAuto(bool value) {
    // Only a change from off to on starts the routine; setting true again starts no second one.
    if (!m_isAuto && value) StartRoutine(Auto());
    m_isAuto = value;
}

Platform::Routine TimelineTester::Auto() {
    Next();
    ITimelinePlayer* player = Director();
    co_await Platform::WaitForSeconds{player ? static_cast<float>(player->Duration()) : 0.0f};
    // Turning auto off takes effect here, after the wait, so the current asset is not cut short.
    if (m_isAuto) StartRoutine(Auto());
}

PLATFORM_REGISTER_COMPONENT(TimelineTester)

}  // namespace Orvane
