#include <gtest/gtest.h>

#include "PuzzleTestSupport.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Slider.h"

using namespace Tovasi;
using namespace Tovasi::Puzzles;
using namespace PuzzleTest;

namespace {

// The bundled demo's two puzzles end themselves through the events authored in their templates.
class DemoPuzzlesTest : public PuzzleFixture {
    std::string ContentRoot() const override { return TOVASI_SOURCE_DIR "/content/demo"; }
};

TEST_F(DemoPuzzlesTest, TapAndDragTemplatesSolveTheirPuzzles) {
    struct Case {
        const char* key;
        std::function<void(PuzzleBase*)> solve;
    };
    const Case cases[] = {
        {"Desk/Bell",
         [](PuzzleBase* p) {
             auto* button = p->Owner()->GetComponentInChildren<Platform::Button>();
             ASSERT_NE(button, nullptr);
             button->Press();
         }},
        {"Shelf/Lever",
         [](PuzzleBase* p) {
             auto* slider = p->Owner()->GetComponentInChildren<Platform::Slider>();
             ASSERT_NE(slider, nullptr);
             slider->SetValue(0.3f);  // not yet across: rounds back to the start
             slider->SetValue(0.9f);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        recorder.events.clear();
        manager->CurrentPuzzle(c.key);
        PuzzleBase* p = Enter(c.key);
        ASSERT_NE(p, nullptr);
        c.solve(p);
        EXPECT_EQ(recorder.Count(ActionType::Preload_NextStep), 1);
        Seconds(2);
        EXPECT_EQ(recorder.Count(ActionType::Puzzle_End), 1);
        manager->PassPuzzle(c.key, nullptr);
    }
    // Both passed: the demo's pass action grants its achievement.
    EXPECT_EQ(recorder.events.back(), ActionEvent(ActionType::SetAchievement, "Achievement/FirstPuzzle"));
}

}  // namespace
