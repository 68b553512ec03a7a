#pragma once

#include <string>

namespace Tovasi::Common {

enum class CompareResult { Larger = 0, Equal = 1, Smaller = 2 };

// A three-part version text "major.version.number". Anything else (empty, two parts, four
// parts) reads as 0.0.0; a part that is not a number leaves its field 0.
class BundleVersion {
public:
    int Major = 0;
    int Version = 0;
    int Number = 0;

    BundleVersion() = default;
    explicit BundleVersion(const std::string& text);

    bool IsEmpty() const { return Major == 0 && Version == 0 && Number == 0; }
    // This version against the target, field by field.
    CompareResult Compare(const BundleVersion& target) const;
    std::string ToString() const;
};

// True when the app's version is older than the minimum: both split at ".", part by part as
// integers (a missing or non-numeric part is 0), up to the longer of the two.
bool IsOlderVersion(const std::string& app, const std::string& minimum);

}  // namespace Tovasi::Common
