#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/Texture.h"

namespace Tovasi::Canvas {

// Writes page copies (the page and its icon as PNG files) without holding up the frame: the icon
// is resampled, and both are encoded and written, on a thread of its own while the game goes on;
// a thumbnail-sized page is written at once. Whatever reads or
// removes page copies waits for the writes still under way first (`WaitForWrites`); a failed
// write is logged on the main thread once it is known.
class PageCopyWriter {
public:
    // A copy whose first file (the page) has at most this many texels, a thumbnail, is written at
    // once: it costs no more than the hand-over and is on disk when the frame ends.
    static constexpr long INLINE_TEXELS = 64 * 64;

    struct File {
        std::shared_ptr<const Platform::Texture2D> image;
        std::string path;
        // A size to resample the image to first (an icon of the page); 0 keeps its own.
        int width = 0, height = 0;
    };
    // Writes every file as PNG; once all are written, removes `stale` (older copies). `what`
    // names the copy in a failure's log line.
    static void Write(std::vector<File> files, std::vector<std::string> stale, std::string what);
    // Returns once every write handed over has finished (and logs any that failed).
    static void WaitForWrites();
    // Whether a write is still under way.
    static bool Writing();
};

}  // namespace Tovasi::Canvas
