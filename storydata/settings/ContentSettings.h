#pragma once

// Setting assets of subsystems whose own code comes later: the fields the registry and its
// first users read. Each grows with its subsystem.

#include <string>
#include <vector>

#include "platform/render/Color.h"
#include "platform/resources/Resources.h"
#include "storydata/settings/ZEBAudioSetting.h"
#include "storydata/settings/CinemaSetting.h"
#include "storydata/records/ActionEvent.h"
#include "storydata/records/StoryTypes.h"
#include "storydata/settings/DeviceDependentSettings.h"

namespace Tovasi {

// Settings classes that live with their subsystems, named here for the registry.
namespace Languages {
class LanguageSetting;
}
namespace GameFlow {
class RecordSetting;
}
using LanguageSetting = Languages::LanguageSetting;
using RecordSetting = GameFlow::RecordSetting;

using Audio::ZEBAudioSetting;

// ---- NPC table ----
struct NPCInfo {
    std::string Group;  // filled by the registry from the group that lists the info
    std::string Key;
    template <class V>
    void Reflect(V& v) {
        v("Group", Group);
        v("Key", Key);
    }
};
struct NPCGroup {
    std::string Group;
    std::vector<NPCInfo> Infos;
    template <class V>
    void Reflect(V& v) {
        v("Group", Group);
        v("Infos", Infos);
    }
};
struct NPCClickCountQuest {
    std::string Key;
    int Count = 0;
    std::string Achievement;
    template <class V>
    void Reflect(V& v) {
        v("Key", Key);
        v("Count", Count);
        v("Achievement", Achievement);
    }
};
class NPCSetting : public Platform::Asset {
public:
    std::vector<NPCGroup> Groups;
    std::vector<NPCClickCountQuest> ClickCountQuests;
    template <class V>
    void Reflect(V& v) {
        v("Groups", Groups);
        v("ClickCountQuests", ClickCountQuests);
    }
};

// ---- puzzle table ----
struct PuzzleInfo {
    std::string Group;  // filled by the registry from the group that lists the info
    std::string Target;
    bool IsUsingPigment = false;
    template <class V>
    void Reflect(V& v) {
        v("Group", Group);
        v("Target", Target);
        v("IsUsingPigment", IsUsingPigment);
    }
};
struct PuzzleGroup {
    std::string Group;
    std::vector<PuzzleInfo> Infos;
    template <class V>
    void Reflect(V& v) {
        v("Group", Group);
        v("Infos", Infos);
    }
};
struct PuzzlePaceSetting {
    float SuccessDelay = 0;
    template <class V>
    void Reflect(V& v) {
        v("SuccessDelay", SuccessDelay);
    }
};
class PuzzleSetting : public Platform::Asset {
public:
    std::vector<PuzzleGroup> Groups;
    PuzzlePaceSetting PaceSetting;
    std::vector<GameFlow::ActionEvent> PassActionEvents;
    template <class V>
    void Reflect(V& v) {
        v("Groups", Groups);
        v("PaceSetting", PaceSetting);
        v("PassActionEvents", PassActionEvents);
    }
};

// ---- keyed tables ----
struct ItemInfo {
    std::string Key;
    template <class V>
    void Reflect(V& v) {
        v("Key", Key);
    }
};
class ItemSetting : public Platform::Asset {
public:
    std::vector<ItemInfo> Infos;
    template <class V>
    void Reflect(V& v) {
        v("Infos", Infos);
    }
};

// The look-around camera's settings are the camera's own record (one instance per path, shared
// with the camera controller); this name is kept for the registry and its readers. Declared
// only: the record belongs to the scenes layer, whose header readers include themselves.
namespace Controllers {
class ControllerSetting;
}
using ControllerSetting = Controllers::ControllerSetting;

struct PanoramicInfo {
    std::string Key;
    SceneField Scene;
    template <class V>
    void Reflect(V& v) {
        v("Key", Key);
        v("Scene", Scene);
    }
};
class PanoramicSetting : public Platform::Asset {
public:
    std::vector<PanoramicInfo> Infos;
    float TransitionDuration = 0.5f;
    template <class V>
    void Reflect(V& v) {
        v("Infos", Infos);
        v("TransitionDuration", TransitionDuration);
    }
};

struct TransitionInfo {
    std::string Key;
    template <class V>
    void Reflect(V& v) {
        v("Key", Key);
    }
};
class TransitionSetting : public Platform::Asset {
public:
    std::vector<TransitionInfo> Infos;
    template <class V>
    void Reflect(V& v) {
        v("Infos", Infos);
    }
};

struct FlowTransferInfo {
    std::string Key;
    template <class V>
    void Reflect(V& v) {
        v("Key", Key);
    }
};
class FlowTransferSetting : public Platform::Asset {
public:
    std::vector<FlowTransferInfo> Infos;
    template <class V>
    void Reflect(V& v) {
        v("Infos", Infos);
    }
};

// ---- pigments ----
struct PigmentInfo {
    PigmentColor Key = PigmentColor::Unknown;
    std::string Item;
    Platform::Color DrawColor = Platform::Color(1, 1, 1, 1);
    Platform::Color NightDrawColor = Platform::Color(1, 1, 1, 1);
    std::string Cinema;
    template <class V>
    void Reflect(V& v) {
        v("Key", Key);
        v("Item", Item);
        v("DrawColor", DrawColor);
        v("NightDrawColor", NightDrawColor);
        v("Cinema", Cinema);
    }
};
class PigmentSetting : public Platform::Asset {
public:
    std::vector<PigmentInfo> Infos;
    std::vector<PigmentColor> CinemaOrder;
    PigmentColor CurrentColor = PigmentColor::Yellow;
    template <class V>
    void Reflect(V& v) {
        v("Infos", Infos);
        v("CinemaOrder", CinemaOrder);
        v("CurrentColor", CurrentColor);
    }
};

// One achievement: granted by key, or by the achievement manager itself once every key it
// depends on is granted. IsCompleted is run-time state, cleared when the manager starts.
struct AchievementInfo {
    std::string Key;
    bool IsAutoCompleted = false;
    std::vector<std::string> Dependencies;
    bool IsCompleted = false;
    template <class V>
    void Reflect(V& v) {
        v("Key", Key);
        v("IsAutoCompleted", IsAutoCompleted);
        v("Dependencies", Dependencies);
        v("IsCompleted", IsCompleted);
    }
};
class AchievementSetting : public Platform::Asset {
public:
    std::vector<AchievementInfo> Infos;
    // Granted once the player has switched street scenes this often.
    std::string StreetSwitchSceneKey;
    int StreetSwitchSceneTargetCount = 10;
    template <class V>
    void Reflect(V& v) {
        v("Infos", Infos);
        v("StreetSwitchSceneKey", StreetSwitchSceneKey);
        v("StreetSwitchSceneTargetCount", StreetSwitchSceneTargetCount);
    }
};

}  // namespace Tovasi
