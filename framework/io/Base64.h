#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace Orvane {

// Standard Base64 (alphabet A-Z a-z 0-9 + /, "=" padding), as stored preference and save values use it.
struct Base64 {
    static std::string Encode(std::string_view bytes);
    // The bytes of a Base64 text, or nothing when the text is not valid Base64.
    static std::optional<std::string> Decode(std::string_view text);
};

}  // namespace Orvane
