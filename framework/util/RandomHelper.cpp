/*
 * Produces random numbers, strings, lists, weighted picks and positions from the engine's
 * generator. The seed and a flag telling that it was set live in one shared record. Draws go
 * through EnsureSeeded, which at the first use seeds the generator from the system's random
 * device. SetRandomSeed fixes the seed instead; the same calls in the same order then repeat their
 * results, as long as nothing else draws from the generator.
 */
#include "framework/util/RandomHelper.h"

#include <cmath>
#include <random>
#include <stdexcept>

#include "platform/core/Reset.h"
#include "platform/device/Screen.h"

namespace Orvane {

namespace {

struct SeedState {
    int seed = 0;
    bool seeded = false;
};

SeedState& S() {
    static SeedState s = [] {
        // Registered once, when the record is first built. The reset clears the flag, so the next
        // draw after it picks a fresh seed.
        Platform::RegisterReset([] { S() = SeedState{}; });
        return SeedState{};
    }();
    return s;
}

}  // namespace

void RandomHelper::EnsureSeeded() {
    SeedState& s = S();
    if (s.seeded) return;
    s.seeded = true;
    ResetSeedRandomly();
    Platform::Random::InitState(s.seed);
}

int RandomHelper::RandomSeed() {
    EnsureSeeded();
    return S().seed;
}

void RandomHelper::SetRandomSeed(int seed) {
    S().seeded = true;
    S().seed = seed;
    Platform::Random::InitState(seed);
}

void RandomHelper::ResetSeedRandomly() {
    // A fresh 128-bit identifier, folded to 32 bits with a well-mixed hash.
    std::random_device rd;
    uint64_t h = 1469598103934665603ull;
    for (int i = 0; i < 4; ++i) {
        h ^= rd();
        h *= 1099511628211ull;
    }
    // The cast below keeps only the low 32 bits, so the high bits are folded into them before and
    // after the multiplication.
    h ^= h >> 33;
    h *= 0xff51afd7ed558ccdull;
    h ^= h >> 33;
    SetRandomSeed(static_cast<int>(static_cast<uint32_t>(h)));
}

int RandomHelper::Number(int num1, int num2) {
    EnsureSeeded();
    return Platform::Random::Range(std::min(num1, num2), std::max(num1, num2));
}

int RandomHelper::Number(int number) { return Number(0, number - 1); }

float RandomHelper::Float() {
    EnsureSeeded();
    return Platform::Random::Value();
}

float RandomHelper::Float(float minimal, float maximal) {
    EnsureSeeded();
    return Platform::Random::Range(minimal, maximal);
}

bool RandomHelper::Bool() { return Float() > 0.5f; }

std::string RandomHelper::String(int size, bool lowerCase) {
    std::string out;
    // 97 is 'a' and 65 is 'A'; a draw of 0.5 adds 13 and gives 'n' or 'N'.
    const int base = lowerCase ? 97 : 65;
    for (int i = 0; i < size; ++i) out.push_back(static_cast<char>(base + static_cast<int>(26 * Float())));
    return out;
}

std::vector<int> RandomHelper::List(int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(i);
    Shuffle(out);
    return out;
}

std::vector<int> RandomHelper::List(int num1, int num2, int count) {
    std::vector<int> out;
    for (int i = 0; i < count; ++i) out.push_back(Number(num1, num2));
    std::sort(out.begin(), out.end());
    // Values may repeat: List(5, 2, 3) might draw 2, 4, 2, which is sorted to 2, 2, 4 and returned
    // as 4, 2, 2.
    if (num2 < num1) std::reverse(out.begin(), out.end());
    return out;
}

int RandomHelper::IndexFromWeightList(const std::vector<int>& weights, std::vector<int>& indexes) {
    if (indexes.empty()) return 0;
    long long total = 0;
    for (int k : indexes) total += weights.at(static_cast<size_t>(k));
    size_t chosen = 0;
    if (total > 0) {
        // r in [0, total): the index whose weight band [sum - w, sum) holds r. Strictly greater
        // keeps a zero-width band (weight 0) from ever being hit.
        long long r = Number(0, static_cast<int>(total));
        // With weights {0, 3, 1} and indexes {0, 1, 2} the total is 4: r from 0 to 2 picks index
        // 1, and r = 3 picks index 2.
        long long sum = 0;
        for (size_t i = 0; i < indexes.size(); ++i) {
            sum += weights.at(static_cast<size_t>(indexes[i]));
            if (sum > r) {
                chosen = i;
                break;
            }
        }
    }
    int k = indexes[chosen];
    indexes.erase(indexes.begin() + static_cast<std::ptrdiff_t>(chosen));
    return k;
}

std::vector<int> RandomHelper::IndexesFromWeightList(const std::vector<int>& weights, int count) {
    std::vector<int> pool;
    for (int i = 0; i < count; ++i) pool.push_back(i);
    std::vector<int> out;
    // Each call removes its pick from pool, so no index comes twice. With no negative weights, the
    // zero-weight indexes come last, in ascending order.
    for (int i = 0; i < count; ++i) out.push_back(IndexFromWeightList(weights, pool));
    return out;
}

int RandomHelper::GaussianNumber(int lower, int upper) {
    const int mean = (lower + upper) / 2;
    // Integer division: 0 to 100 gives mean 50 and sigma 16, while 0 to 4 gives sigma 0 and so
    // returns the mean, 2, each time.
    const int sigma = (upper - mean) / 3;
    float u1 = Float();
    float u2 = Float();
    // log(0) is infinite; a zero first draw is drawn again (the second draw stays as taken).
    while (u1 <= 0.0f) u1 = Float();
    float z = std::sqrt(-2.0f * std::log(u1)) * std::cos(u2 * 6.2831855f);
    return static_cast<int>(z * static_cast<float>(sigma) + static_cast<float>(mean));
}

Platform::Vector3 RandomHelper::OutScreenPosition(float offsetW, float offsetH, float multiplier) {
    float v = Float();
    // w and h are distances from the centre: width 1920, offsetW 80 and multiplier 0.5 give w =
    // 1000, so x lies between -1000 and 1000.
    float w = (static_cast<float>(Platform::Screen::Width()) + offsetW) * multiplier;
    float h = (static_cast<float>(Platform::Screen::Height()) + offsetH) * multiplier;
    float x, y;
    if (v > 0.5f) {
        x = Float(-w, w);
        y = Float() > 0.5f ? -h : h;
    } else {
        x = Float() > 0.5f ? -w : w;
        y = Float(-h, h);
    }
    return {x, y, 0.0f};
}

}  // namespace Orvane
