#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/render/Color.h"
#include "storydata/records/ColorSwitch.h"
#include "storydata/records/StoryTypes.h"
#include "storydata/settings/PigmentSetting.h"

namespace Tovasi {

// Answers, for the story mode being played, which pigment belongs to which notebook item, its
// draw colours and its introduction cut-scene, from that mode's pigment table.
class PigmentCacher {
public:
    static constexpr const char* PATH_INGAME = "Settings/PigmentSettingIngame";
    static constexpr const char* PATH_DLC = "Settings/PigmentSettingDLC";

    // The story mode being played; installed by the game driver at start-up.
    static inline std::function<GameFlow::FlowMode()> CurrentMode;
    // Whether the notebook holds an item; installed by the notebook while it exists.
    static inline std::function<bool(const std::string&)> HasItem;

    // The pigment chosen last in the painting palette.
    static PigmentColor CurrentColor();
    static void SetCurrentColor(PigmentColor color);

    static std::vector<PigmentColor> CinemaOrder();
    static bool HasPigment(PigmentColor color);
    // The cut-scene key of a pigment's introduction; empty without an entry.
    static std::string GetCinema(PigmentColor color);
    // The night colour for Night, the day colour for any other type. A colour without an entry
    // gives the default draw colour and a log line.
    static Platform::Color GetDrawColor(PigmentColor color, PigmentType type);
    static PigmentColor GetPigmentColor(const std::string& item);
    static ColorSwitch ToColorSwitch();

    // The table in use (none before the first valid mode).
    static const PigmentSetting* Setting();
};

}  // namespace Tovasi
