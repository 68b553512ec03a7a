#include "platform/device/KeyValueStore.h"

#include <charconv>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/device/AtomicFile.h"
#include "platform/log/Log.h"
#include "platform/text/Utf16.h"

namespace fs = std::filesystem;

namespace Platform {

namespace {

using OrderedJson = nlohmann::ordered_json;

constexpr const char* MEMBERS[] = {"StringData", "IntData", "FloatData", "BoolData"};

// A float as the shortest decimal that reads back to it, as single-precision fields are written.
double ShortestFloat(float f) {
    char buf[32];
    auto res = std::to_chars(buf, buf + sizeof(buf) - 1, f);
    *res.ptr = '\0';
    return std::strtod(buf, nullptr);
}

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

template <class V>
bool ReadItems(const OrderedJson& arr, const char* member, KeyValueStore::Items<V>& out, std::string& error) {
    if (!arr.is_array()) {
        error = std::string("\"") + member + "\" is not an array";
        return false;
    }
    for (const auto& item : arr) {
        if (!item.is_object() || !item.contains("Key") || !item["Key"].is_string() || !item.contains("Value")) {
            error = std::string("an item of \"") + member + "\" is not a key and value";
            return false;
        }
        const auto& value = item["Value"];
        V v{};
        if constexpr (std::is_same_v<V, std::string>) {
            if (!value.is_string()) return error = std::string("a value of \"") + member + "\" is not text", false;
            v = value.get<std::string>();
        } else if constexpr (std::is_same_v<V, bool>) {
            if (!value.is_boolean()) return error = std::string("a value of \"") + member + "\" is not a bool", false;
            v = value.get<bool>();
        } else if constexpr (std::is_same_v<V, int>) {
            if (!value.is_number_integer()) return error = "a value of \"IntData\" is not an integer", false;
            long long n = value.get<long long>();
            if (value.is_number_unsigned() &&
                value.get<unsigned long long>() > static_cast<unsigned long long>(std::numeric_limits<int>::max()))
                return error = "a value of \"IntData\" is out of range", false;
            if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
                return error = "a value of \"IntData\" is out of range", false;
            v = static_cast<int>(n);
        } else {
            if (!value.is_number()) return error = "a value of \"FloatData\" is not a number", false;
            v = static_cast<float>(value.get<double>());
        }
        const std::string key = item["Key"].get<std::string>();
        bool seen = false;
        for (const auto& e : out)
            if (e.first == key) seen = true;
        if (!seen) out.emplace_back(key, std::move(v));  // a key repeated in one list: the first wins
    }
    return true;
}

template <class V>
const V* FindIn(const KeyValueStore::Items<V>& items, const std::string& key) {
    for (const auto& e : items)
        if (e.first == key) return &e.second;
    return nullptr;
}

template <class V>
bool EraseFrom(KeyValueStore::Items<V>& items, const std::string& key) {
    return std::erase_if(items, [&](const auto& e) { return e.first == key; }) > 0;
}

}  // namespace

KeyValueStore::KeyValueStore(std::string path, std::string codeword)
    : m_path(std::move(path)), m_codeword(std::move(codeword)) {
    if (m_codeword.empty()) m_codeword = " ";  // an empty word would divide by zero; a blank is harmless
}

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
    return j.dump(-1, ' ', false, OrderedJson::error_handler_t::replace);
}

std::optional<KeyValueStore::Content> KeyValueStore::Parse(std::string_view text, std::string* error) {
    std::string reason;
    Content c;
    OrderedJson j = OrderedJson::parse(text.begin(), text.end(), nullptr, false);
    bool ok = false;
    if (j.is_discarded())
        reason = text.empty() ? "the file is empty" : "the text is not JSON";
    else if (!j.is_object())
        reason = "the text is not a JSON object";
    else {
        ok = true;
        for (const char* m : MEMBERS)
            if (!j.contains(m)) {
                reason = std::string("the member \"") + m + "\" is missing";
                ok = false;
                break;
            }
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

void KeyValueStore::EnsureLoaded() {
    if (m_loaded) return;
    m_loaded = true;
    m_content = Content{};
    std::error_code ec;
    const fs::path file(m_path);
    if (!file.parent_path().empty()) fs::create_directories(file.parent_path(), ec);
    // Temporary files of a writer that died before its rename hold nothing the store needs.
    if (fs::is_directory(file.parent_path().empty() ? fs::path(".") : file.parent_path(), ec)) {
        const std::string prefix = file.filename().string() + ".tmp-";
        for (const auto& entry :
             fs::directory_iterator(file.parent_path().empty() ? fs::path(".") : file.parent_path(), ec))
            if (entry.path().filename().string().rfind(prefix, 0) == 0) fs::remove(entry.path(), ec);
    }
    if (!fs::exists(file, ec)) {
        Save();
        return;
    }
    std::string reason;
    std::optional<std::string> text = AtomicFile::Read(m_path);
    std::optional<Content> parsed = text ? Decode(*text, m_codeword, &reason) : std::nullopt;
    if (!text) reason = "the file cannot be read";
    if (parsed) {
        m_content = std::move(*parsed);
        return;
    }
    // Never overwrite what cannot be read: it is kept aside for whoever wants to look at it.
    m_movedAside = AtomicFile::MoveAside(m_path, "corrupt");
    Log::Error(std::string(WRONG_FORMAT) + reason +
               (m_movedAside.empty() ? std::string(" (the file could not be moved aside)")
                                     : " (kept as " + m_movedAside + ")"));
    if (!m_movedAside.empty()) Save();
}

template <class V>
void KeyValueStore::Put(Items<V>& items, const std::string& key, const V& value) {
    for (auto& e : items)
        if (e.first == key) {
            e.second = value;
            Save();
            return;
        }
    items.emplace_back(key, value);
    Save();
}

void KeyValueStore::SetString(const std::string& key, const std::string& value) {
    EnsureLoaded();
    Put(m_content.StringData, key, value);
}
void KeyValueStore::SetInt(const std::string& key, int value) {
    EnsureLoaded();
    Put(m_content.IntData, key, value);
}
void KeyValueStore::SetFloat(const std::string& key, float value) {
    EnsureLoaded();
    Put(m_content.FloatData, key, value);
}
void KeyValueStore::SetBool(const std::string& key, bool value) {
    EnsureLoaded();
    Put(m_content.BoolData, key, value);
}

std::string KeyValueStore::GetString(const std::string& key, const std::string& defaultValue) {
    EnsureLoaded();
    const std::string* v = FindIn(m_content.StringData, key);
    return v ? *v : defaultValue;
}
int KeyValueStore::GetInt(const std::string& key, int defaultValue) {
    EnsureLoaded();
    const int* v = FindIn(m_content.IntData, key);
    return v ? *v : defaultValue;
}
float KeyValueStore::GetFloat(const std::string& key, float defaultValue) {
    EnsureLoaded();
    const float* v = FindIn(m_content.FloatData, key);
    return v ? *v : defaultValue;
}
bool KeyValueStore::GetBool(const std::string& key, bool defaultValue) {
    EnsureLoaded();
    const bool* v = FindIn(m_content.BoolData, key);
    return v ? *v : defaultValue;
}

bool KeyValueStore::HasKey(const std::string& key) {
    EnsureLoaded();
    return FindIn(m_content.StringData, key) || FindIn(m_content.IntData, key) || FindIn(m_content.FloatData, key) ||
           FindIn(m_content.BoolData, key);
}

void KeyValueStore::DeleteKey(const std::string& key) {
    EnsureLoaded();
    EraseFrom(m_content.StringData, key);
    EraseFrom(m_content.IntData, key);
    EraseFrom(m_content.FloatData, key);
    EraseFrom(m_content.BoolData, key);
    Save();
}

const KeyValueStore::Content& KeyValueStore::Data() {
    EnsureLoaded();
    return m_content;
}

bool KeyValueStore::Save() {
    std::string error;
    if (AtomicFile::Write(m_path, Encode(m_content, m_codeword), &error)) return true;
    Log::Error("[KeyValueStore] cannot write the save file: " + error);
    return false;
}

}  // namespace Platform
