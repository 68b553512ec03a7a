#pragma once

#include "puzzles/core/PuzzleVariants.h"
#include "puzzles/paint/PuzzlePaintBase.h"

namespace Tovasi::Puzzles {

// A painting puzzle shown over the panorama, which stays in view (and blurs) beneath it.
class PanoramicPaintPuzzleBase : public PuzzlePaintBase {
public:
    void InitView() override {
        PuzzlePaintBase::InitView();
        PanoramicPuzzleHelper::Init();
    }
    void Unload() override {
        PuzzlePaintBase::Unload();
        PanoramicPuzzleHelper::Reset();
    }
    void SetBlur(bool isShow) override { PanoramicPuzzleHelper::SetBlur_Internal(isShow); }
};

}  // namespace Tovasi::Puzzles
