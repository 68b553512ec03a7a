#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Platform {

// The game's key/value save store: text, integer, float and bool values under text keys, kept
// in one scrambled JSON text file that is rewritten whole (atomically) after changes. Changes
// made outside a frame are written at once; the changes made during a frame are written once,
// when the frame ends (FramePhase::Finish), so a run killed later loses nothing a frame finished.
//
// File content, before scrambling: one compact JSON object with exactly the members
// "StringData", "IntData", "FloatData" and "BoolData", in that order; each an array of
// {"Key":...,"Value":...} items in the order their keys were first written.
//
// The scrambling XORs each UTF-16 code unit of the text with the codeword (repeated). It only
// keeps the file from being read at a glance; it is not protection of any kind.
class KeyValueStore {
public:
    static constexpr const char* FILE_NAME = "saveData.txt";
    static constexpr const char* WRONG_FORMAT = "SAVE FILE IN WRONG FORMAT, CREATING NEW SAVE FILE : ";
    static constexpr size_t CODEWORD_LENGTH = 39;
    // A save file larger than this is not read (it is treated as unreadable and kept aside).
    static constexpr std::size_t MAX_FILE_BYTES = std::size_t{128} << 20;
    // A temporary file of a writer whose process still runs is left alone unless it is older
    // than this: no write takes that long, so its process id has been reused.
    static constexpr int STALE_TEMP_SECONDS = 600;

    template <class V>
    using Items = std::vector<std::pair<std::string, V>>;

    // The four value lists of a store.
    struct Content {
        Items<std::string> StringData;
        Items<int> IntData;
        Items<float> FloatData;
        Items<bool> BoolData;
        bool operator==(const Content&) const = default;
    };

    // `path` is the save file; `codeword` the scrambling word (see CODEWORD_LENGTH).
    KeyValueStore(std::string path, std::string codeword);
    // Writes what a frame still holds.
    ~KeyValueStore();
    KeyValueStore(const KeyValueStore&) = delete;
    KeyValueStore& operator=(const KeyValueStore&) = delete;

    void SetString(const std::string& key, const std::string& value);
    void SetInt(const std::string& key, int value);
    void SetFloat(const std::string& key, float value);
    void SetBool(const std::string& key, bool value);
    std::string GetString(const std::string& key, const std::string& defaultValue = "");
    int GetInt(const std::string& key, int defaultValue = 0);
    float GetFloat(const std::string& key, float defaultValue = 0.0f);
    bool GetBool(const std::string& key, bool defaultValue = false);
    // Whether any list holds the key (searched text, integer, float, bool).
    bool HasKey(const std::string& key);
    // Removes the key from every list, then writes the file (at the frame's end during a frame).
    void DeleteKey(const std::string& key);
    // Writes the whole content to the file; false (logged) when the disk refuses it, the
    // content then stays in memory and the old file stays whole. Always false while the store
    // keeps to memory (see InMemoryOnly).
    bool Save();
    // Whether changes wait for the end of the frame to be written.
    bool WritePending() const { return m_pending; }
    // Writes every store's waiting changes (what the end of each frame does).
    static void WritePendingStores();

    const Content& Data();
    const std::string& Path() const { return m_path; }
    // The path the unreadable file found at opening was moved to (empty when none was).
    const std::string& MovedAside() const { return m_movedAside; }
    // Keeps a copy of the file as it was found at opening, before anything in it is replaced
    // (for a value that turned out not to be usable). Done once per store; the copy's path, or
    // empty when there was no file to keep. When the copy cannot be made the store keeps to
    // memory from then on, so that the file is never overwritten.
    const std::string& KeepCopyAside(const std::string& tag);
    const std::string& CopiedAside() const { return m_copiedAside; }
    // True when the file must not be touched (an unreadable file could not be moved aside, or
    // a copy could not be kept): changes stay in memory for the rest of the run.
    bool InMemoryOnly() const { return m_inMemoryOnly; }

    // ---- the file format, for tools, tests and the fuzzers ----
    // XOR of every UTF-16 unit with the codeword; its own inverse.
    static std::string Scramble(std::string_view text, std::string_view codeword);
    static std::string Serialize(const Content& content);
    // The content of an unscrambled text; nothing (with the reason in `error`) when the text
    // is not the four-list object.
    static std::optional<Content> Parse(std::string_view text, std::string* error = nullptr);
    static std::string Encode(const Content& content, std::string_view codeword);
    static std::optional<Content> Decode(std::string_view fileText, std::string_view codeword,
                                         std::string* error = nullptr);

private:
    using Index = std::unordered_map<std::string, std::size_t>;

    void EnsureLoaded();
    void RebuildIndexes();
    void KeepToMemory(const std::string& why);
    // After a change: written now outside a frame, else once at the end of the frame.
    void Changed();
    template <class V>
    void Put(Items<V>& items, Index& index, const std::string& key, const V& value);

    std::string m_path;
    std::string m_codeword;
    bool m_loaded = false;
    Content m_content;
    // Position of each key in its list, so that a store of many keys loads and updates in
    // time proportional to its size.
    Index m_stringIndex, m_intIndex, m_floatIndex, m_boolIndex;
    std::string m_original;  // the file's text as found at opening
    bool m_hadFile = false;
    std::string m_movedAside;
    std::string m_copiedAside;
    bool m_copyTried = false;
    bool m_inMemoryOnly = false;
    bool m_pending = false;
};

}  // namespace Platform
