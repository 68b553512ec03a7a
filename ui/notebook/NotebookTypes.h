#pragma once

#include "platform/serial/Reflect.h"
#include "storydata/records/NotebookState.h"

namespace Tovasi::UI {

// What the notebook's close button stands for.
enum class NotebookButton { Close = 0, PuzzleExit = 1, Hidden = 2 };
PLATFORM_ENUM(NotebookButton, Close, PuzzleExit, Hidden)

enum class NotebookPageType { LeftPage = 0, RightPage = 1 };
PLATFORM_ENUM(NotebookPageType, LeftPage, RightPage)

// Page arithmetic of the book: paper i carries page 2i - 1 on its front and 2i on its back, so a
// book turned to paper k shows pages 2k - 2 and 2k - 1.
struct NotebookPages {
    // The paper that shows a page (division truncates toward zero, so page -1 is on paper 1).
    static int PaperOf(int page) { return page / 2 + 1; }
    // The odd number of a page's spread, under which its tab is kept.
    static int MarkOf(int page) { return page < 0 ? 1 : (page | 1); }
    static int PageOfPaper(int paper) { return 2 * paper - 1; }
};

}  // namespace Tovasi::UI
