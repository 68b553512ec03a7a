#pragma once

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <string>
#include <vector>

#include "platform/math/Vector.h"
#include "platform/random/Random.h"

namespace Orvane {

// Draws from the engine's one shared generator and owns its seed. The first use picks a
// random seed, so RandomSeed always tells the seed the generator was last given here.
class RandomHelper {
public:
    static int RandomSeed();
    static void SetRandomSeed(int seed);
    static void ResetSeedRandomly();

    // From the smaller to the larger argument, the larger excluded; equal arguments give that value.
    static int Number(int num1, int num2);
    // Number(0, number - 1): 0 to number - 2.
    static int Number(int number);
    static int Next(int minimal, int maximal) { return Number(minimal, maximal); }
    static float Float();
    static float Float(float minimal, float maximal);
    static bool Bool();
    static std::string String(int size, bool lowerCase);

    static std::vector<int> List(int count);
    // `count` draws of Number(num1, num2), ascending, or descending when num2 < num1.
    static std::vector<int> List(int num1, int num2, int count);
    template <class T>
    static std::vector<T> List(const std::vector<T>& list) {
        std::vector<T> copy = list;
        Shuffle(copy);
        return copy;
    }
    // One draw over the whole list per position, from the first on.
    template <class T>
    static void Shuffle(std::vector<T>& list) {
        EnsureSeeded();
        const int n = static_cast<int>(list.size());
        for (int i = 0; i < n; ++i) {
            int j = Platform::Random::Range(0, n);
            if (i != j) std::swap(list[i], list[j]);
        }
    }
    template <class Seq>
    static auto Pick(const Seq& sequence) {
        using T = std::decay_t<decltype(*std::begin(sequence))>;
        EnsureSeeded();
        const int n = static_cast<int>(std::distance(std::begin(sequence), std::end(sequence)));
        if (n == 0) return T{};
        int at = Platform::Random::Range(0, n);
        auto it = std::begin(sequence);
        std::advance(it, at);
        return T(*it);
    }
    // Shuffles the caller's list, then returns its first `amount` elements.
    template <class T>
    static std::vector<T> Pick(std::vector<T>& list, int amount) {
        Shuffle(list);
        std::vector<T> out;
        for (int i = 0; i < amount && i < static_cast<int>(list.size()); ++i) out.push_back(list[i]);
        return out;
    }

    // One index of `indexes` chosen with probability proportional to weights[index], removed
    // from `indexes`. Zero-weight indexes are never chosen while a weighted one remains; when
    // every remaining weight is zero the first remaining index is taken. Empty: 0.
    static int IndexFromWeightList(const std::vector<int>& weights, std::vector<int>& indexes);
    // A weighted random order of 0 to count - 1.
    static std::vector<int> IndexesFromWeightList(const std::vector<int>& weights, int count);
    // A normally distributed integer around the middle of the range (not clamped to it).
    static int GaussianNumber(int lower, int upper);
    // A point on the border of the rectangle around the screen.
    static Platform::Vector3 OutScreenPosition(float offsetW, float offsetH, float multiplier);

private:
    static void EnsureSeeded();
};

}  // namespace Orvane
