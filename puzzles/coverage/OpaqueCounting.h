#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "platform/render/Color.h"
#include "platform/render/Texture.h"

namespace Tovasi::Puzzles {

// One element per pixel: 1 where the pixel has any alpha.
struct OpaqueCountJob {
    static constexpr uint8_t Eplision = 0;
    std::span<const Platform::Color32> ColorArr;
    std::span<int> CountArr;

    void Execute(int index) const { CountArr[std::size_t(index)] = ColorArr[std::size_t(index)].a > Eplision ? 1 : 0; }
};

// The share of a texture's pixels that are not fully transparent, counted as a parallel job.
struct OpaqueCounting {
    // Pixels per job batch: small enough to spread a page over the workers, large enough that
    // scheduling costs nothing beside the count.
    static constexpr int BATCH = 16384;
    static float GetOpaqueRate(const Platform::Texture& texture);
};

}  // namespace Tovasi::Puzzles
