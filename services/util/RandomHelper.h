#pragma once

#include <cstdint>
#include <random>
#include <span>
#include <utility>
#include <vector>

namespace Tovasi {

// The game's shared generator (seeded with the platform's default seed, renewed by a reset)
// and an in-place shuffle.
struct RandomHelper {
    static std::mt19937& Generator();
    // A whole number in 0..n-1 from the shared generator.
    static int Next(int n);
    template <class T>
    static void Shuffle(std::span<T> array) {
        for (size_t n = array.size(); n >= 2; --n) {
            size_t k = static_cast<size_t>(Next(static_cast<int>(n)));
            std::swap(array[n - 1], array[k]);
        }
    }
    template <class T>
    static void Shuffle(std::vector<T>& array) {
        Shuffle(std::span<T>(array));
    }
};

}  // namespace Tovasi
