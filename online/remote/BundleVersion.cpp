/*
 * Reads dotted version texts into integers and compares them from the leftmost part on, where the
 * first difference decides. BundleVersion takes exactly three parts, while IsOlderVersion accepts
 * differing lengths; both rest on Split and ParseInt.
 */
#include "online/remote/BundleVersion.h"

#include <charconv>
#include <vector>

namespace Tovasi::Common {

namespace {

std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> parts;
    size_t start = 0;
    for (;;) {
        // Empty parts are kept, so "1..2" gives three parts, and an empty text gives one empty
        // part.
        size_t dot = text.find('.', start);
        parts.push_back(text.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) return parts;
        start = dot + 1;
    }
}

int ParseInt(const std::string& text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole part must be a number that fits an int: "12b", an empty part and an overflowing
    // one give 0.
    return ec == std::errc() && end == text.data() + text.size() ? value : 0;
}

}  // namespace

BundleVersion::BundleVersion(const std::string& text) {
    if (text.empty()) return;
    const auto parts = Split(text);
    if (parts.size() != 3) return;
    Major = ParseInt(parts[0]);
    Version = ParseInt(parts[1]);
    Number = ParseInt(parts[2]);
}

CompareResult BundleVersion::Compare(const BundleVersion& target) const {
    const int mine[] = {Major, Version, Number};
    const int theirs[] = {target.Major, target.Version, target.Number};
    for (int i = 0; i < 3; ++i) {
        if (mine[i] > theirs[i]) return CompareResult::Larger;
        if (mine[i] < theirs[i]) return CompareResult::Smaller;
    }
    return CompareResult::Equal;
}

std::string BundleVersion::ToString() const {
    return std::to_string(Major) + "." + std::to_string(Version) + "." + std::to_string(Number);
}

bool IsOlderVersion(const std::string& app, const std::string& minimum) {
    const auto a = Split(app);
    const auto m = Split(minimum);
    // "1.2" is older than "1.2.1" because its missing part counts as 0; "1.10" is not older than
    // "1.9", since 10 is above 9.
    for (size_t i = 0; i < a.size() || i < m.size(); ++i) {
        const int mine = i < a.size() ? ParseInt(a[i]) : 0;
        const int least = i < m.size() ? ParseInt(m[i]) : 0;
        if (mine < least) return true;
        if (mine > least) return false;
    }
    return false;
}

}  // namespace Tovasi::Common
