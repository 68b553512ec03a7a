#pragma once

#include <string>
#include <string_view>

namespace Tovasi {

// The in-memory development log: timing and trace lines, one per line, kept for the run.
// Records only while IsRecord is set (development builds that ask for the log report).
class LogReporter {
public:
    static bool IsRecord();
    static void SetIsRecord(bool isRecord);
    static const std::string& Log();

    // Appends one line; nothing when not recording or when the text is empty.
    static void Add(std::string_view log);
    static void Clear();
};

}  // namespace Tovasi
