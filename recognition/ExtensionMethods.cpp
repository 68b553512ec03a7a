/*
 * Reduces pictures to small arrays of grey bytes and measures how far apart two pictures are, with
 * a few picture edits beside it. A comparison resamples both pictures to MATCH_SIZE squared, turns
 * each texel into a byte with MatchByte, takes element-wise differences and counts those above a
 * threshold. BhattacharyyaDifference reads the same bytes as distributions instead.
 * GetGrayScaleVersion converts through GreyByte, which agrees with MatchByte for channels from 0
 * to 1 but not for negative greys.
 */
#include "recognition/ExtensionMethods.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <string>

#include "platform/log/Log.h"

namespace ImageRecognition {

using Platform::Color;
using Platform::Color32;
using Platform::Texture2D;

// The divisor is the full width, not width - 1, so the last column samples short of the right
// edge: width 4 samples at 0, 0.25, 0.5 and 0.75.
std::shared_ptr<Texture2D> ExtensionMethods::ResizeVersion(const Texture2D& picture, int width, int height) {
    if (width <= 0 || height <= 0) return std::make_shared<Texture2D>(0, 0);
    auto out = std::make_shared<Texture2D>(width, height);
    std::vector<Color> pixels(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixels[static_cast<std::size_t>(y) * width + x] = picture.GetPixelBilinear(
                static_cast<float>(x) / static_cast<float>(width), static_cast<float>(y) / static_cast<float>(height));
    out->SetPixels(pixels);
    return out;
}

namespace {

// The fraction is cut, not rounded: pure red gives 0.299 x 255 = 76.245, so 76. Only a colour with
// all four channels at exactly 0 turns white; opaque black stays 0.
std::uint8_t GreyByte(Color c) {
    if (c.r == 0.0f && c.g == 0.0f && c.b == 0.0f && c.a == 0.0f) c = Color(1.0f, 1.0f, 1.0f, 1.0f);
    const float scaled = ExtensionMethods::Gray(c) * 255.0f;
    // The integer part keeps its low byte, as a byte cast of the integer does; a value no
    // integer holds (only float pictures can give one) counts as 0.
    const bool fits = scaled > -2147483648.0f && scaled < 2147483648.0f;
    return static_cast<std::uint8_t>((fits ? static_cast<std::int32_t>(scaled) : 0) & 0xFF);
}

}  // namespace

std::shared_ptr<Texture2D> ExtensionMethods::GetGrayScaleVersion(const Texture2D& picture) {
    const int w = picture.Width(), h = picture.Height();
    auto out = std::make_shared<Texture2D>(w, h);
    if (picture.Format() == Platform::TextureFormat::RGBA32) {
        // Bytes in and out: the same values as reading and writing colours, without the per-texel lookups.
        std::vector<Color32> pixels = picture.GetPixels32();
        for (Color32& p : pixels) {
            const std::uint8_t d = GreyByte(p);
            p = Color32(d, d, d, 255);
        }
        out->SetPixels32(pixels);
        return out;
    }
    std::vector<Color> pixels(static_cast<std::size_t>(w) * static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const float v = static_cast<float>(GreyByte(picture.GetPixel(x, y))) / 255.0f;
            pixels[static_cast<std::size_t>(y) * w + x] = Color(v, v, v, 1.0f);
        }
    out->SetPixels(pixels);
    return out;
}

}  // namespace ImageRecognition

namespace ImageRecognition {

namespace {

constexpr int MATCH_SIZE = 16;
constexpr std::uint8_t DISTANCE_THRESHOLD = 3;

// Takes the magnitude, so a scaled grey of -1.5 gives 1 here but 255 in GreyByte. Values past 255
// keep their low byte: 300 gives 44. The negated comparison also sends NaN to 0.
std::uint8_t MatchByte(Color c) {
    if (c.r == 0.0f && c.g == 0.0f && c.b == 0.0f && c.a == 0.0f) c = Color(1.0f, 1.0f, 1.0f, 1.0f);
    const float scaled = std::fabs(ExtensionMethods::Gray(c) * 255.0f);
    // A value no integer holds (only float pictures can give one) counts as 0.
    if (!(scaled < 2147483520.0f)) return 0;
    return static_cast<std::uint8_t>(static_cast<std::int32_t>(scaled) & 0xFF);
}

}  // namespace

ExtensionMethods::Bytes ExtensionMethods::GetGrayScaleValuesArray(const Texture2D& picture, int w, int h) {
    auto small = ResizeVersion(picture, w, h);
    Bytes out;
    // A negative size is raised to 0 before the cast, which would otherwise turn it into a huge
    // reservation.
    out.reserve(static_cast<std::size_t>(std::max(w, 0)) * static_cast<std::size_t>(std::max(h, 0)));
    for (int y = 0; y < small->Height(); ++y)
        for (int x = 0; x < small->Width(); ++x) out.push_back(MatchByte(small->GetPixel(x, y)));
    return out;
}

ExtensionMethods::Bytes2D ExtensionMethods::GetGrayScaleValues(const Texture2D& picture, int w, int h) {
    const Bytes flat = GetGrayScaleValuesArray(picture, w, h);
    // The flat array runs row by row but the column is the outer index here: with w = 16, x = 3
    // and y = 2, flat[35] goes to out[3][2].
    Bytes2D out(static_cast<std::size_t>(std::max(w, 0)), Bytes(static_cast<std::size_t>(std::max(h, 0))));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out[x][y] = flat[static_cast<std::size_t>(y) * w + x];
    return out;
}

// The result follows a, so argument order matters: values of b past the end of a are ignored. The
// subtraction is done in int, so 3 against 250 gives 247 without wrapping.
ExtensionMethods::Bytes ExtensionMethods::GetDifferences(std::span<const std::uint8_t> a,
                                                         std::span<const std::uint8_t> b) {
    Bytes out(a.size());
    for (std::size_t i = 0; i < a.size(); ++i) {
        const int other = i < b.size() ? b[i] : 0;
        out[i] = static_cast<std::uint8_t>(std::abs(int(a[i]) - other));
    }
    return out;
}

ExtensionMethods::Bytes2D ExtensionMethods::GetDifferences(const Bytes2D& a, const Bytes2D& b) {
    Bytes2D out(a.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        out[i] =
            GetDifferences(a[i], i < b.size() ? std::span<const std::uint8_t>(b[i]) : std::span<const std::uint8_t>());
    return out;
}

ExtensionMethods::Bytes ExtensionMethods::GetDifferences(const Texture2D& a, const Texture2D& b) {
    return GetDifferences(GetGrayScaleValuesArray(a, MATCH_SIZE, MATCH_SIZE),
                          GetGrayScaleValuesArray(b, MATCH_SIZE, MATCH_SIZE));
}

// The divisor stays 256 whatever the length of a, so only arrays of 256 values give a true share.
// With threshold 3 a difference of 3 is not counted and 4 is; 64 counted values give 0.25.
float ExtensionMethods::PercentageDifference(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b,
                                             std::uint8_t threshold) {
    int count = 0;
    for (std::uint8_t d : GetDifferences(a, b)) count += d > threshold ? 1 : 0;
    return static_cast<float>(count) / 256.0f;
}

float ExtensionMethods::PercentageDifference(const Texture2D& a, const Texture2D& b, std::uint8_t threshold) {
    return PercentageDifference(GetGrayScaleValuesArray(a, MATCH_SIZE, MATCH_SIZE),
                                GetGrayScaleValuesArray(b, MATCH_SIZE, MATCH_SIZE), threshold);
}

float ExtensionMethods::GetDistance(std::span<const std::uint8_t> a, std::span<const std::uint8_t> b) {
    return 100.0f * PercentageDifference(a, b, DISTANCE_THRESHOLD);
}

float ExtensionMethods::GetDistance(const Texture2D& a, const Texture2D& b) {
    return 100.0f * PercentageDifference(a, b, DISTANCE_THRESHOLD);
}

namespace {

double RoundTo8(double v) {
    const double scaled = v * 1e8;
    return std::nearbyint(scaled) / 1e8;  // the default rounding mode: halves to even
}

}  // namespace

double ExtensionMethods::BhattacharyyaDifference(const Texture2D& a, const Texture2D& b) {
    const Bytes pa = GetGrayScaleValuesArray(a, MATCH_SIZE, MATCH_SIZE);
    const Bytes pb = GetGrayScaleValuesArray(b, MATCH_SIZE, MATCH_SIZE);
    // Each array is divided by its own sum, so the pattern of the greys counts rather than their
    // overall level. An all-zero array has no sum to divide by; its shares are taken as 0, which
    // gives a distance of 1.
    double sa = 0, sb = 0;
    for (auto v : pa) sa += v;
    for (auto v : pb) sb += v;
    double sum = 0;
    for (std::size_t i = 0; i < pa.size() && i < pb.size(); ++i) {
        const double p = sa > 0 ? pa[i] / sa : 0, q = sb > 0 ? pb[i] / sb : 0;
        sum += std::sqrt(p * q);
    }
    // Rounding comes before the root because the root magnifies noise: an error of 1e-16 would
    // become 1e-8. The floor at 0 keeps a negative remainder from giving NaN.
    const double inner = RoundTo8(1.0 - sum);
    return RoundTo8(std::sqrt(std::max(inner, 0.0)));
}

// Transparent black becomes opaque black, so a grey conversion afterwards reads it as 0 and no
// longer as white. Partly transparent pixels keep their alpha.
void ExtensionMethods::RemoveAlpha(Texture2D& picture) {
    std::vector<Color> pixels = picture.GetPixels();
    for (Color& c : pixels)
        if (c.a == 0.0f) c.a = 1.0f;
    picture.SetPixels(pixels);
}

std::shared_ptr<Texture2D> ExtensionMethods::Chop(const Texture2D& picture, Platform::Rect rect) {
    int x = static_cast<int>(rect.x), y = static_cast<int>(rect.y);
    int w = static_cast<int>(rect.width), h = static_cast<int>(rect.height);
    // The corner is clamped first so that the room left for the size is never negative, as
    // std::clamp needs ordered bounds. In a picture 100 wide, x = 90.7 and width = 30 give x = 90
    // and w = 10.
    x = std::clamp(x, 0, picture.Width());
    y = std::clamp(y, 0, picture.Height());
    w = std::clamp(w, 0, picture.Width() - x);
    h = std::clamp(h, 0, picture.Height() - y);
    auto out = std::make_shared<Texture2D>(w, h);
    if (w > 0 && h > 0) out->CopyPixelsFrom(picture, x, y, w, h, 0, 0);
    return out;
}

void ExtensionMethods::GammaNormalize(Texture2D& picture) {
    std::vector<Color> pixels = picture.GetPixels();
    for (Color& c : pixels) c = Color(std::sqrt(c.r), std::sqrt(c.g), std::sqrt(c.b), 1.0f);
    picture.SetPixels(pixels);
}

void ExtensionMethods::ToConsole(std::span<const std::uint8_t> values) {
    for (auto v : values) Platform::Log::Info(std::to_string(v));
}

// Each log line is one row across the columns, row 0 first, so the bottom of the picture is
// printed on top. The first column sets the row count; a shorter column prints 0 where it has no
// value.
void ExtensionMethods::ToConsole(const Bytes2D& values) {
    const std::size_t rows = values.empty() ? 0 : values[0].size();
    for (std::size_t r = 0; r < rows; ++r) {
        std::string line = "[";
        for (const auto& column : values) {
            char cell[16];
            std::snprintf(cell, sizeof cell, "%3d,", r < column.size() ? int(column[r]) : 0);
            line += cell;
        }
        Platform::Log::Info(line + "]");
    }
}

}  // namespace ImageRecognition
