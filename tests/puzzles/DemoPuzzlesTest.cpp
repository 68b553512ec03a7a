#include <gtest/gtest.h>

#include "PuzzleTestSupport.h"
#include "platform/ui/Selectable.h"
#include "puzzles/drag/PuzzleDragableItem.h"
#include "puzzles/drag/PuzzleTrigger.h"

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
             // Each item carried onto the place that takes its tag.
             const auto zones = p->Owner()->GetComponentsInChildren<PuzzleTrigger>();
             for (PuzzleDragableItem* item : p->Owner()->GetComponentsInChildren<PuzzleDragableItem>()) {
                 PuzzleTrigger* zone = nullptr;
                 for (PuzzleTrigger* z : zones)
                     if (z->TargetItemTag == item->ItemTag()) zone = z;
                 ASSERT_NE(zone, nullptr) << item->ItemTag();
                 Platform::PointerEventData e;
                 e.position = static_cast<Platform::Vector2>(item->GetTransform()->Position());
                 item->OnPointerDown(e);
                 e.position = static_cast<Platform::Vector2>(zone->GetTransform()->Position());
                 item->OnDrag(e);
                 Platform::Engine::Step(0.02f);
                 item->OnPointerUp(e);
             }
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
