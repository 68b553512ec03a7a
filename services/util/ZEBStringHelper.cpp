/*
 * Measures edit distance between UTF-8 strings and uses it to pick the closest entry of a list; a
 * separate pair of functions strips a substring. Both public distances share one table-filling
 * routine and differ only in whether an adjacent swap counts as a single edit. Nothing is kept
 * between calls.
 */
#include "services/util/ZEBStringHelper.h"

#include <algorithm>

#include "platform/text/Utf16.h"

namespace Tovasi {

namespace {
int Distance(const std::string& s8, const std::string& t8, bool transpositions) {
    std::u16string s = Platform::Utf16::FromUtf8(s8), t = Platform::Utf16::FromUtf8(t8);
    size_t n = s.size(), m = t.size();
    if (n == 0) return static_cast<int>(m);
    if (m == 0) return static_cast<int>(n);
    // d[i][j] is the cost of turning the first i units of s into the first j units of t, so row
    // and column 0 are pure deletions and insertions.
    std::vector<std::vector<int>> d(n + 1, std::vector<int>(m + 1));
    for (size_t i = 0; i <= n; ++i) d[i][0] = static_cast<int>(i);
    for (size_t j = 0; j <= m; ++j) d[0][j] = static_cast<int>(j);
    for (size_t i = 1; i <= n; ++i) {
        for (size_t j = 1; j <= m; ++j) {
            int cost = s[i - 1] == t[j - 1] ? 0 : 1;
            int v = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + cost});
            // For "ab" and "ba" the swap takes d[0][0] + 1 = 1, where the plain distance is 2.
            if (transpositions && i > 1 && j > 1 && s[i - 1] == t[j - 2] && s[i - 2] == t[j - 1])
                v = std::min(v, d[i - 2][j - 2] + cost);
            d[i][j] = v;
        }
    }
    return d[n][m];
}
}  // namespace

int ZEBStringHelper::LevenshteinDistance(const std::string& s, const std::string& t) { return Distance(s, t, false); }

int ZEBStringHelper::GetDamerauLevenshteinDistance(const std::string& s, const std::string& t) {
    return Distance(s, t, true);
}

std::string ZEBStringHelper::GetNearestStr(const std::vector<std::string>& arr, const std::string& target) {
    if (arr.empty()) return {};
    size_t best = 0;
    int bestDist = GetDamerauLevenshteinDistance(arr[0], target);
    for (size_t i = 1; i < arr.size(); ++i) {
        int d = GetDamerauLevenshteinDistance(arr[i], target);
        if (d < bestDist) {
            bestDist = d;
            best = i;
        }
    }
    return arr[best];
}

std::string ZEBStringHelper::GetPostFixStr(const std::string& str, const std::string& prefix) {
    // An empty prefix would match at pos without moving it on, and the loop below would not end.
    if (prefix.empty()) return str;
    std::string out;
    size_t pos = 0;
    // The search resumes after each hit in the original text, so a match formed by joining the
    // remains stays: "aabb" without "ab" gives "ab".
    for (size_t hit; (hit = str.find(prefix, pos)) != std::string::npos; pos = hit + prefix.size())
        out.append(str, pos, hit - pos);
    out.append(str, pos, std::string::npos);
    return out;
}

void ZEBStringHelper::GetPostFixStrs(std::vector<std::string>& strArr, const std::string& prefix) {
    for (auto& s : strArr) s = GetPostFixStr(s, prefix);
}

}  // namespace Tovasi
