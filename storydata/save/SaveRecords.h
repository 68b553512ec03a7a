/*
 * Defines the records that make up the save: plain values with defaults, which hand their stored
 * fields to a visitor through Reflect. FileBaseDeviceCache turns them into JSON and back. Before
 * writing it calls OnBeforeSerialize on a copy of the record, and after reading OnAfterDeserialize
 * and then IsValid, each only where the record has it. FlowData is the one that can be refused for
 * its values, and the street NPC data the one whose run-time form differs from its stored form.
 */
#pragma once

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "storydata/events/DomainEvents.h"
#include "storydata/records/GameFlowId.h"
#include "storydata/records/StoryTypes.h"

namespace Tovasi::GameFlow {

// Per-device settings and the player's milestones.
struct DeviceData {
    std::string Language;  // empty: the system language
    bool IsMotion = false;
    float MusicVolume = 0.5f;
    float SoundVolume = 0.5f;
    float VoiceVolume = 0.5f;
    float AmbienceVolume = 0.5f;
    Chapter PassChapter = Chapter::Unknown;
    Chapter PassChapterDLC = Chapter::Unknown;
    bool IsTutorial = false;
    bool IsTutorial360 = false;
    bool HasRated = false;

    bool operator==(const DeviceData&) const = default;
    template <class V>
    void Reflect(V& v) {
        // The quoted names identify the fields in the stored record, so renaming one cuts it off
        // from values saved under the old name. A new field needs a line here as well, or it is
        // not stored.
        v("Language", Language);
        v("IsMotion", IsMotion);
        v("MusicVolume", MusicVolume);
        v("SoundVolume", SoundVolume);
        v("VoiceVolume", VoiceVolume);
        v("AmbienceVolume", AmbienceVolume);
        v("PassChapter", PassChapter);
        v("PassChapterDLC", PassChapterDLC);
        v("IsTutorial", IsTutorial);
        v("IsTutorial360", IsTutorial360);
        v("HasRated", HasRated);
    }
};

// The story position of one branch.
struct FlowData {
    static constexpr Tovasi::GameFlow::Chapter MIN_CHAPTER_INGAME = Tovasi::GameFlow::Chapter::Ch1;
    static constexpr Tovasi::GameFlow::Chapter MAX_CHAPTER_INGAME = Tovasi::GameFlow::Chapter::Ch6;
    static constexpr Tovasi::GameFlow::Chapter MIN_CHAPTER_DLC = Tovasi::GameFlow::Chapter::DLC1;
    static constexpr Tovasi::GameFlow::Chapter MAX_CHAPTER_DLC = Tovasi::GameFlow::Chapter::DLC4;
    static constexpr int DEFAULT_STEP = 1;

    // The member has the same name as its enum and hides it inside this struct, which is why the
    // type is written out in full throughout.
    Tovasi::GameFlow::Chapter Chapter = Tovasi::GameFlow::Chapter::Ch1;
    int Step = DEFAULT_STEP;
    std::vector<int> PassGroups;  // ids of the passed groups of the current step, in passing order

    FlowData() = default;
    // Every mode other than DLC starts at the first main-story chapter, with the default step and
    // no passed groups.
    explicit FlowData(FlowMode mode) : Chapter(mode == FlowMode::DLC ? MIN_CHAPTER_DLC : MIN_CHAPTER_INGAME) {}
    explicit FlowData(Tovasi::GameFlow::Chapter chapter) : Chapter(chapter) {}
    FlowData(Tovasi::GameFlow::Chapter chapter, int step) : Chapter(chapter), Step(step) {}

    // Only chapter and step are compared, so a branch with groups already passed in its first step
    // still counts as new. A mode that is neither Ingame nor DLC has no position of its own and
    // also counts as new.
    bool IsNewGame(FlowMode mode) const {
        if (mode == FlowMode::Ingame) return Chapter == MIN_CHAPTER_INGAME && Step == DEFAULT_STEP;
        if (mode == FlowMode::DLC) return Chapter == MIN_CHAPTER_DLC && Step == DEFAULT_STEP;
        return true;
    }
    // A position the story can be at: a chapter from Ch1 to Max, a step from 0 to 99 and
    // passed groups that are group ids of those chapters. A stored record outside this reads
    // as absent.
    bool IsValid() const {
        const int c = static_cast<int>(Chapter);
        if (c < static_cast<int>(Tovasi::GameFlow::Chapter::Ch1) ||
            c > static_cast<int>(Tovasi::GameFlow::Chapter::Max))
            return false;
        // The step has two digits in a group id, so a larger one would run into the chapter:
        // chapter 1 step 100 would give 10000 + 10000 + 1 = 20001, which is also chapter 2 step 0.
        if (Step < 0 || Step > GameFlowId::MAX_STEP) return false;
        for (int id : PassGroups)
            if (id < 0 || GameFlowId(id).Chapter() > static_cast<int>(Tovasi::GameFlow::Chapter::Max)) return false;
        return true;
    }
    // The position's first group (chapter x 10000 + step x 100 + 1); 0 when the position is
    // not valid.
    int PositionId() const { return IsValid() ? GameFlowId(static_cast<int>(Chapter), Step, 1).Id : 0; }
    bool operator==(const FlowData&) const = default;
    template <class V>
    void Reflect(V& v) {
        v("Chapter", Chapter);
        v("Step", Step);
        v("PassGroups", PassGroups);
    }
};

// Which pigment cut-scenes of a branch have been shown.
struct PigmentData {
    bool YellowCinema = false;
    bool GreenCinema = false;
    bool RedCinema = false;
    bool BlueCinema = false;
    bool WhiteCinema = false;
    bool PurpleCinema = false;

    void SetCinema(PigmentColor color, bool flag) {
        // A colour without a flag is ignored here, while IsShowCinema reports it as already shown.
        if (bool* f = Flag(color)) *f = flag;
    }
    // True for colours without a cut-scene (Unknown, Black).
    bool IsShowCinema(PigmentColor color) const {
        // Flag is non-const so that SetCinema can write through its result; here the pointer is
        // only read, so the cast changes nothing in the record.
        const bool* f = const_cast<PigmentData*>(this)->Flag(color);
        return f ? *f : true;
    }
    bool operator==(const PigmentData&) const = default;
    template <class V>
    void Reflect(V& v) {
        v("YellowCinema", YellowCinema);
        v("GreenCinema", GreenCinema);
        v("RedCinema", RedCinema);
        v("BlueCinema", BlueCinema);
        v("WhiteCinema", WhiteCinema);
        v("PurpleCinema", PurpleCinema);
    }

private:
    // The one place that ties a colour to its field, used for both reading and writing. A new
    // cut-scene colour needs a case here besides its field and its Reflect line; without the case
    // it gets null and counts as shown.
    bool* Flag(PigmentColor color) {
        switch (color) {
            case PigmentColor::White:
                return &WhiteCinema;
            case PigmentColor::Green:
                return &GreenCinema;
            case PigmentColor::Blue:
                return &BlueCinema;
            case PigmentColor::Yellow:
                return &YellowCinema;
            case PigmentColor::Red:
                return &RedCinema;
            case PigmentColor::Purple:
                return &PurpleCinema;
            default:
                return nullptr;
        }
    }
};

// Completion of the pre-rendered parts of a painting: 1 complete, 0 not.
struct PaintingCompleteData {
    std::vector<int> PreRenderCompleteness;
    bool operator==(const PaintingCompleteData&) const = default;
    template <class V>
    void Reflect(V& v) {
        v("PreRenderCompleteness", PreRenderCompleteness);
    }
};

// Main-story puzzle caches.
struct GameData {
    PaintingCompleteData MainPaintCache;
    PaintingCompleteData RepairPaintCache;
    std::vector<std::string> MissingCatJigsaw;
    std::vector<std::string> PictureJigsaw;
    bool operator==(const GameData&) const = default;
    template <class V>
    void Reflect(V& v) {
        v("MainPaintCache", MainPaintCache);
        v("RepairPaintCache", RepairPaintCache);
        v("MissingCatJigsaw", MissingCatJigsaw);
        v("PictureJigsaw", PictureJigsaw);
    }
};

// Street NPC states of the DLC story. The run-time map (insertion-ordered) is stored as two
// parallel lists.
struct StreetNPCDataDLC {
    std::vector<std::string> NPCKeys;
    std::vector<int> NPCStates;
    std::vector<std::pair<std::string, int>> States;  // run time only

    // Updates a known key where it stands and appends a new one, so keys stay unique and keep the
    // order in which they were first set.
    void SetState(const std::string& key, int state) {
        for (auto& e : States)
            if (e.first == key) {
                e.second = state;
                return;
            }
        States.emplace_back(key, state);
    }
    // Null when the key has no state. The pointer goes into the States vector, so don't keep it
    // across a SetState call: adding a key may move the elements.
    const int* GetState(const std::string& key) const {
        for (const auto& e : States)
            if (e.first == key) return &e.second;
        return nullptr;
    }
    // Rebuilds both lists from States, so entry i of one always belongs to entry i of the other.
    // SetState leaves the lists alone, so between writes they may lag behind.
    void OnBeforeSerialize() {
        NPCKeys.clear();
        NPCStates.clear();
        for (const auto& [k, s] : States) {
            NPCKeys.push_back(k);
            NPCStates.push_back(s);
        }
    }
    void OnAfterDeserialize() {
        States.clear();
        // If the lists differ in length, the surplus entries have no partner and are dropped.
        // Going through SetState also merges repeated keys: keys a, b, a with states 1, 2, 3
        // become a = 3, b = 2.
        const size_t n = std::min(NPCKeys.size(), NPCStates.size());
        for (size_t i = 0; i < n; ++i) SetState(NPCKeys[i], NPCStates[i]);
    }
    // The lists are left out because they are only brought up to date for writing. Order counts:
    // the same pairs set in a different order compare unequal.
    bool operator==(const StreetNPCDataDLC& o) const { return States == o.States; }
    template <class V>
    void Reflect(V& v) {
        v("NPCKeys", NPCKeys);
        v("NPCStates", NPCStates);
    }
};

// DLC street data.
struct GameDataDLC {
    Tovasi::GameFlow::StreetNPCDataDLC StreetNPCDataDLC;
    int StreetSwitchSceneCount = 0;  // -1 once its achievement is set

    // A count of -1 goes back to 0 too.
    void ClearOneTimeDataDLC() {
        StreetNPCDataDLC = {};
        StreetSwitchSceneCount = 0;
    }
    // The cache looks for these hooks on the record it is given, which is this outer one, so they
    // are passed on to the nested street data.
    void OnBeforeSerialize() { StreetNPCDataDLC.OnBeforeSerialize(); }
    void OnAfterDeserialize() { StreetNPCDataDLC.OnAfterDeserialize(); }
    bool operator==(const GameDataDLC&) const = default;
    template <class V>
    void Reflect(V& v) {
        v("StreetNPCDataDLC", StreetNPCDataDLC);
        v("StreetSwitchSceneCount", StreetSwitchSceneCount);
    }
};

// Optional puzzles the player solved.
struct RecordData {
    std::vector<std::string> UnnecessaryPuzzles;
    // Keeps each key once, in the order first added; adding a known key changes nothing.
    void Add(const std::string& key) {
        if (std::find(UnnecessaryPuzzles.begin(), UnnecessaryPuzzles.end(), key) == UnnecessaryPuzzles.end())
            UnnecessaryPuzzles.push_back(key);
    }
    // Does nothing when the key is absent.
    void Remove(const std::string& key) { std::erase(UnnecessaryPuzzles, key); }
    bool operator==(const RecordData&) const = default;
    template <class V>
    void Reflect(V& v) {
        v("UnnecessaryPuzzles", UnnecessaryPuzzles);
    }
};

// Seconds played in each unfinished main-story chapter; -1 once that time has been sent.
struct AnalyticData {
    float Chapter1Time = 0;
    float Chapter2Time = 0;
    float Chapter3Time = 0;
    float Chapter4Time = 0;
    float Chapter5Time = 0;
    float Chapter6Time = 0;
    bool operator==(const AnalyticData&) const = default;
    template <class V>
    void Reflect(V& v) {
        v("Chapter1Time", Chapter1Time);
        v("Chapter2Time", Chapter2Time);
        v("Chapter3Time", Chapter3Time);
        v("Chapter4Time", Chapter4Time);
        v("Chapter5Time", Chapter5Time);
        v("Chapter6Time", Chapter6Time);
    }
};

}  // namespace Tovasi::GameFlow
