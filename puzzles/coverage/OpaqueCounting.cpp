/*
 * Computes the fraction of a texture's pixels whose alpha is above zero. The pixels are viewed or
 * copied as one span, batches write a 0 or 1 for each pixel, and the sum is taken once all have
 * finished. Batches cover separate index ranges, so they need no lock.
 */
#include "puzzles/coverage/OpaqueCounting.h"

#include <numeric>

#include "platform/device/Jobs.h"
#include "platform/render/RenderTexture.h"

namespace Tovasi::Puzzles {

float OpaqueCounting::GetOpaqueRate(const Platform::Texture& texture) {
    const Platform::Texture2D* pixels = Platform::PixelsOf(&texture);
    if (!pixels || pixels->Width() <= 0 || pixels->Height() <= 0) return 0;
    const int count = pixels->Width() * pixels->Height();
    std::vector<Platform::Color32> colors;
    std::span<const Platform::Color32> colorSpan;
    if (pixels->Format() == Platform::TextureFormat::RGBA32) {
        // The bytes are already one Color32 per pixel.
        auto raw = pixels->GetRawTextureData();
        colorSpan = {reinterpret_cast<const Platform::Color32*>(raw.data()), std::size_t(count)};
    } else {
        colors = pixels->GetPixels32();
        colorSpan = colors;
    }
    std::vector<int> counts(std::size_t(count), 0);
    OpaqueCountJob job{colorSpan, counts};
    // Rounds up to include a partial last batch: 20000 pixels give 2 batches, the second covering
    // 16384 to 19999.
    const int batches = (count + BATCH - 1) / BATCH;
    Platform::Jobs::Schedule(batches, 1, [&job, count](int b) {
        const int end = std::min(count, (b + 1) * BATCH);
        for (int i = b * BATCH; i < end; ++i) job.Execute(i);
    }).Complete();
    const long long sum = std::accumulate(counts.begin(), counts.end(), 0LL);
    return float(double(sum) / double(count));
}

}  // namespace Tovasi::Puzzles
