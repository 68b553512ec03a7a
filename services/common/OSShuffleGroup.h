#pragma once

#include <climits>
#include <string>
#include <vector>

#include "platform/resources/Resources.h"

namespace Tovasi {

// One inner-monologue line, by its text key.
struct PuzzleOS {
    std::string OS;

    template <class V>
    void Reflect(V& v) {
        v("OS", OS);
    }
};

// Hands out inner-monologue lines without repeating one until all have been used.
class OSShuffleGroup : public Platform::Asset {
public:
    std::vector<PuzzleOS> Info;

    // The next line of the current order; a new order once all have been used. An empty
    // group throws std::out_of_range.
    const PuzzleOS& GetKey();
    // Used as a text: the key of the next line.
    std::string Text() { return GetKey().OS; }
    int NextPosition() const { return m_next; }

    void OnLoaded() override { m_next = INT_MAX; }

    template <class V>
    void Reflect(V& v) {
        v("Info", Info);
    }

private:
    int m_next = INT_MAX;
};

}  // namespace Tovasi
