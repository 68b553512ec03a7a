#pragma once

#include <string>

namespace Tovasi::GameFlow {

// A story group id: chapter x 10000 + step x 100 + group. Id 0 means no group; group 0 of a
// step is the lower bound before any of its groups.
class GameFlowId {
public:
    static constexpr int OFFSET_CHAPTER = 10000;
    static constexpr int OFFSET_STEP = 100;

    int Id = 0;

    GameFlowId() = default;
    explicit GameFlowId(int id) : Id(id) {}
    GameFlowId(int chapter, int step, int group) : Id(chapter * OFFSET_CHAPTER + step * OFFSET_STEP + group) {}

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
