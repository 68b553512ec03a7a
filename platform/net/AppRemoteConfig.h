#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/net/RemoteKeyMap.h"

namespace Platform {

// A mobile app platform's remote configuration, as the publisher's start scene uses it: defaults
// registered first, a fetch of the key map over HTTP from an address (a setting), the last fetch
// status and time, activation of the fetched values, and typed reads that fall back to the
// defaults. Every completion runs on the main thread on a later frame. Without an address a fetch
// fails, so the defaults stay.
class AppRemoteConfig {
public:
    enum class FetchStatus { Pending = 0, Success = 1, Failure = 2 };

    static void Configure(const std::string& address, double timeoutSeconds);
    // The platform's dependency check; answers true on a later frame.
    static void CheckDependencies(std::function<void(bool available)> done);
    static void SetDefaults(const RemoteValues& defaults);
    // A cache expiry of zero always fetches. `done` gets whether the fetch task completed.
    static void FetchAsync(double cacheExpirySeconds, std::function<void(bool completed)> done);
    static FetchStatus LastFetchStatus();
    static const std::string& LastFetchError();
    // Wall-clock milliseconds of the last successful fetch, 0 before one.
    static int64_t LastFetchTime();
    static void ActivateAsync(std::function<void()> done);

    static bool GetBool(const std::string& key);
    static long long GetLong(const std::string& key);
    static double GetDouble(const std::string& key);
    static std::string GetString(const std::string& key);
};

}  // namespace Platform
