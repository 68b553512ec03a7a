#include "platform/random/Random.h"

#include "platform/core/Reset.h"

namespace Platform {

namespace {

Random::State MakeState(uint32_t seed) {
    // Spread the seed over four words the way a linear congruential step does, so nearby
    // seeds give unrelated sequences.
    Random::State s;
    s.s0 = seed;
    s.s1 = s.s0 * 1812433253u + 1u;
    s.s2 = s.s1 * 1812433253u + 1u;
    s.s3 = s.s2 * 1812433253u + 1u;
    if ((s.s0 | s.s1 | s.s2 | s.s3) == 0) s.s3 = 1;
    return s;
}

Random::State& S() {
    static Random::State state = [] {
        RegisterReset([] { Random::InitState(Random::DEFAULT_SEED); });
        return MakeState(static_cast<uint32_t>(Random::DEFAULT_SEED));
    }();
    return state;
}

uint32_t NextU32() {
    Random::State& s = S();
    uint32_t t = s.s0 ^ (s.s0 << 11);
    s.s0 = s.s1;
    s.s1 = s.s2;
    s.s2 = s.s3;
    s.s3 = s.s3 ^ (s.s3 >> 19) ^ t ^ (t >> 8);
    return s.s3;
}

}  // namespace

void Random::InitState(int seed) { S() = MakeState(static_cast<uint32_t>(seed)); }

Random::State Random::GetState() { return S(); }

void Random::SetState(const State& state) { S() = state; }

float Random::Value() {
    // 23 random bits over [0, 2^23 - 1], divided by 2^23 - 1 so that both 0 and 1 occur.
    uint32_t bits = NextU32() & 0x7FFFFFu;
    return static_cast<float>(bits) / static_cast<float>(0x7FFFFF);
}

float Random::Range(float minInclusive, float maxInclusive) {
    float t = Value();
    return minInclusive + (maxInclusive - minInclusive) * t;
}

int Random::Range(int minInclusive, int maxExclusive) {
    if (minInclusive == maxExclusive) return minInclusive;
    int64_t lo = minInclusive, hi = maxExclusive;
    if (hi > lo) {
        uint64_t span = static_cast<uint64_t>(hi - lo);
        return static_cast<int>(lo + static_cast<int64_t>(NextU32() % span));
    }
    // Reversed bounds: (max, min].
    uint64_t span = static_cast<uint64_t>(lo - hi);
    return static_cast<int>(lo - static_cast<int64_t>(NextU32() % span));
}

}  // namespace Platform
