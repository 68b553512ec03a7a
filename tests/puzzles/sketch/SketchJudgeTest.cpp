// The sketch puzzles' drawn share: samples inside the element that the rubbed page no longer covers.
#include <gtest/gtest.h>

#include "platform/log/Log.h"
#include "puzzles/sketch/SketchJudge.h"

namespace SketchTests {

using namespace Platform;
using Tovasi::Puzzles::SketchJudge;

// A 50 x 50 picture (2500 pixels: every 10th pixel is a sample) whose first `opaque` rows are
// opaque, the rest transparent.
Texture2D Rows(int opaque, int width = 50, int height = 50) {
    Texture2D t(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) t.SetPixel(x, y, Color(0, 0, 0, y < opaque ? 1.0f : 0.0f));
    return t;
}

TEST(SketchJudgeTest, DrawnShareCountsRubbedSamplesOfTheElementOnly) {
    SketchJudge judge;
    judge.Prepare(Rows(25), 0.9f);  // the lower half is the element: samples 0..124
    EXPECT_EQ(judge.NeedSketchCount, 125);
    struct Case {
        const char* name;
        int pageOpaqueFromRow;  // the page still covers rows from here up
        float share;
    };
    const Case cases[] = {
        {"nothing rubbed", 0, 0.0f},
        {"all rubbed", 25, 1.0f},
        {"four fifths: the pass line, which only a share above passes", 20, 0.8f},
        {"one row more", 21, 0.84f},
    };
    for (const Case& c : cases) {
        Texture2D page(50, 50);
        for (int y = 0; y < 50; ++y)
            for (int x = 0; x < 50; ++x) page.SetPixel(x, y, Color(1, 1, 1, y >= c.pageOpaqueFromRow ? 1.0f : 0.0f));
        EXPECT_FLOAT_EQ(judge.DrawnShare(page, 0.9f), c.share) << c.name;
    }
}

TEST(SketchJudgeTest, AnElementWithoutInsideSamplesNeverPassesAndOtherSizesAreLogged) {
    SketchJudge judge;
    judge.Prepare(Rows(0), 0.75f);  // fully transparent: nothing to draw
    EXPECT_EQ(judge.NeedSketchCount, 0);
    EXPECT_EQ(judge.DrawnShare(Rows(0), 0.75f), 0.0f);
    Texture2D empty(0, 0);
    judge.Prepare(empty, 0.75f);
    EXPECT_EQ(judge.DrawnShare(empty, 0.75f), 0.0f);

    // The alpha must be above the clip alpha to be inside: 0.8 is inside at 0.75, not at 0.9.
    Texture2D faint(50, 50);
    faint.Fill(Color(0, 0, 0, 0.8f));
    judge.Prepare(faint, 0.9f);
    EXPECT_EQ(judge.NeedSketchCount, 0);
    judge.Prepare(faint, 0.75f);
    EXPECT_EQ(judge.NeedSketchCount, 250);

    LogCapture log;
    judge.Prepare(Rows(50), 0.9f);
    EXPECT_FLOAT_EQ(judge.DrawnShare(Rows(0, 100, 50), 0.9f), 1.0f);
    EXPECT_EQ(log.Count("samples fall on different places", LogLevel::Warning), 1);
    EXPECT_FLOAT_EQ(judge.DrawnShare(Rows(0), 0.9f), 1.0f);
    EXPECT_EQ(log.Count("samples fall on different places", LogLevel::Warning), 1);
}

}  // namespace SketchTests
