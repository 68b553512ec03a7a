#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/math/Vector.h"
#include "platform/render/Texture.h"

namespace ImageRecognition {

struct HOGPixel {
    int X = 0;
    int Y = 0;
    float Gradient = 0.0f;  // int(256 x |gradient|)
    float Theta = 0.0f;     // direction in degrees, (-180, 180]
};

struct HOGCell {
    static constexpr int BINS = 9;

    int X = 0;
    int Y = 0;
    std::vector<HOGPixel> Pixels;
    std::vector<float> Histogram = std::vector<float>(BINS, 0.0f);  // bin b: directions 20 b .. 20 b + 20
    float Angle = 0.0f;                                             // centre of the first largest bin
    float SumGradient = 2048;                                       // fixed scale of the orientation picture
    float MaxGradient = 0.0f;                                       // the largest bin
};

struct HOGBlock {
    int X = 0;
    int Y = 0;
    std::vector<HOGCell> Cells;  // (X, Y), (X+1, Y), (X, Y+1), (X+1, Y+1)
    std::vector<double> NormalizedVectors;
};

// Histogram-of-oriented-gradients description of one picture; make one per recognition.
class HOGDescriptor {
public:
    Platform::Vector2 Size{128, 128};
    Platform::Vector2 CellSize{8, 8};
    Platform::Vector2 BlockSize{2, 2};  // in cells

    std::vector<std::vector<HOGCell>> HOGCells;    // [cell column][cell row]
    std::vector<std::vector<HOGBlock>> HOGBlocks;  // [block column][block row]
    // Block (X, Y), cell c of the block and bin b at 36 x (15 x Y + X) + 9 x c + b.
    std::vector<double> HOGDescription;

    // Fills cells, blocks and the description from the picture.
    void MakeHOG(const Platform::Texture2D& picture);

    // Debug pictures and dumps of the last MakeHOG.
    std::shared_ptr<Platform::Texture2D> MakeGradientImage() const;
    std::shared_ptr<Platform::Texture2D> MakeOrientationCellImage() const;
    static void DrawLine(Platform::Texture2D& picture, Platform::Vector2 from, Platform::Vector2 to,
                         Platform::Color color);
    static std::string PixelText(const HOGPixel& pixel);
    static std::string CellText(const HOGCell& cell);
    static std::string BlockText(const HOGBlock& block);
    static void PrintPixel(const HOGCell& cell);

private:
    int m_width = 0, m_height = 0;
    int m_cellW = 0, m_cellH = 0;
    std::vector<HOGPixel> m_pixels;  // row by row from the bottom
};

}  // namespace ImageRecognition
