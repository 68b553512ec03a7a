#pragma once

#include <string>

#include "platform/serial/Reflect.h"
#include "storydata/events/DomainEvents.h"

namespace Tovasi::GameFlow {

// Which story runs; selects the step table, the save branch and the pigment table.
enum class FlowMode { Unknown = 0, Ingame = 1, DLC = 2 };
PLATFORM_ENUM(FlowMode, Unknown, Ingame, DLC)

// The chapter after another is the next member in this order (Max is followed by itself).
enum class Chapter {
    Unknown = 0,
    Ch1 = 1,
    Ch2 = 2,
    Ch3 = 3,
    Ch4 = 4,
    Ch5 = 5,
    Ch6 = 6,
    DLC1 = 7,
    DLC2 = 8,
    DLC3 = 9,
    DLC4 = 10,
    Max = 11
};
PLATFORM_ENUM(Chapter, Unknown, Ch1, Ch2, Ch3, Ch4, Ch5, Ch6, DLC1, DLC2, DLC3, DLC4, Max)

// One bit per chapter: bit n for chapter n.
enum class ChapterMask {
    Unknown = 0,
    Ch1 = 2,
    Ch2 = 4,
    Ch3 = 8,
    Ch4 = 16,
    Ch5 = 32,
    Ch6 = 64,
    DLC1 = 128,
    DLC2 = 256,
    DLC3 = 512,
    DLC4 = 1024,
};
PLATFORM_ENUM(ChapterMask, Unknown, Ch1, Ch2, Ch3, Ch4, Ch5, Ch6, DLC1, DLC2, DLC3, DLC4)

struct ChapterHelper {
    static bool IsMasked(ChapterMask mask, Chapter chapter) { return IsMasked(static_cast<int>(mask), chapter); }
    static bool IsMasked(int mask, Chapter chapter) {
        int bit = static_cast<int>(chapter) % 32;
        if (bit < 0) bit += 32;
        return (static_cast<unsigned>(mask) >> bit) & 1u;
    }
};

// Raised by the driver when the story enters another chapter.
struct ChapterChangeEvent : IDomainEvent {
    static constexpr bool IS_VALUE_EVENT = true;
    Chapter NextChapter = Chapter::Unknown;

    ChapterChangeEvent() = default;
    explicit ChapterChangeEvent(Chapter next) : NextChapter(next) {}
};

}  // namespace Tovasi::GameFlow

namespace Tovasi {

// The pigments of the painting palette.
enum class PigmentColor { Unknown = -1, White = 0, Green = 1, Blue = 2, Yellow = 3, Red = 4, Purple = 5, Black = 6 };
PLATFORM_ENUM(PigmentColor, Unknown, White, Green, Blue, Yellow, Red, Purple, Black)

}  // namespace Tovasi

namespace Tovasi::Puzzles {

// Where a puzzle stands in the story; Unknown for a key without state.
enum class PuzzleState { Before = 0, Current = 1, After = 2, Skip = 3, Unknown = 9 };
PLATFORM_ENUM(PuzzleState, Before, Current, After, Skip, Unknown)

// The key "{0}/{1}" of a puzzle's group and target.
inline std::string PuzzleKey(const std::string& group, const std::string& target) { return group + "/" + target; }

}  // namespace Tovasi::Puzzles
