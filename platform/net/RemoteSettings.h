#pragma once

#include <functional>
#include <string>

#include "platform/net/RemoteKeyMap.h"

namespace Platform {

// Where the values of a fetch came from.
enum class ConfigOrigin { Default = 0, Cached = 1, Remote = 2 };

struct ConfigResponse {
    ConfigOrigin requestOrigin = ConfigOrigin::Default;
    // Why a fetch fell back to cached or default values; empty for a remote answer.
    std::string error;
};

// The engine's remote-settings service: fetches a key map over HTTP from an address (a setting),
// keeps the last remote answer as this run's values and in a cache file for later runs. A fetch
// that fails answers the cached values (origin Cached), or none (origin Default). Without an
// address the device counts as offline. Reachability follows the fetches: a failed one marks the
// internet unreachable, a remote answer reachable again.
class RemoteSettings {
public:
    static constexpr const char* CACHE_FILE = "RemoteSettingsCache.json";

    static void Configure(const std::string& address, double timeoutSeconds);
    static const std::string& Address();
    static void SetCustomUserID(const std::string& id);
    static void SetEnvironmentID(const std::string& id);

    using FetchCompletedHandler = std::function<void(const ConfigResponse&)>;
    // Handlers run on the main thread, in registration order; answers an id for removal.
    static int AddFetchCompleted(FetchCompletedHandler handler);
    static void RemoveFetchCompleted(int id);
    static bool HasFetchCompleted(int id);

    // Starts a fetch; its completion comes on a later frame. A fetch while one runs is joined to it.
    static void FetchConfigs();
    static bool IsFetching();

    static std::string GetString(const std::string& key, const std::string& fallback = "");
    static const RemoteValues& Values();
};

}  // namespace Platform
