#pragma once

#include <string>

#include "platform/routines/Routine.h"

namespace Tovasi {

// Gzip packing of data files that are not authored assets (the recognition model ships
// packed and is unpacked into the data folder before use). A source that cannot be read or
// is not valid gzip data is logged and leaves no target file behind: callers see a complete
// file or none.
class ZipCompresser {
public:
    static constexpr int BUFFER_SIZE = 4096;

    static bool CompressToFile(const std::string& compressFileName, const std::string& sourceFilePath);
    static bool DecompressToFile(const std::string& compressFileName, const std::string& decompressFileName);
    // The same over two frames: the read is issued, the routine waits for the next frame,
    // then unpacks in one step.
    static Platform::Routine DecompressToFileAsync(std::string compressFileName, std::string decompressFileName);

    // A path or a "file://" address of a file to read.
    static std::string LocalPath(const std::string& pathOrUri);
};

}  // namespace Tovasi
