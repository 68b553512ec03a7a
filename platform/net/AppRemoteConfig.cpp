/*
 * Serves typed settings from text values held in three sets: defaults, fetched and active. A fetch
 * fills only the fetched set, activation copies that over the active set, and the getters look in
 * the active set before the defaults. A finished fetch therefore changes no getter until
 * ActivateAsync has run. Configure has to come before FetchAsync, which reads the address as it
 * starts.
 */
#include "platform/net/AppRemoteConfig.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <utility>

#include "platform/core/Reset.h"
#include "platform/core/Time.h"

namespace Platform {

namespace {

struct State {
    std::string address;
    double timeoutSeconds = 10;
    RemoteValues defaults;
    RemoteValues fetched;
    RemoteValues active;
    AppRemoteConfig::FetchStatus status = AppRemoteConfig::FetchStatus::Pending;
    std::string error;
    int64_t fetchTime = 0;
};

State& S() {
    static State* state = [] {
        auto* s = new State();
        // The reset assigns into the same object, so the pointer stays valid. It clears the
        // address and defaults as well, and both must then be set again.
        RegisterReset([s] { *s = State(); });
        return s;
    }();
    return *state;
}

// Runs `fn` in the loading pass of the next frame, as the platform's tasks complete.
class NextFrame : public AsyncOperation {};

void OnNextFrame(std::function<void()> fn) {
    auto op = std::make_shared<NextFrame>();
    AsyncOperation::Schedule(op);
    op->OnCompleted([fn = std::move(fn)](AsyncOperation&) {
        if (fn) fn();
    });
}

// The pointer leads into the maps, so use it before they are replaced. An active value hides the
// default even if its text does not parse; the number getters then give 0, not the default.
const std::string* Find(const std::string& key) {
    auto& s = S();
    if (auto it = s.active.find(key); it != s.active.end()) return &it->second;
    if (auto it = s.defaults.find(key); it != s.defaults.end()) return &it->second;
    return nullptr;
}

}  // namespace

void AppRemoteConfig::Configure(const std::string& address, double timeoutSeconds) {
    S().address = address;
    // Zero, negative and NaN timeouts leave the current one in place, which starts at 10 seconds.
    if (timeoutSeconds > 0) S().timeoutSeconds = timeoutSeconds;
}

void AppRemoteConfig::CheckDependencies(std::function<void(bool)> done) {
    OnNextFrame([done = std::move(done)] {
        if (done) done(true);
    });
}

void AppRemoteConfig::SetDefaults(const RemoteValues& defaults) { S().defaults = defaults; }

void AppRemoteConfig::FetchAsync(double, std::function<void(bool)> done) {
    auto fetch = RemoteKeyMapFetch::Start(S().address, S().timeoutSeconds);
    fetch->OnCompleted([fetch, done = std::move(done)](AsyncOperation&) {
        State& s = S();
        // A failure leaves the earlier fetched values and fetch time untouched, so they can still
        // be activated.
        if (fetch->Succeeded()) {
            s.fetched = fetch->Values();
            s.status = FetchStatus::Success;
            s.error.clear();
            s.fetchTime = Time::WallClockMillis();
        } else {
            s.status = FetchStatus::Failure;
            s.error = fetch->Error();
        }
        // Passes true on both paths, so the outcome has to be read from LastFetchStatus.
        if (done) done(true);
    });
}

AppRemoteConfig::FetchStatus AppRemoteConfig::LastFetchStatus() { return S().status; }
const std::string& AppRemoteConfig::LastFetchError() { return S().error; }
int64_t AppRemoteConfig::LastFetchTime() { return S().fetchTime; }

void AppRemoteConfig::ActivateAsync(std::function<void()> done) {
    OnNextFrame([done = std::move(done)] {
        // Copied when the callback runs, so a fetch that finishes after the call but before then
        // is included. The whole set is replaced, and keys it lacks fall back to their defaults.
        S().active = S().fetched;
        if (done) done();
    });
}

bool AppRemoteConfig::GetBool(const std::string& key) {
    const std::string* text = Find(key);
    // Only these exact spellings count as true; "TRUE" and "yes" read as false.
    return text && (*text == "true" || *text == "True" || *text == "1");
}

long long AppRemoteConfig::GetLong(const std::string& key) {
    const std::string* text = Find(key);
    if (!text) return 0;
    double value = 0;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    // The whole text must be a number, so "12abc" gives 0. Parsing as a double lets "2.9" read as
    // 2 and "1e3" as 1000, but integers above 2^53 may be rounded.
    if (ec != std::errc() || end != text->data() + text->size() || std::isnan(value)) return 0;
    // Out-of-range numbers read as the nearest one that fits.
    if (value >= 9.2e18) return 9200000000000000000LL;
    // Both limits lie just inside the range of long long, which keeps the cast below defined.
    if (value <= -9.2e18) return -9200000000000000000LL;
    return static_cast<long long>(value);
}

double AppRemoteConfig::GetDouble(const std::string& key) {
    const std::string* text = Find(key);
    if (!text) return 0;
    double value = 0;
    auto [end, ec] = std::from_chars(text->data(), text->data() + text->size(), value);
    // Trailing characters make the result 0, as in GetLong.
    return ec == std::errc() && end == text->data() + text->size() ? value : 0;
}

std::string AppRemoteConfig::GetString(const std::string& key) {
    const std::string* text = Find(key);
    // Returns a copy, which stays valid after a later activation replaces the map.
    return text ? *text : std::string();
}

}  // namespace Platform
