#pragma once

#include <cstdint>

namespace Platform {

// The engine's one shared pseudo-random generator (xorshift128). Deterministic for a seed;
// reseeding restarts the sequence for every user. A reset returns it to the default seed.
struct Random {
    struct State {
        uint32_t s0 = 0, s1 = 0, s2 = 0, s3 = 0;
        bool operator==(const State&) const = default;
    };

    static void InitState(int seed);
    static State GetState();
    static void SetState(const State& state);

    // A float from 0 to 1, both ends possible.
    static float Value();
    // A float between the bounds, both ends possible (the order of the bounds does not matter).
    static float Range(float minInclusive, float maxInclusive);
    // An integer from min (included) to max (excluded); min itself when both are equal.
    // When max is below min the range runs the other way: (max, min].
    static int Range(int minInclusive, int maxExclusive);

    static constexpr int DEFAULT_SEED = 0x5EED;
};

}  // namespace Platform
