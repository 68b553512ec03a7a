#pragma once

#include <string>

namespace Tovasi::GameFlow {

// A story group id: chapter x 10000 + step x 100 + group. Id 0 means no group; group 0 of a
// step is the lower bound before any of its groups.
class GameFlowId {
public:
    static constexpr int OFFSET_CHAPTER = 10000;
    static constexpr int OFFSET_STEP = 100;
    // Steps and groups run from 0 to 99; the chapter is bounded so that every id fits an int.
    static constexpr int MAX_STEP = OFFSET_CHAPTER / OFFSET_STEP - 1;
    static constexpr int MAX_GROUP = OFFSET_STEP - 1;
    static constexpr int MAX_CHAPTER = (2147483647 - MAX_STEP * OFFSET_STEP - MAX_GROUP) / OFFSET_CHAPTER;

    int Id = 0;

    GameFlowId() = default;
    explicit GameFlowId(int id) : Id(id) {}
    // Parts outside their ranges name no group: the id is 0 (never a wrapped number).
    GameFlowId(int chapter, int step, int group)
        : Id(IsValidParts(chapter, step, group) ? chapter * OFFSET_CHAPTER + step * OFFSET_STEP + group : 0) {}

    static constexpr bool IsValidParts(int chapter, int step, int group) {
        return chapter >= 0 && chapter <= MAX_CHAPTER && step >= 0 && step <= MAX_STEP && group >= 0 &&
               group <= MAX_GROUP;
    }

    int Chapter() const { return Id / OFFSET_CHAPTER; }
    int Step() const { return (Id % OFFSET_CHAPTER) / OFFSET_STEP; }
    int Group() const { return Id % OFFSET_STEP; }

    bool operator==(const GameFlowId& o) const { return Id == o.Id; }
    auto operator<=>(const GameFlowId& o) const { return Id <=> o.Id; }
    std::string ToString() const { return std::to_string(Id); }

    template <class V>
    void Reflect(V& v) {
        v("Id", Id);
    }
};

}  // namespace Tovasi::GameFlow
