#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/Texture.h"

namespace Tovasi::Canvas {

// Writes page copies (the page and its icon as PNG files) without holding up the frame: a large
// page is encoded and written on a thread of its own while the game goes on; a small one is
// written at once, as handing it over would cost more than writing it. Whatever reads or
// removes page copies waits for the writes still under way first (`WaitForWrites`); a failed
// write is logged on the main thread once it is known.
class PageCopyWriter {
public:
    // A copy whose first file (the page) has at most this many texels is written at once.
    static constexpr long INLINE_TEXELS = 256 * 256;

    struct File {
        std::shared_ptr<const Platform::Texture2D> image;
        std::string path;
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
