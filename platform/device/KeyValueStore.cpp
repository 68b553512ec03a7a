/*
 * Keeps typed values in four ordered lists, each with a hash index from key to list position, and
 * mirrors them to one scrambled JSON file. Public calls go through EnsureLoaded first, so the file
 * is read on first use and a file that cannot be read is moved aside before anything is written.
 * Changes end in Changed, which saves at once or, inside a frame, queues the store in a shared
 * pending list that an engine hook empties at the Finish phase. Once a file cannot be preserved,
 * the store stops writing and works from memory. The pending list has no lock, so stores belong on
 * the main thread.
 */
#include "platform/device/KeyValueStore.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <unordered_set>

#include "platform/core/Engine.h"
#include "platform/device/AtomicFile.h"
#include "platform/device/Files.h"
#include "platform/log/Log.h"
#include "platform/serial/Json.h"
#include "platform/text/Utf16.h"

namespace fs = std::filesystem;

namespace Platform {

namespace {

using OrderedJson = Json;

// Serialize and Parse both pair a name with its list by position here, so a new order has to be
// carried through both.
constexpr const char* MEMBERS[] = {"StringData", "IntData", "FloatData", "BoolData"};

// A float as the shortest decimal that reads back to it, as single-precision fields are written.
double ShortestFloat(float f) {
    // Widening 0.1f straight to double would be written as 0.10000000149011612. Printing the float
    // gives "0.1", and reading that back as a double keeps the short form in the file.
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof(buf) - 1, f);
    *res.ptr = '\0';
    return std::strtod(buf, nullptr);
}

// The array follows list order, which is the order in which keys were first set, so saving
// unchanged content gives the same text.
template <class V>
OrderedJson ItemsJson(const KeyValueStore::Items<V>& items) {
    OrderedJson arr = OrderedJson::array();
    for (const auto& [k, v] : items) {
        OrderedJson item = OrderedJson::object();
        item["Key"] = k;
        if constexpr (std::is_same_v<V, float>)
            item["Value"] = ShortestFloat(v);
        else
            item["Value"] = v;
        arr.push_back(std::move(item));
    }
    return arr;
}

// Checks one JSON value against the type of its list and converts it. On a mismatch v is left
// alone, error gets the reason and the result is false; nothing is coerced, so a number in
// "StringData" is refused.
template <class V>
bool ReadValue(const OrderedJson& value, const char* member, V& v, std::string& error) {
    if constexpr (std::is_same_v<V, std::string>) {
        if (!value.is_string()) return error = std::string("a value of \"") + member + "\" is not text", false;
        v = value.get<std::string>();
    } else if constexpr (std::is_same_v<V, bool>) {
        if (!value.is_boolean()) return error = std::string("a value of \"") + member + "\" is not a bool", false;
        v = value.get<bool>();
    } else if constexpr (std::is_same_v<V, int>) {
        if (!value.is_number_integer()) return error = "a value of \"IntData\" is not an integer", false;
        // Unsigned values are compared as unsigned, because 18446744073709551615 read as long long
        // would become -1 and pass the range check. 3000000000 is refused too, being above
        // 2147483647.
        const bool fits = value.is_number_unsigned()
                              ? value.get<unsigned long long>() <= static_cast<unsigned long long>(INT_MAX)
                              : value.get<long long>() >= INT_MIN && value.get<long long>() <= INT_MAX;
        if (!fits) return error = "a value of \"IntData\" is out of range", false;
        v = static_cast<int>(value.get<long long>());
    } else {
        if (!value.is_number()) return error = "a value of \"FloatData\" is not a number", false;
        const double d = value.get<double>();
        // The comparison is negated so that a NaN, which fails every comparison, is refused along
        // with numbers such as 1e39 that no float can hold.
        if (!(std::fabs(d) <= static_cast<double>(std::numeric_limits<float>::max())))
            return error = "a value of \"FloatData\" is out of range", false;
        v = static_cast<float>(d);
    }
    return true;
}

// Fills out from one member's array and stops at the first bad item, possibly leaving out half
// filled; Parse then drops the whole content. Members of an item other than "Key" and "Value" are
// ignored.
template <class V>
bool ReadItems(const OrderedJson& arr, const char* member, KeyValueStore::Items<V>& out, std::string& error) {
    if (!arr.is_array()) {
        error = std::string("\"") + member + "\" is not an array";
        return false;
    }
    out.reserve(arr.size());
    std::unordered_set<std::string> seen;
    seen.reserve(arr.size());
    for (const auto& item : arr) {
        if (!item.is_object())
            return error = std::string("an item of \"") + member + "\" is not a key and value", false;
        const auto key = item.find("Key");
        const auto value = item.find("Value");
        if (key == item.end() || !key->is_string() || value == item.end())
            return error = std::string("an item of \"") + member + "\" is not a key and value", false;
        V v{};
        // The value is checked before the duplicate test, so a repeated key with a value of the
        // wrong type still makes the file unreadable.
        if (!ReadValue(*value, member, v, error)) return false;
        // A key repeated in one list: the first wins.
        if (seen.insert(key->get<std::string>()).second) out.emplace_back(key->get<std::string>(), std::move(v));
    }
    return true;
}

// The pointer leads into the list itself and is good only until the list changes, so the getters
// copy the value out at once.
template <class V>
const V* FindIn(const KeyValueStore::Items<V>& items, const std::unordered_map<std::string, size_t>& index,
                const std::string& key) {
    auto it = index.find(key);
    return it == index.end() ? nullptr : &items[it->second].second;
}

// emplace keeps an existing entry, so if a list did hold a key twice the index would point at the
// first one, matching the rule in ReadItems.
template <class V>
void IndexItems(const KeyValueStore::Items<V>& items, std::unordered_map<std::string, size_t>& index) {
    index.clear();
    index.reserve(items.size());
    for (size_t i = 0; i < items.size(); ++i) index.emplace(items[i].first, i);
}

bool ProcessRuns(long pid) {
    // Zero and negative ids mean process groups to kill, and an id beyond pid_t would be cut to
    // some other process, so neither is asked about.
    if (pid <= 0 || pid > static_cast<long>(std::numeric_limits<pid_t>::max())) return false;
    // Signal 0 delivers nothing and only tests whether the process exists. EPERM means that it
    // exists but belongs to another user, so it counts as running.
    return ::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
}

// Removes the temporary files of writers that died before their rename: a writer's temporary
// file is "<file>.tmp-<pid>"; one whose process is gone, or that is too old to be a write in
// progress, holds nothing the store needs. Everything else in the folder is left alone.
void RemoveStaleTemporaries(const fs::path& file) {
    std::error_code ec;
    const fs::path folder = file.parent_path().empty() ? fs::path(".") : file.parent_path();
    const std::string prefix = file.filename().string() + AtomicFile::TEMP_MARK;
    const auto now = fs::file_time_type::clock::now();
    for (const auto& entry : fs::directory_iterator(folder, ec)) {
        const std::string name = entry.path().filename().string();
        // The name must be longer than the prefix, so that at least one character is left to read
        // as the process id.
        if (name.size() <= prefix.size() || name.compare(0, prefix.size(), prefix) != 0) continue;
        const std::string digits = name.substr(prefix.size());
        long pid = 0;
        const auto [end, err] = std::from_chars(digits.data(), digits.data() + digits.size(), pid);
        // The whole remainder must be a number: "1234" is accepted, while "12a" stops at the "a"
        // and the file is left alone.
        if (err != std::errc() || end != digits.data() + digits.size()) continue;
        std::error_code fileEc;
        // symlink_status does not follow links, so a link that happens to have a matching name is
        // skipped.
        if (!fs::is_regular_file(fs::symlink_status(entry.path(), fileEc))) continue;
        const auto written = fs::last_write_time(entry.path(), fileEc);
        // When the write time cannot be read the file does not count as old, and only the process
        // check decides.
        const bool old = !fileEc && now - written > std::chrono::seconds(KeyValueStore::STALE_TEMP_SECONDS);
        if (!ProcessRuns(pid) || old) fs::remove(entry.path(), fileEc);
    }
}

}  // namespace

// Touches no file: reading waits for the first call that needs the content.
KeyValueStore::KeyValueStore(std::string path, std::string codeword)
    : m_path(std::move(path)), m_codeword(std::move(codeword)) {
    if (m_codeword.empty()) m_codeword = " ";  // an empty word would divide by zero; a blank is harmless
}

// Unit i is XORed with word unit i modulo the word's length, counted in UTF-16 units and not
// bytes. With the word "ab", "xyz" becomes 0x19, 0x1B, 0x1B (x^a, y^b, z^a). The same word at the
// same positions gives the text back, which is why Encode and Decode both call this.
std::string KeyValueStore::Scramble(std::string_view text, std::string_view codeword) {
    if (codeword.empty()) return std::string(text);
    std::u16string units = Utf16::FromUtf8(text);
    std::u16string word = Utf16::FromUtf8(codeword);
    for (size_t i = 0; i < units.size(); ++i) units[i] = static_cast<char16_t>(units[i] ^ word[i % word.size()]);
    return Utf16::ToUtf8(units);
}

std::string KeyValueStore::Serialize(const Content& content) {
    OrderedJson j = OrderedJson::object();
    j[MEMBERS[0]] = ItemsJson(content.StringData);
    j[MEMBERS[1]] = ItemsJson(content.IntData);
    j[MEMBERS[2]] = ItemsJson(content.FloatData);
    j[MEMBERS[3]] = ItemsJson(content.BoolData);
    // With the replace handler, text that is not valid UTF-8 is written with replacement
    // characters; the default handler would throw and the save would be lost.
    return j.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

// All or nothing: one bad item in one list rejects the whole text, so a caller never gets partly
// read content.
std::optional<KeyValueStore::Content> KeyValueStore::Parse(std::string_view text, std::string* error) {
    std::string reason;
    Content c;
    OrderedJson j;
    bool ok = false;
    if (text.empty())
        reason = "the file is empty";
    else if (!JsonUtility::TryParse(text, j, &reason))
        reason = "the text is " + reason;
    else if (!j.is_object())
        reason = "the text is not a JSON object";
    else {
        ok = true;
        // All members are checked before any is read, because operator[] on a missing name would
        // insert a null instead of reporting it.
        for (const char* m : MEMBERS)
            if (!j.contains(m)) {
                reason = std::string("the member \"") + m + "\" is missing";
                ok = false;
                break;
            }
        // The chain stops at the first list that fails, so reason describes that one.
        ok = ok && ReadItems(j[MEMBERS[0]], MEMBERS[0], c.StringData, reason) &&
             ReadItems(j[MEMBERS[1]], MEMBERS[1], c.IntData, reason) &&
             ReadItems(j[MEMBERS[2]], MEMBERS[2], c.FloatData, reason) &&
             ReadItems(j[MEMBERS[3]], MEMBERS[3], c.BoolData, reason);
    }
    if (!ok) {
        if (error) *error = reason;
        return std::nullopt;
    }
    return c;
}

std::string KeyValueStore::Encode(const Content& content, std::string_view codeword) {
    return Scramble(Serialize(content), codeword);
}

std::optional<KeyValueStore::Content> KeyValueStore::Decode(std::string_view fileText, std::string_view codeword,
                                                            std::string* error) {
    return Parse(Scramble(fileText, codeword), error);
}

// Runs its body once per store. It ends in one of three states: content read from the file, an
// empty store just written to disk, or an empty store kept in memory because the unreadable file
// could not be moved.
void KeyValueStore::EnsureLoaded() {
    if (m_loaded) return;
    // Set before any work because Save calls EnsureLoaded again; with the flag still false the two
    // would call each other without end.
    m_loaded = true;
    m_content = Content{};
    RebuildIndexes();
    std::error_code ec;
    const fs::path file(m_path);
    if (!file.parent_path().empty()) fs::create_directories(file.parent_path(), ec);
    // The temporary files lie beside the file a link leads to.
    RemoveStaleTemporaries(fs::path(AtomicFile::Resolve(m_path).value_or(m_path)));
    // The link itself is examined first, so a link whose target does not exist yet is told apart
    // from a missing path and from a readable file. Both of the empty cases start a new store.
    const bool linkOrFile = fs::exists(fs::symlink_status(file, ec));
    if (!linkOrFile || (fs::is_symlink(fs::symlink_status(file, ec)) && !fs::exists(file, ec))) {
        Save();  // nothing there, or a link to a file yet to be made
        return;
    }
    m_hadFile = true;
    std::string reason;
    std::optional<std::string> text = Files::ReadRegular(m_path, &reason, MAX_FILE_BYTES);
    std::optional<Content> parsed = text ? Decode(*text, m_codeword, &reason) : std::nullopt;
    if (parsed) {
        m_content = std::move(*parsed);
        // Kept still scrambled, exactly as read, so that KeepCopyAside can store the original even
        // after later saves have replaced the file.
        m_original = std::move(*text);
        RebuildIndexes();
        return;
    }
    // Never overwrite what cannot be read: it is kept aside for whoever wants to look at it.
    m_movedAside = AtomicFile::MoveAside(m_path, "corrupt");
    // An empty path means that the move failed and the bad file is still in place, so saving now
    // would destroy it.
    if (m_movedAside.empty()) {
        Log::Error(std::string(WRONG_FORMAT) + reason);
        KeepToMemory("the unreadable file " + m_path + " could not be moved aside");
        return;
    }
    Log::Error(std::string(WRONG_FORMAT) + reason + " (kept as " + m_movedAside + ")");
    // The path is free now and m_content is still empty, so this writes a fresh file.
    Save();
}

void KeyValueStore::RebuildIndexes() {
    IndexItems(m_content.StringData, m_stringIndex);
    IndexItems(m_content.IntData, m_intIndex);
    IndexItems(m_content.FloatData, m_floatIndex);
    IndexItems(m_content.BoolData, m_boolIndex);
}

// One way for the life of the store: nothing clears the flag, and only the first reason is logged.
void KeyValueStore::KeepToMemory(const std::string& why) {
    if (m_inMemoryOnly) return;
    m_inMemoryOnly = true;
    Log::Error("[KeyValueStore] " + why +
               "; the file is left as it was and this run's progress is kept in memory only");
}

// The outcome of the first call is remembered, failure included, so later calls return the same
// path and their tag has no effect.
const std::string& KeyValueStore::KeepCopyAside(const std::string& tag) {
    EnsureLoaded();
    if (m_copyTried) return m_copiedAside;
    m_copyTried = true;
    if (!m_hadFile || !m_movedAside.empty() || m_inMemoryOnly)
        return m_copiedAside;  // nothing of the old file left here
    m_copiedAside = AtomicFile::KeepCopy(m_path, m_original, tag);
    if (m_copiedAside.empty())
        KeepToMemory("a copy of " + m_path + " could not be kept aside");
    else
        Log::Warning("[KeyValueStore] the save file as found is kept as " + m_copiedAside);
    return m_copiedAside;
}

// Overwriting keeps a key's place in the list; a new key is appended and its position indexed.
// Appending moves no other item, so the remaining positions stay right without a rebuild.
template <class V>
void KeyValueStore::Put(Items<V>& items, Index& index, const std::string& key, const V& value) {
    auto it = index.find(key);
    if (it != index.end()) {
        items[it->second].second = value;
    } else {
        items.emplace_back(key, value);
        index.emplace(key, items.size() - 1);
    }
    Changed();
}

// Each type has its own list, so the same key set as text and as an integer exists twice, and each
// getter sees only its own value.
void KeyValueStore::SetString(const std::string& key, const std::string& value) {
    EnsureLoaded();
    Put(m_content.StringData, m_stringIndex, key, value);
}
void KeyValueStore::SetInt(const std::string& key, int value) {
    EnsureLoaded();
    Put(m_content.IntData, m_intIndex, key, value);
}
void KeyValueStore::SetFloat(const std::string& key, float value) {
    EnsureLoaded();
    Put(m_content.FloatData, m_floatIndex, key, value);
}
void KeyValueStore::SetBool(const std::string& key, bool value) {
    EnsureLoaded();
    Put(m_content.BoolData, m_boolIndex, key, value);
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& defaultValue) {
    EnsureLoaded();
    const std::string* v = FindIn(m_content.StringData, m_stringIndex, key);
    return v ? *v : defaultValue;
}
int KeyValueStore::GetInt(const std::string& key, int defaultValue) {
    EnsureLoaded();
    const int* v = FindIn(m_content.IntData, m_intIndex, key);
    return v ? *v : defaultValue;
}
float KeyValueStore::GetFloat(const std::string& key, float defaultValue) {
    EnsureLoaded();
    const float* v = FindIn(m_content.FloatData, m_floatIndex, key);
    return v ? *v : defaultValue;
}
bool KeyValueStore::GetBool(const std::string& key, bool defaultValue) {
    EnsureLoaded();
    const bool* v = FindIn(m_content.BoolData, m_boolIndex, key);
    return v ? *v : defaultValue;
}

bool KeyValueStore::HasKey(const std::string& key) {
    EnsureLoaded();
    return m_stringIndex.contains(key) || m_intIndex.contains(key) || m_floatIndex.contains(key) ||
           m_boolIndex.contains(key);
}

// Saves even when no list held the key.
void KeyValueStore::DeleteKey(const std::string& key) {
    EnsureLoaded();
    auto erase = [&](auto& items) { std::erase_if(items, [&](const auto& e) { return e.first == key; }); };
    erase(m_content.StringData);
    erase(m_content.IntData);
    erase(m_content.FloatData);
    erase(m_content.BoolData);
    // Erasing shifts the later items: with a, b, c at 0, 1, 2, removing b puts c at 1 while its
    // index entry still says 2.
    RebuildIndexes();
    Changed();
}

// Refers to the live content, so later changes show through it.
const KeyValueStore::Content& KeyValueStore::Data() {
    EnsureLoaded();
    return m_content;
}

namespace {

// The stores whose changes wait for the end of the frame (main thread only).
std::vector<KeyValueStore*>& PendingStores() {
    // Both statics are set up on the first call, so the frame hook is added once, before the first
    // store is queued.
    static std::vector<KeyValueStore*> stores;
    static bool hooked = [] {
        Engine::AddPhaseHook(FramePhase::Finish, [] { KeyValueStore::WritePendingStores(); });
        return true;
    }();
    (void)hooked;
    return stores;
}

}  // namespace

KeyValueStore::~KeyValueStore() {
    if (!m_pending) return;
    // The list holds raw pointers, so a destroyed store must leave it before the next frame end
    // walks it.
    std::erase(PendingStores(), this);
    Save();
}

void KeyValueStore::WritePendingStores() {
    std::vector<KeyValueStore*> stores;
    // Save erases its store from the pending list, which would upset a loop over that same list;
    // the loop runs over a swapped-out copy.
    stores.swap(PendingStores());
    for (KeyValueStore* s : stores)
        if (s->m_pending) s->Save();
}

void KeyValueStore::Changed() {
    if (!Engine::InFrame()) {
        Save();
        return;
    }
    // Already queued: any number of changes in one frame lead to a single write.
    if (m_pending) return;
    m_pending = true;
    PendingStores().push_back(this);
}

bool KeyValueStore::Save() {
    EnsureLoaded();  // never write before the file has been read: that would replace it
    // An explicit Save inside a frame covers the waiting changes too, so the store leaves the
    // queue and is not written again at the frame's end.
    if (m_pending) {
        m_pending = false;
        std::erase(PendingStores(), this);
    }
    if (m_inMemoryOnly) return false;
    std::string error;
    if (AtomicFile::Write(m_path, Encode(m_content, m_codeword), &error)) return true;
    Log::Error("[KeyValueStore] cannot write the save file: " + error);
    return false;
}

}  // namespace Platform
