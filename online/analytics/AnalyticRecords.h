#pragma once

// The records the game reports. Each is sent as the compact JSON of its public fields in
// declaration order (enumerations as numbers), except the two leave records, which send their
// one text as it stands.

#include <string>
#include <vector>

#include "online/analytics/IAnalyticData.h"
#include "platform/serial/Json.h"
#include "platform/serial/Reflect.h"
#include "storydata/records/StoryTypes.h"

namespace Tovasi::Analytics {

// The JSON form shared by the records below.
template <class T>
class JsonAnalyticData : public IAnalyticData {
public:
    std::string GetDataJson() const override { return Platform::JsonUtility::ToJson(static_cast<const T&>(*this)); }
};

// Seconds from a puzzle's start to its exit, rounded up.
class PuzzleTimeData : public JsonAnalyticData<PuzzleTimeData> {
public:
    std::string PuzzleKey;
    int TimeInSecond = 0;
    template <class V>
    void Reflect(V& v) {
        v("PuzzleKey", PuzzleKey);
        v("TimeInSecond", TimeInSecond);
    }
};

struct RegionPigmentPair {
    std::string Region;
    PigmentColor Pigment = PigmentColor::Unknown;
    template <class V>
    void Reflect(V& v) {
        v("Region", Region);
        v("Pigment", Pigment);
    }
};
// The wrong pigments a player put on the main painting's regions.
class MainPaintAnalyticData : public JsonAnalyticData<MainPaintAnalyticData> {
public:
    std::string PuzzleKey;
    std::vector<Analytics::RegionPigmentPair> RegionPigmentPair;
    template <class V>
    void Reflect(V& v) {
        v("PuzzleKey", PuzzleKey);
        v("RegionPigmentPair", RegionPigmentPair);
    }
};

struct RepairWrongArea {
    int MaxPreren = 0;
    std::string Correct;
    std::string Incorrect;
    template <class V>
    void Reflect(V& v) {
        v("MaxPreren", MaxPreren);
        v("Correct", Correct);
        v("Incorrect", Incorrect);
    }
};
class RepairWrongAreaData : public JsonAnalyticData<RepairWrongAreaData> {
public:
    std::string Type = "WrongArea";
    std::string PuzzleKey;
    std::vector<RepairWrongArea> WrongAreas;
    template <class V>
    void Reflect(V& v) {
        v("Type", Type);
        v("PuzzleKey", PuzzleKey);
        v("WrongAreas", WrongAreas);
    }
};

struct RepairWrongColor {
    PigmentColor Pigment = PigmentColor::Unknown;
    int MaxPreren = 0;
    template <class V>
    void Reflect(V& v) {
        v("Pigment", Pigment);
        v("MaxPreren", MaxPreren);
    }
};
class RepairWrongColorData : public JsonAnalyticData<RepairWrongColorData> {
public:
    std::string Type = "WrongColor";
    std::string PuzzleKey;
    std::vector<RepairWrongColor> WrongColors;
    template <class V>
    void Reflect(V& v) {
        v("Type", Type);
        v("PuzzleKey", PuzzleKey);
        v("WrongColors", WrongColors);
    }
};

// The kitchen painting reports its coverage as text.
struct KitchenWrongArea {
    std::string MaxPreren;
    std::string Correct;
    std::string Incorrect;
    template <class V>
    void Reflect(V& v) {
        v("MaxPreren", MaxPreren);
        v("Correct", Correct);
        v("Incorrect", Incorrect);
    }
};
class KitchenWrongAreaData : public JsonAnalyticData<KitchenWrongAreaData> {
public:
    std::string Type = "WrongArea";
    std::string PuzzleKey;
    std::vector<KitchenWrongArea> WrongAreas;
    template <class V>
    void Reflect(V& v) {
        v("Type", Type);
        v("PuzzleKey", PuzzleKey);
        v("WrongAreas", WrongAreas);
    }
};

struct KitchenWrongColor {
    PigmentColor Pigment = PigmentColor::Unknown;
    std::string MaxPreren;
    template <class V>
    void Reflect(V& v) {
        v("Pigment", Pigment);
        v("MaxPreren", MaxPreren);
    }
};
class KitchenWrongColorData : public JsonAnalyticData<KitchenWrongColorData> {
public:
    std::string Type = "WrongColor";
    std::string PuzzleKey;
    std::vector<KitchenWrongColor> WrongColors;
    template <class V>
    void Reflect(V& v) {
        v("Type", Type);
        v("PuzzleKey", PuzzleKey);
        v("WrongColors", WrongColors);
    }
};

// Signature attempts of one word ("Leave" when the player quits in the middle).
class JackSignAnalytic : public JsonAnalyticData<JackSignAnalytic> {
public:
    std::string Word;
    int TryCount = 0;
    template <class V>
    void Reflect(V& v) {
        v("Word", Word);
        v("TryCount", TryCount);
    }
};

class ChapterSpentData : public JsonAnalyticData<ChapterSpentData> {
public:
    GameFlow::Chapter Chapter = GameFlow::Chapter::Unknown;
    int SpentTimeInSecond = 0;
    template <class V>
    void Reflect(V& v) {
        v("Chapter", Chapter);
        v("SpentTimeInSecond", SpentTimeInSecond);
    }
};

// Seconds before a timed story step was triggered.
class TriggerFlowTimeData : public JsonAnalyticData<TriggerFlowTimeData> {
public:
    std::string FlowKey;
    int TimeInSecond = 0;
    template <class V>
    void Reflect(V& v) {
        v("FlowKey", FlowKey);
        v("TimeInSecond", TimeInSecond);
    }
};

enum class MenuSettingType { Music = 0, Sound = 1, Ambience = 2, Motion = 3, Voice = 4 };
PLATFORM_ENUM(MenuSettingType, Music, Sound, Ambience, Motion, Voice)

class MenuSettingAnalyticData : public JsonAnalyticData<MenuSettingAnalyticData> {
public:
    MenuSettingType Type = MenuSettingType::Music;
    bool Enabled = false;
    template <class V>
    void Reflect(V& v) {
        v("Type", Type);
        v("Enabled", Enabled);
    }
};

// The step a player left the game at, as decimal text.
class LeaveFlowData : public IAnalyticData {
public:
    std::string GameFlowId;
    std::string GetDataJson() const override { return GameFlowId; }
};

// The puzzle a player left the game in.
class LeavePuzzleData : public IAnalyticData {
public:
    std::string Key;
    std::string GetDataJson() const override { return Key; }
};

}  // namespace Tovasi::Analytics
