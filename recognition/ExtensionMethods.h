#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/render/Texture.h"

namespace ImageRecognition {

// Picture helpers of the recogniser. Pictures are RGBA32 textures, row 0 at the bottom.
struct ExtensionMethods {
    // A new width x height picture; each of its texels samples the source bilinearly at
    // (x / width, y / height). An empty size gives an empty picture.
    static std::shared_ptr<Platform::Texture2D> ResizeVersion(const Platform::Texture2D& picture, int width,
                                                              int height);
    // A new picture of the same size in grey: d = int((0.299 r + 0.587 g + 0.114 b) x 255) & 0xFF in single
    // precision, opaque. Transparent black counts as white, so an empty page reads as paper.
    static std::shared_ptr<Platform::Texture2D> GetGrayScaleVersion(const Platform::Texture2D& picture);
    // The grey value of a colour in single precision.
    static float Gray(const Platform::Color& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

    // ---- grey values of the nearest-neighbour matcher ----
    using Bytes = std::vector<std::uint8_t>;
    using Bytes2D = std::vector<std::vector<std::uint8_t>>;  // [column][row]

    // The picture resampled to w x h, one grey byte a pixel (transparent black reads as white),
    // row by row from the bottom.
    static Bytes GetGrayScaleValuesArray(const Platform::Texture2D& picture, int w, int h);
    // The same values indexed [column][row].
    static Bytes2D GetGrayScaleValues(const Platform::Texture2D& picture, int w, int h);
    // Element-wise absolute differences over the length of a (b shorter: the missing values count as 0).
    static Bytes GetDifferences(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);
    static Bytes2D GetDifferences(const Bytes2D& a, const Bytes2D& b);
    static Bytes GetDifferences(const Platform::Texture2D& a, const Platform::Texture2D& b);
    // The count of differences strictly above the threshold over 256 (a 16 x 16 picture).
    static float PercentageDifference(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b,
                                      std::uint8_t threshold);
    // Two pictures' 16 x 16 grey values compared with the threshold given.
    static float PercentageDifference(const Platform::Texture2D& a, const Platform::Texture2D& b,
                                      std::uint8_t threshold);
    // 100 x the share of values more than 3 apart.
    static float GetDistance(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b);
    static float GetDistance(const Platform::Texture2D& a, const Platform::Texture2D& b);
    // Bhattacharyya distance of the two pictures' normalised 16 x 16 grey values, to 8 places.
    static double BhattacharyyaDifference(const Platform::Texture2D& a, const Platform::Texture2D& b);
    // Every fully transparent pixel made opaque, its colour kept.
    static void RemoveAlpha(Platform::Texture2D& picture);
    // A new picture of the pixels inside the rectangle (truncated to whole pixels, kept inside the picture).
    static std::shared_ptr<Platform::Texture2D> Chop(const Platform::Texture2D& picture, Platform::Rect rect);
    // Every channel replaced by its square root, opaque.
    static void GammaNormalize(Platform::Texture2D& picture);
    static void ToConsole(std::span<const std::uint8_t> values);
    static void ToConsole(const Bytes2D& values);
};

// Orders two-dimensional arrays ([column][row]) element by element: the columns of the first,
// the rows of the second, the first difference decides. Only places both arrays hold are read, so
// arrays of different shapes compare within bounds.
template <class T>
struct ArrayComparer {
    int Compare(const std::vector<std::vector<T>>& a, const std::vector<std::vector<T>>& b) const {
        const std::size_t rows = b.empty() ? 0 : b[0].size();
        for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
            for (std::size_t j = 0; j < rows && j < a[i].size() && j < b[i].size(); ++j) {
                if (a[i][j] < b[i][j]) return -1;
                if (b[i][j] < a[i][j]) return 1;
            }
        return 0;
    }
};

}  // namespace ImageRecognition
