#include <gtest/gtest.h>

#include "PuzzleTestSupport.h"
#include "platform/ui/Selectable.h"

using namespace Tovasi;
using namespace Tovasi::Puzzles;
using namespace PuzzleTest;

namespace {

// The bundled demo's tap puzzle ends itself through the events authored in its template.
class DemoPuzzlesTest : public PuzzleFixture {
    std::string ContentRoot() const override { return TOVASI_SOURCE_DIR "/content/demo"; }
};

TEST_F(DemoPuzzlesTest, TapTemplateSolvesItsPuzzle) {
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
    // The shelf's painting is played by its own test; both passed, the demo's pass action
    // grants its achievement.
    manager->PassPuzzle("Shelf/Lever", nullptr);
    EXPECT_EQ(recorder.events.back(), ActionEvent(ActionType::SetAchievement, "Achievement/FirstPuzzle"));
}

}  // namespace
