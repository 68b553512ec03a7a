#pragma once

#include <string>
#include <vector>

#include "platform/render/Color.h"
#include "platform/resources/Resources.h"
#include "storydata/records/StoryTypes.h"

namespace Tovasi {

// Which draw colour of a pigment is meant.
enum class PigmentType { Day = 1, Night = 10 };
PLATFORM_ENUM(PigmentType, Day, Night)

// One pigment of a story mode: its notebook item, its draw colours and its introduction.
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

// The pigment table of one story mode.
class PigmentSetting : public Platform::Asset {
public:
    std::vector<PigmentInfo> Infos;
    // The order in which pending pigment cut-scenes are offered.
    std::vector<PigmentColor> CinemaOrder;

    const PigmentInfo* GetInfo(PigmentColor color) const {
        for (const PigmentInfo& info : Infos)
            if (info.Key == color) return &info;
        return nullptr;
    }

    template <class V>
    void Reflect(V& v) {
        v("Infos", Infos);
        v("CinemaOrder", CinemaOrder);
    }
};

}  // namespace Tovasi
