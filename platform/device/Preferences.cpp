/*
 * Holds typed preferences in one JSON object in memory and writes the whole file again after each
 * change. Reads and writes reach the object through Values, which loads the file on first use and
 * again whenever the path changes. A file with any invalid entry is moved aside as a whole and the
 * preferences start empty; if it cannot be moved, Write does nothing from then on. Unlike the
 * key/value store, nothing waits for the end of a frame.
 */
#include "platform/device/Preferences.h"

#include <climits>
#include <cmath>
#include <filesystem>
#include <limits>

#include "platform/core/Reset.h"
#include "platform/device/Application.h"
#include "platform/device/AtomicFile.h"
#include "platform/device/Files.h"
#include "platform/log/Log.h"
#include "platform/serial/Json.h"

namespace fs = std::filesystem;

namespace Platform {

namespace {

using OrderedJson = Json;

// Kinds as stored: each entry is {"i": int}, {"f": float} or {"s": text}.
constexpr const char* INT_KIND = "i";
constexpr const char* FLOAT_KIND = "f";
constexpr const char* STRING_KIND = "s";

struct PrefState {
    bool loaded = false;
    // The path the values came from; a different current path makes Values load again.
    std::string loadedFrom;
    OrderedJson values = OrderedJson::object();
    // An unreadable file that could not be moved aside is never overwritten: changes stay in
    // memory for the rest of the run.
    bool inMemoryOnly = false;
};

// Built on first use, so code that runs during static initialisation can reach it in any order.
PrefState& S() {
    static PrefState s;
    return s;
}

// Registered during static initialisation. A reset only forgets the state in memory; the file
// stays, and the next access reads it again.
[[maybe_unused]] const bool s_resetRegistered = [] {
    RegisterReset([] { S() = PrefState{}; });
    return true;
}();

// An entry of one kind whose value fits that kind (a number too large for its field is not
// a value the preferences ever wrote).
bool ValidEntry(const OrderedJson& e) {
    // Exactly one member is allowed: {"i": 5} passes, {"i": 5, "s": "x"} does not.
    if (!e.is_object() || e.size() != 1) return false;
    if (e.contains(INT_KIND)) {
        const OrderedJson& v = e[INT_KIND];
        // Compared as unsigned first, since a huge value would turn negative as long long and
        // could pass as an int.
        if (v.is_number_unsigned()) return v.get<unsigned long long>() <= static_cast<unsigned long long>(INT_MAX);
        return v.is_number_integer() && v.get<long long>() >= INT_MIN && v.get<long long>() <= INT_MAX;
    }
    if (e.contains(FLOAT_KIND)) {
        const OrderedJson& v = e[FLOAT_KIND];
        // A whole number is fine here, so {"f": 2} is a valid float entry.
        return v.is_number() && std::fabs(v.get<double>()) <= static_cast<double>(std::numeric_limits<float>::max());
    }
    if (e.contains(STRING_KIND)) return e[STRING_KIND].is_string();
    return false;
}

OrderedJson& Values() {
    PrefState& s = S();
    const std::string path = Preferences::FilePath();
    if (s.loaded && s.loadedFrom == path) return s.values;
    s.loaded = true;
    s.loadedFrom = path;
    s.values = OrderedJson::object();
    // The memory-only state belongs to one file, so loading from another path starts without it.
    s.inMemoryOnly = false;
    std::error_code ec;
    // No file, or a link that leads nowhere, simply means empty preferences; the file is first
    // created by Write.
    if (!fs::exists(fs::symlink_status(path, ec)) ||
        (fs::is_symlink(fs::symlink_status(path, ec)) && !fs::exists(path, ec)))
        return s.values;
    std::string reason;
    auto text = Files::ReadRegular(path, &reason, Preferences::MAX_FILE_BYTES);
    OrderedJson parsed;
    bool ok = text && JsonUtility::TryParse(*text, parsed, &reason);
    if (ok && !parsed.is_object()) {
        ok = false;
        reason = "not a JSON object";
    }
    if (ok)
        for (auto& [k, v] : parsed.items())
            if (!ValidEntry(v)) {
                ok = false;
                reason = "the entry '" + k + "' is not a value the preferences hold";
                break;
            }
    if (!ok) {
        // Reached with s.values still empty, so both outcomes below start from no preferences;
        // they differ only in whether later changes reach the disk.
        std::string aside = AtomicFile::MoveAside(path, "corrupt");
        if (aside.empty()) {
            s.inMemoryOnly = true;
            Log::Error("[Preferences] unreadable preferences file " + path + " (" + reason +
                       "), could not be moved aside: it is left as it was and this run keeps its preferences "
                       "in memory only");
        } else {
            Log::Error("[Preferences] unreadable preferences file " + path + " (" + reason + "), moved to " + aside +
                       "; starting empty");
        }
        return s.values;
    }
    s.values = std::move(parsed);
    return s.values;
}

void Write() {
    // Comes before the flag test because loading is what sets inMemoryOnly.
    OrderedJson& values = Values();
    if (S().inMemoryOnly) return;
    const std::string path = Preferences::FilePath();
    std::error_code ec;
    // A failure here is not reported by itself; it shows up as the error of the write that
    // follows.
    fs::create_directories(fs::path(path).parent_path(), ec);
    std::string error;
    if (!AtomicFile::Write(path, values.dump(), &error)) Log::Error("[Preferences] cannot write " + error);
}

// Replaces the whole entry, so a key has one kind at a time: after SetInt and then SetString on
// one key, GetInt returns its default.
template <class T>
void Set(const std::string& key, const char* kind, const T& value) {
    OrderedJson& v = Values();
    v[key] = OrderedJson::object({{kind, value}});
    Write();
}

// Null when the key is absent or holds another kind. The pointer leads into the loaded object and
// lasts only until the next change or reload.
const OrderedJson* Find(const std::string& key, const char* kind) {
    OrderedJson& v = Values();
    auto it = v.find(key);
    if (it == v.end() || !it->contains(kind)) return nullptr;
    return &(*it)[kind];
}

}  // namespace

std::string Preferences::FilePath() {
    const std::string& folder = Application::PersistentDataPath();
    // Worked out anew on each call, so a changed data folder is noticed; an empty one means the
    // current directory.
    return (fs::path(folder.empty() ? "." : folder) / FILE_NAME).string();
}

void Preferences::SetInt(const std::string& key, int value) { Set(key, INT_KIND, value); }
int Preferences::GetInt(const std::string& key, int defaultValue) {
    const OrderedJson* v = Find(key, INT_KIND);
    return v ? v->get<int>() : defaultValue;
}
void Preferences::SetFloat(const std::string& key, float value) { Set(key, FLOAT_KIND, value); }
float Preferences::GetFloat(const std::string& key, float defaultValue) {
    const OrderedJson* v = Find(key, FLOAT_KIND);
    return v ? v->get<float>() : defaultValue;
}
void Preferences::SetString(const std::string& key, const std::string& value) { Set(key, STRING_KIND, value); }
std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) {
    const OrderedJson* v = Find(key, STRING_KIND);
    return v ? v->get<std::string>() : defaultValue;
}
bool Preferences::HasKey(const std::string& key) { return Values().contains(key); }
void Preferences::DeleteKey(const std::string& key) {
    // erase returns the number of entries removed, so an unknown key costs no write.
    if (Values().erase(key) > 0) Write();
}
void Preferences::DeleteAll() {
    // Values runs first even though its content is dropped: an unreadable file is thereby moved
    // aside before the empty object is written over its path.
    Values() = OrderedJson::object();
    Write();
}
// Setters have already written their changes, so this repeats the write, which helps after one
// that failed.
void Preferences::Save() { Write(); }

}  // namespace Platform
