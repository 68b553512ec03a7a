#pragma once

#include <charconv>
#include <string>
#include <vector>

namespace Tovasi::Audio {

// A float in its shortest round-trip form ("0.5", "1", "0.75").
inline std::string FormatFloat(float value) {
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, value);
    return std::string(buf, r.ptr);
}

// Fills "{0}", "{1}", ... with the given texts.
inline std::string FormatText(const std::string& format, const std::vector<std::string>& args) {
    std::string out;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '{') {
            size_t close = format.find('}', i);
            size_t n = 0;
            const char* first = format.data() + i + 1;
            const char* last = format.data() + (close == std::string::npos ? i + 1 : close);
            auto [end, ec] = std::from_chars(first, last, n);
            // Only "{digits}" is a placeholder; anything else stays as written.
            if (close != std::string::npos && close > i + 1 && ec == std::errc() && end == last) {
                if (n < args.size()) out += args[n];
                i = close;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

}  // namespace Tovasi::Audio
