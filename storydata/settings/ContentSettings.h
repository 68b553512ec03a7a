#pragma once

// The setting assets the registry names: each has its own header, included here, except the
// achievement table, which is small enough to live here.

#include <string>
#include <vector>

#include "platform/render/Color.h"
#include "platform/resources/Resources.h"
#include "storydata/records/ActionEvent.h"
#include "storydata/records/StoryTypes.h"
#include "storydata/settings/CinemaSetting.h"
#include "storydata/settings/DeviceDependentSettings.h"
#include "storydata/settings/FlowTransferSetting.h"
#include "storydata/settings/ItemSetting.h"
#include "storydata/settings/NPCSetting.h"
#include "storydata/settings/PanoramicSetting.h"
#include "storydata/settings/PigmentSetting.h"
#include "storydata/settings/PuzzleSetting.h"
#include "storydata/settings/TransitionSetting.h"
#include "storydata/settings/ZEBAudioSetting.h"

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

// The look-around camera's settings (storydata/settings/ControllerSetting.h), one instance per
// path, shared with the camera controller. Declared only: readers include its header themselves.
namespace Controllers {
class ControllerSetting;
}
using ControllerSetting = Controllers::ControllerSetting;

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
