#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/log/Log.h"

namespace Tovasi {

// Edit distances over UTF-16 code units, for finding the nearest text key.
struct ZEBStringHelper {
    static int LevenshteinDistance(const std::string& s, const std::string& t);
    // Restricted transposition distance: adjacent swaps cost 1.
    static int GetDamerauLevenshteinDistance(const std::string& s, const std::string& t);
    // The element nearest to `target` (first of equals); empty for an empty list.
    static std::string GetNearestStr(const std::vector<std::string>& arr, const std::string& target);
    // `str` with every occurrence of `prefix` removed (an empty prefix changes nothing).
    static std::string GetPostFixStr(const std::string& str, const std::string& prefix);
    static void GetPostFixStrs(std::vector<std::string>& strArr, const std::string& prefix);
};

struct KeyStringHelper {
    // The key of the first element nearest to `target`; an empty list logs an error and gives "".
    template <class T>
    static std::string GetNearestKey(const std::string& target, const std::vector<T>& arr,
                                     const std::function<std::string(const T&)>& keyGetter) {
        if (arr.empty() || !keyGetter) {
            Platform::Log::Error("[KeyStringHelper] GetNearestKey: no elements");
            return {};
        }
        std::string best = keyGetter(arr[0]);
        int bestDist = ZEBStringHelper::GetDamerauLevenshteinDistance(target, best);
        for (size_t i = 1; i < arr.size(); ++i) {
            std::string key = keyGetter(arr[i]);
            int d = ZEBStringHelper::GetDamerauLevenshteinDistance(target, key);
            if (d < bestDist) {
                bestDist = d;
                best = std::move(key);
            }
        }
        return best;
    }
};

}  // namespace Tovasi
