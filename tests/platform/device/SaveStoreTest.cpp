/*
 * Exercises a key-value save file: four typed lists kept as one JSON text, scrambled with a code
 * word and replaced as a whole on disk. The usual path is to write through one store and then read
 * the raw file or open a second store on it, so that what reached the disk is judged apart from
 * what the first store holds in memory. Other tests put damaged or unusual files in place before a
 * store opens, kill a writing process, or block names the store needs. The preferences tests treat
 * a second file in the same folder alike, with Platform::Reset standing for a new run.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>
#include <string>
#include <utility>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Application.h"
#include "platform/device/AtomicFile.h"
#include "platform/device/KeyValueStore.h"
#include "platform/device/Preferences.h"
#include "platform/log/Log.h"
#include "support/AsideNames.h"
#include "support/DataFolderTest.h"

namespace fs = std::filesystem;
using Platform::KeyValueStore;

namespace {

// A file can only be read with the word it was written with, so the stores and the prepared files
// share this one; the wrong codeword case departs from it on purpose.
constexpr const char* WORD = "OrvaneTovasi-SaveStore#Scramble-Key-39!";

class SaveStoreTest : public TestSupport::DataFolderTest {
protected:
    SaveStoreTest() : DataFolderTest("tovasi-store") {}
    void SetUp() override { DataFolderTest::SetUp(); }
    std::string File() const { return (m_dir / KeyValueStore::FILE_NAME).string(); }
    // Reads the disk and not a store, so it shows what was really written. Scrambling a second
    // time undoes the first. The file has to exist, because the result of Read is dereferenced.
    std::string Unscrambled() const { return KeyValueStore::Scramble(*Platform::AtomicFile::Read(File()), WORD); }
    static constexpr const char* EMPTY = R"({"StringData":[],"IntData":[],"FloatData":[],"BoolData":[]})";
    // A process that has already ended, and whose id is therefore free.
    static pid_t EndedProcess() {
        pid_t child = ::fork();
        // _exit skips the exit handlers and buffered output that the child copied from the test
        // process. The wait then reaps the child; until that happens its id is still taken.
        if (child == 0) ::_exit(0);
        ::waitpid(child, nullptr, 0);
        return child;
    }
};

TEST_F(SaveStoreTest, FileFormatIsTheFourListsInOrderScrambledByCodeUnit) {
    {
        KeyValueStore store(File(), WORD);
        EXPECT_EQ(store.GetString("FlowData", "none"), "none");
        // Looking up a missing key has already left a file with four empty lists, and the default
        // "none" was returned but not stored.
        EXPECT_EQ(Unscrambled(), R"({"StringData":[],"IntData":[],"FloatData":[],"BoolData":[]})");
        store.SetBool("b", true);
        // 0.1f widened to a double is about 0.10000000149, yet the file is expected to hold the
        // short form 0.1, which reads back as the same float.
        store.SetFloat("f", 0.1f);
        store.SetInt("i", -7);
        store.SetString("FlowData", "eyJDaGFwdGVyIjoxfQ==");
        store.SetString("Other", "x");
        store.SetString("FlowData", "changed");  // replaced in place: the order stays
        store.SetInt("FlowData", 3);             // the same key in another list is another value
    }
    // The order of the lists is fixed whatever the order of the calls: the bool was set first and
    // stands last. Within a list, keys stand in the order in which they were first set.
    EXPECT_EQ(Unscrambled(), R"({"StringData":[{"Key":"FlowData","Value":"changed"},{"Key":"Other","Value":"x"}],)"
                             R"("IntData":[{"Key":"i","Value":-7},{"Key":"FlowData","Value":3}],)"
                             R"("FloatData":[{"Key":"f","Value":0.1}],"BoolData":[{"Key":"b","Value":true}]})");
    // The file is not the plain text, and it reads back whole in a new store.
    EXPECT_EQ(Platform::AtomicFile::Read(File())->find("StringData"), std::string::npos);
    KeyValueStore again(File(), WORD);
    EXPECT_EQ(again.GetString("FlowData"), "changed");
    EXPECT_EQ(again.GetInt("FlowData"), 3);
    EXPECT_FLOAT_EQ(again.GetFloat("f"), 0.1f);
    EXPECT_TRUE(again.GetBool("b"));
    // The key is in both the string list and the int list at this point, and one DeleteKey is
    // enough for HasKey to report it gone.
    again.DeleteKey("FlowData");
    EXPECT_FALSE(again.HasKey("FlowData"));
    EXPECT_TRUE(again.HasKey("Other"));
}

TEST_F(SaveStoreTest, ScramblingIsItsOwnInverseForAnyLength) {
    std::mt19937 rng(7);
    // The code word has 39 characters. Lengths 38, 39 and 40 lie just below, at and just above
    // that, and 78 is twice it, which is where a slip in reusing the word would show.
    for (size_t len : {0u, 1u, 38u, 39u, 40u, 78u, 1000u}) {
        std::string text;
        // Values below 128 keep the text ASCII, where one byte is one code unit; longer encodings
        // are tried separately below.
        for (size_t i = 0; i < len; ++i) text += static_cast<char>(rng() % 128);
        const std::string once = KeyValueStore::Scramble(text, WORD);
        EXPECT_EQ(KeyValueStore::Scramble(once, WORD), text) << len;
        if (len > 0) {
            EXPECT_NE(once, text);
        }
    }
    // Text beyond ASCII survives too (pairs stay pairs).
    const std::string wide = "繁體中文 😀 é";
    EXPECT_EQ(KeyValueStore::Scramble(KeyValueStore::Scramble(wide, WORD), WORD), wide);
}

TEST_F(SaveStoreTest, UnreadableFileIsMovedAsideLoggedAndTheStoreStartsEmpty) {
    // Encode returns the scrambled file content, so half of it is a save that was cut short.
    const std::string valid = KeyValueStore::Encode({{{"FlowData", "abc"}}, {}, {}, {}}, WORD);
    // The cases fail at different stages: no text, half a text, another code word, then readable
    // JSON with lists missing, a value of the wrong kind or a number beyond its type. 4294967296
    // is 2 to the power 32, too large for a 32-bit int, and 1e300 is far above the largest float,
    // about 3.4e38. The last case is nested deeply enough to exhaust the stack of a parser that
    // recurses without a limit.
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {"empty", ""},
        {"truncated", valid.substr(0, valid.size() / 2)},
        {"wrong codeword", KeyValueStore::Encode({{{"FlowData", "abc"}}, {}, {}, {}}, std::string(39, 'x'))},
        {"plain JSON of another shape", KeyValueStore::Scramble(R"({"StringData":[]})", WORD)},
        {"wrong value kind",
         KeyValueStore::Scramble(R"({"StringData":[{"Key":"a","Value":1}],"IntData":[],"FloatData":[],"BoolData":[]})",
                                 WORD)},
        {"integer out of range",
         KeyValueStore::Scramble(
             R"({"StringData":[],"IntData":[{"Key":"a","Value":4294967296}],"FloatData":[],"BoolData":[]})", WORD)},
        {"float out of range",
         KeyValueStore::Scramble(
             R"({"StringData":[],"IntData":[],"FloatData":[{"Key":"a","Value":1e300}],"BoolData":[]})", WORD)},
        {"an array 50,000 deep inside the object",
         KeyValueStore::Scramble(R"({"StringData":[],"IntData":[],"FloatData":[],"BoolData":[],"x":)" +
                                     std::string(50000, '[') + std::string(50000, ']') + "}",
                                 WORD)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Files set aside by the previous case must not be left to mix with this one's.
        for (const auto& e : fs::directory_iterator(m_dir)) fs::remove(e.path());
        ASSERT_TRUE(Platform::AtomicFile::Write(File(), c.content));
        // The capture starts before the store exists, because reading the bad file is what logs
        // the error.
        Platform::LogCapture log;
        KeyValueStore store(File(), WORD);
        EXPECT_FALSE(store.HasKey("FlowData"));
        EXPECT_EQ(log.Count(KeyValueStore::WRONG_FORMAT, Platform::LogLevel::Error), 1);
        ASSERT_FALSE(store.MovedAside().empty());
        EXPECT_NE(store.MovedAside().find("saveData.txt.corrupt-"), std::string::npos);
        EXPECT_EQ(*Platform::AtomicFile::Read(store.MovedAside()), c.content);  // kept byte for byte
        // Nothing was set, yet a fresh empty save already stands where the unreadable one was.
        EXPECT_EQ(Unscrambled(), R"({"StringData":[],"IntData":[],"FloatData":[],"BoolData":[]})");
    }
}

TEST_F(SaveStoreTest, FailedWriteKeepsTheOldFileWhole) {
    KeyValueStore store(File(), WORD);
    store.SetString("FlowData", "first");
    const std::string before = *Platform::AtomicFile::Read(File());
    // A folder in the way of the temporary file makes the write fail before the rename.
    fs::create_directory(File() + ".tmp-" + std::to_string(::getpid()));
    Platform::LogCapture log;
    store.SetString("FlowData", "second");
    EXPECT_TRUE(log.Contains("cannot write the save file", Platform::LogLevel::Error));
    // New text goes to the temporary file and replaces the save only by a rename, so a write that
    // fails earlier leaves the old bytes as they were.
    EXPECT_EQ(*Platform::AtomicFile::Read(File()), before);
    EXPECT_EQ(store.GetString("FlowData"), "second");  // still held in memory for the next write
}

// A writer killed at random moments while saving: every next start reads a whole store that
// holds everything written before the interrupted write.
// Runs the work it is given in its next Update.
class FrameWork : public Platform::Behaviour {
public:
    // Set from outside the frame and run inside it, which is how a test makes changes while a
    // frame is in progress.
    std::function<void()> work;

protected:
    void Update() override {
        // The exchange empties the member before the call, so work runs in one frame only, and
        // work that sets its own successor does not lose it.
        if (work) std::exchange(work, nullptr)();
    }
};

TEST_F(SaveStoreTest, ChangesOfAFrameAreWrittenOnceWhenItEndsAndOthersAtOnce) {
    Platform::Reset();
    auto* runner = Platform::SceneObject::Create("runner")->AddComponent<FrameWork>();
    Platform::Engine::Step(0.016f);  // started
    KeyValueStore store(File(), WORD);
    store.SetInt("outside", 1);  // outside a frame: on disk at once
    EXPECT_NE(Unscrambled().find("outside"), std::string::npos);
    EXPECT_FALSE(store.WritePending());

    // Has to be filled from inside the frame, because the waiting changes are written before Step
    // returns.
    std::string onDiskInFrame;
    runner->work = [&] {
        for (int i = 0; i < 50; ++i) store.SetInt("k" + std::to_string(i), i);
        store.DeleteKey("outside");
        store.SetString("text", "t");
        onDiskInFrame = Unscrambled();
        EXPECT_TRUE(store.WritePending());
    };
    Platform::Engine::Step(0.016f);
    EXPECT_EQ(onDiskInFrame.find("k0"), std::string::npos);  // nothing written mid-frame
    // The delete waits just like the sets do: the key written before the frame is still in the
    // file.
    EXPECT_NE(onDiskInFrame.find("outside"), std::string::npos);
    EXPECT_FALSE(store.WritePending());
    // A new store knows only what the file holds, so equal data means that no change stayed behind
    // in memory.
    KeyValueStore reread(File(), WORD);
    EXPECT_EQ(reread.Data(), store.Data());  // the frame's end wrote all of it
    EXPECT_EQ(reread.GetInt("k49"), 49);
    EXPECT_FALSE(reread.HasKey("outside"));

    // A store closed with changes still waiting writes them; an explicit save writes at once.
    runner->work = [&] {
        {
            // The inner scope closes while the frame is still running, so what is on disk right
            // after it came from closing the store and not from the end of the frame.
            KeyValueStore closing(File(), WORD);
            closing.SetInt("closing", 2);
        }
        EXPECT_NE(Unscrambled().find("closing"), std::string::npos);
        store.SetInt("saved", 3);
        EXPECT_TRUE(store.Save());
        // Save has done the write that the end of the frame would have made, so none is left
        // waiting.
        EXPECT_FALSE(store.WritePending());
        onDiskInFrame = Unscrambled();
    };
    Platform::Engine::Step(0.016f);
    EXPECT_NE(onDiskInFrame.find("saved"), std::string::npos);
    EXPECT_EQ(KeyValueStore(File(), WORD).GetInt("saved"), 3);
}

TEST_F(SaveStoreTest, WriterKilledMidSaveNeverLeavesABrokenStore) {
    std::mt19937 rng(20261227);
    int known = 0;  // records the last start found
    for (int round = 0; round < 40; ++round) {
        // The child sends one byte through this pipe after its first write, so the kill cannot
        // come before the round has added something to find.
        int ready[2];
        ASSERT_EQ(::pipe(ready), 0);
        pid_t child = ::fork();
        ASSERT_GE(child, 0);
        // The child stays in this loop until it is killed, or leaves by _exit if the pipe fails,
        // so it never reaches the checks below.
        if (child == 0) {
            KeyValueStore store(File(), WORD);
            // Numbering goes on from the last start: if 12 records were found, this child begins
            // with k13 and the file grows from round to round.
            for (int i = known + 1;; ++i) {
                // The fill letter follows from the number, so the parent can work out each value:
                // record 27 is filled with 'b', as 27 % 26 is 1.
                store.SetString("k" + std::to_string(i), std::string(200, 'a' + i % 26));
                // The first write of the round is whole: the kill may come any time after it,
                // however slow the disk.
                if (i == known + 1 && ::write(ready[1], "w", 1) != 1) ::_exit(1);
            }
        }
        ::close(ready[1]);
        // The parent has closed its own write end, so if the child dies early the pipe ends and
        // read returns 0 instead of waiting forever.
        char note = 0;
        ASSERT_EQ(::read(ready[0], &note, 1), 1);
        ::close(ready[0]);
        ::usleep(rng() % 4000);
        ::kill(child, SIGKILL);
        // SIGKILL cannot be caught, so the writer gets no chance to finish or tidy up. The wait
        // makes sure it is gone before a store opens the folder.
        int status = 0;
        ::waitpid(child, &status, 0);

        Platform::LogCapture log;
        KeyValueStore next(File(), WORD);
        const auto& data = next.Data().StringData;
        ASSERT_FALSE(log.Contains(KeyValueStore::WRONG_FORMAT)) << "round " << round;
        ASSERT_TRUE(next.MovedAside().empty());
        // The first write of the round was whole, so there is at least one record more than
        // before; how many more depends on when the kill came.
        ASSERT_GT(static_cast<int>(data.size()), known) << "round " << round;
        // The records must run from k1 without a gap, with record i + 1 at index i.
        for (size_t i = 0; i < data.size(); ++i) {
            ASSERT_EQ(data[i].first, "k" + std::to_string(i + 1));
            ASSERT_EQ(data[i].second, std::string(200, 'a' + (i + 1) % 26));
        }
        known = static_cast<int>(data.size());
    }
    EXPECT_GT(known, 0);
    // No temporary file of a dead writer is left behind once a store has opened the folder.
    for (const auto& e : fs::directory_iterator(m_dir))
        EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

TEST_F(SaveStoreTest, PreferencesKeepKindsAcrossRunsAndSurviveABrokenFile) {
    Platform::Preferences::SetInt("count", 3);
    Platform::Preferences::SetFloat("volume", 0.25f);
    Platform::Preferences::SetString("name", "繁體");
    Platform::Reset();  // a new run reads the file again
    EXPECT_EQ(Platform::Preferences::GetInt("count"), 3);
    EXPECT_FLOAT_EQ(Platform::Preferences::GetFloat("volume"), 0.25f);
    EXPECT_EQ(Platform::Preferences::GetString("name"), "繁體");
    EXPECT_EQ(Platform::Preferences::GetInt("name", -1), -1);  // another kind reads as the default
    Platform::Preferences::DeleteKey("count");
    Platform::Reset();
    EXPECT_FALSE(Platform::Preferences::HasKey("count"));
    EXPECT_TRUE(Platform::Preferences::HasKey("name"));

    ASSERT_TRUE(Platform::AtomicFile::Write(Platform::Preferences::FilePath(), "{\"name\":"));
    Platform::Reset();
    // The file is read by the first lookup and not by Reset, so a capture made after Reset still
    // sees the error.
    Platform::LogCapture log;
    EXPECT_EQ(Platform::Preferences::GetString("name", "gone"), "gone");
    EXPECT_TRUE(log.Contains("unreadable preferences file", Platform::LogLevel::Error));
    bool keptAside = false;
    for (const auto& e : fs::directory_iterator(m_dir))
        keptAside |= e.path().filename().string().rfind("preferences.json.corrupt-", 0) == 0;
    EXPECT_TRUE(keptAside);
}

TEST_F(SaveStoreTest, AnythingButARegularFileOfBoundedSizeIsKeptAsideWithoutBeingRead) {
    // For each case, make puts something at the save path that must not be read as a save, and
    // kept checks that the thing itself, with its kind or size, now stands at the aside path.
    const struct {
        const char* name;
        void (*make)(const std::string& path);
        bool (*kept)(const fs::path& aside);
    } cases[] = {
        {"a folder in place of the file",
         [](const std::string& path) {
             fs::create_directory(path);
             // The file inside shows afterwards that the folder was moved with its contents.
             std::ofstream(path + "/inside") << "x";
         },
         [](const fs::path& aside) { return fs::is_regular_file(aside / "inside"); }},
        {"a FIFO, which would block a plain read", [](const std::string& path) { ::mkfifo(path.c_str(), 0644); },
         [](const fs::path& aside) { return fs::is_fifo(aside); }},
        {"a file larger than the bound",
         [](const std::string& path) {
             std::ofstream(path) << "x";
             // One byte over the bound is already enough for the file to be refused.
             fs::resize_file(path, KeyValueStore::MAX_FILE_BYTES + 1);  // sparse: nothing is written
         },
         [](const fs::path& aside) { return fs::file_size(aside) == KeyValueStore::MAX_FILE_BYTES + 1; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // remove_all is needed because the first case leaves a folder with a file in it, which
        // remove would refuse to delete.
        for (const auto& e : fs::directory_iterator(m_dir)) fs::remove_all(e.path());
        c.make(File());
        Platform::LogCapture log;
        KeyValueStore store(File(), WORD);
        EXPECT_FALSE(store.HasKey("FlowData"));
        EXPECT_EQ(log.Count(KeyValueStore::WRONG_FORMAT, Platform::LogLevel::Error), 1);
        ASSERT_FALSE(store.MovedAside().empty());
        EXPECT_TRUE(c.kept(store.MovedAside()));
        EXPECT_TRUE(fs::is_regular_file(File()));
        EXPECT_EQ(Unscrambled(), EMPTY);
    }
}

TEST_F(SaveStoreTest, UnreadableFileThatCannotBeMovedAsideIsNeverOverwritten) {
    ASSERT_TRUE(Platform::AtomicFile::Write(File(), "a save from another build"));
    // With the aside names taken the file cannot be moved away, so leaving it untouched is the
    // only way to keep it.
    TestSupport::TakeAsideNames(File(), "corrupt");
    Platform::LogCapture log;
    KeyValueStore store(File(), WORD);
    EXPECT_FALSE(store.HasKey("FlowData"));
    EXPECT_TRUE(store.MovedAside().empty());
    EXPECT_TRUE(store.InMemoryOnly());
    EXPECT_TRUE(log.Contains("kept in memory only", Platform::LogLevel::Error));
    store.SetString("FlowData", "progress");
    store.DeleteKey("Other");
    // Save reports failure instead of writing. The set and the delete before it changed memory
    // only, as the unchanged file shows below.
    EXPECT_FALSE(store.Save());
    EXPECT_EQ(store.GetString("FlowData"), "progress");  // the run goes on in memory
    EXPECT_EQ(Platform::AtomicFile::Read(File()), "a save from another build");
}

TEST_F(SaveStoreTest, CopyOfTheFileAsFoundIsKeptOnceBeforeAnythingReplacesIt) {
    {
        KeyValueStore first(File(), WORD);
        first.SetString("FlowData", "old");
    }
    const std::string found = *Platform::AtomicFile::Read(File());
    KeyValueStore store(File(), WORD);
    store.SetString("FlowData", "new");
    // The file already says "new" here, since a change outside a frame is written at once. The
    // copy must nevertheless hold the bytes that were there when this store opened it.
    const std::string copy = store.KeepCopyAside("undecodable");
    ASSERT_NE(copy.find("saveData.txt.undecodable-"), std::string::npos);
    EXPECT_EQ(Platform::AtomicFile::Read(copy), found);
    store.SetString("FlowData", "newer");
    EXPECT_EQ(store.KeepCopyAside("undecodable"), copy);  // once per store
    EXPECT_EQ(Platform::AtomicFile::Read(copy), found);
    EXPECT_FALSE(store.InMemoryOnly());

    // A copy that cannot be made: the file is never touched again this run.
    KeyValueStore refused(File(), WORD);
    const std::string before = *Platform::AtomicFile::Read(File());
    TestSupport::TakeAsideNames(File(), "undecodable");
    Platform::LogCapture log;
    // An empty path means that no copy was made. From then on the store changes memory only, so
    // the bytes it could not copy stay where they are.
    EXPECT_TRUE(refused.KeepCopyAside("undecodable").empty());
    EXPECT_TRUE(refused.InMemoryOnly());
    refused.SetString("FlowData", "lost?");
    EXPECT_EQ(Platform::AtomicFile::Read(File()), before);
    EXPECT_TRUE(log.Contains("could not be kept aside", Platform::LogLevel::Error));
}

TEST_F(SaveStoreTest, OpeningRemovesOnlyTemporaryFilesOfEndedOrStaleWriters) {
    // The child only sleeps, which gives the test an id that belongs to a running process other
    // than itself.
    pid_t live = ::fork();
    if (live == 0) {
        ::pause();
        ::_exit(0);
    }
    // A temporary file is named after the save, the mark and the writer's process id, so its name
    // alone tells whose write it was.
    const std::string prefix = File() + Platform::AtomicFile::TEMP_MARK;
    const std::string liveTemp = prefix + std::to_string(live);
    const std::string endedTemp = prefix + std::to_string(EndedProcess());
    // This id is the test's own and therefore running, so age alone can be the reason for removing
    // the file.
    const std::string oldTemp = prefix + std::to_string(::getpid());
    // Two of these do not end in a plain number. The third does, and its process has ended, but it
    // belongs to another file and so is not this store's to remove.
    const std::string foreign[] = {prefix + "abc", prefix + std::to_string(live) + "x",
                                   (m_dir / "other.txt.tmp-").string() + std::to_string(EndedProcess())};
    for (const std::string& path : {liveTemp, endedTemp, oldTemp}) std::ofstream(path) << "half";
    for (const std::string& path : foreign) std::ofstream(path) << "not ours";
    fs::last_write_time(
        oldTemp, fs::file_time_type::clock::now() - std::chrono::seconds(KeyValueStore::STALE_TEMP_SECONDS + 60));

    KeyValueStore store(File(), WORD);
    // Makes sure the store has opened its file before the folder is looked at.
    store.Data();
    EXPECT_TRUE(fs::exists(liveTemp)) << "a running writer's file";
    EXPECT_FALSE(fs::exists(endedTemp));
    EXPECT_FALSE(fs::exists(oldTemp)) << "too old to be a write in progress";
    for (const std::string& path : foreign) EXPECT_TRUE(fs::exists(path)) << path;
    ::kill(live, SIGKILL);
    ::waitpid(live, nullptr, 0);
}

TEST_F(SaveStoreTest, SymlinkedSaveIsWrittenThroughToItsTarget) {
    fs::create_directories(m_dir / "real");
    const fs::path target = m_dir / "real" / "save.txt";
    // A relative target is resolved from the folder that holds the link, so this leads to
    // real/save.txt inside the test folder.
    fs::create_symlink("real/save.txt", File());  // dangling until the first write
    {
        KeyValueStore store(File(), WORD);
        store.SetString("FlowData", "through");
    }
    // symlink_status looks at the link itself and does not follow it. A rename onto the link's own
    // path would have put a regular file in its place.
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(File())));
    EXPECT_EQ(KeyValueStore::Decode(*Platform::AtomicFile::Read(target.string()), WORD)->StringData.at(0).second,
              "through");
    KeyValueStore again(File(), WORD);
    EXPECT_EQ(again.GetString("FlowData"), "through");
    again.SetString("FlowData", "again");
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(File())));
    EXPECT_EQ(KeyValueStore::Decode(*Platform::AtomicFile::Read(target.string()), WORD)->StringData.at(0).second,
              "again");
    // Both folders are searched, because a temporary file could be left beside the link as well as
    // beside its target.
    for (const fs::path& folder : {m_dir, m_dir / "real"})
        for (const auto& e : fs::directory_iterator(folder))
            EXPECT_EQ(e.path().filename().string().find(".tmp-"), std::string::npos) << e.path();
}

TEST_F(SaveStoreTest, UnreadablePreferencesAreKeptAsideOrLeftUntouched) {
    const std::string file = Platform::Preferences::FilePath();
    const struct {
        const char* name;
        std::string content;  // empty: a FIFO
    } cases[] = {
        {"not JSON", "{\"name\":"},
        {"nested 50,000 deep", "{\"name\":" + std::string(50000, '[') + std::string(50000, ']') + "}"},
        {"integer too large for its kind", R"({"count":{"i":4294967296}})"},
        {"float too large for its kind", R"({"volume":{"f":1e300}})"},
        {"a FIFO", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The file of the previous case has to go as well, because mkfifo fails when the name is
        // already taken.
        for (const auto& e : fs::directory_iterator(m_dir)) fs::remove_all(e.path());
        if (c.content.empty())
            ASSERT_EQ(::mkfifo(file.c_str(), 0644), 0);
        else
            ASSERT_TRUE(Platform::AtomicFile::Write(file, c.content));
        Platform::Reset();
        Platform::LogCapture log;
        // One lookup is enough to load the file. The default also shows that nothing was taken
        // over from it, not even in the case that holds a count too large for an int.
        EXPECT_EQ(Platform::Preferences::GetInt("count", -1), -1);
        EXPECT_TRUE(log.Contains("unreadable preferences file", Platform::LogLevel::Error));
        bool keptAside = false;
        for (const auto& e : fs::directory_iterator(m_dir))
            keptAside |= e.path().filename().string().rfind("preferences.json.corrupt-", 0) == 0;
        EXPECT_TRUE(keptAside);
    }

    // When it cannot be moved aside, it is never overwritten; the run keeps its values in memory.
    for (const auto& e : fs::directory_iterator(m_dir)) fs::remove_all(e.path());
    ASSERT_TRUE(Platform::AtomicFile::Write(file, "{\"name\":"));
    TestSupport::TakeAsideNames(file, "corrupt");
    Platform::Reset();
    // Setting a value must not write over the broken file either, although this is the first use
    // of the preferences in the new run.
    Platform::Preferences::SetInt("count", 4);
    EXPECT_EQ(Platform::Preferences::GetInt("count"), 4);
    EXPECT_EQ(Platform::AtomicFile::Read(file), "{\"name\":");
}

}  // namespace
