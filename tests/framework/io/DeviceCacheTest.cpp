/*
 * Checks how small records and files are kept on a device. A record goes from its Reflect method
 * to JSON, then to Base64 text, then into the preferences, and reading runs the same steps
 * backwards; damaged input is fed in at each step to see that the caller gets an error and not a
 * half-filled record. The last two tests turn to plain files and look at which folder is picked
 * and when one may be created. Preferences, candidate folders and storage root are static state,
 * so the order of calls inside a test matters.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "framework/io/Base64.h"
#include "framework/io/DeviceCache.h"
#include "framework/io/DirectoryHelper.h"
#include "framework/io/RecordJson.h"
#include "platform/core/Reset.h"
#include "platform/device/Application.h"
#include "platform/device/AtomicFile.h"
#include "platform/log/Log.h"
#include "support/DataFolderTest.h"

namespace fs = std::filesystem;
using Orvane::Base64;
using Orvane::DeviceCache;
using Orvane::DirectoryHelper;

namespace {

struct Sample {
    int Step = 1;
    std::string Name;
    std::vector<int> Ids;
    bool operator==(const Sample&) const = default;
    // One Reflect serves both writing and reading. The order of the calls is the order of the JSON
    // keys, as in {"Step":3,"Name":"繁","Ids":[5,6]}.
    template <class V>
    void Reflect(V& v) {
        v("Step", Step);
        v("Name", Name);
        v("Ids", Ids);
    }
};

// Every kind of numeric field a record can hold.
struct Wide {
    // Held in JSON as a plain number, so 1.0 reads back as B.
    enum class Mode { A = 0, B = 1 };
    struct Inner {
        int N = 0;
        bool operator==(const Inner&) const = default;
        template <class V>
        void Reflect(V& v) {
            v("N", N);
        }
    };
    // Step and Volume start at values other than zero, so a record zeroed by a failed read would
    // not pass for an untouched one.
    int Step = 1;
    float Volume = 0.5f;
    Mode Kind = Mode::A;
    long long Big = 0;
    std::vector<int> Ids;
    std::vector<Inner> Items;
    std::map<std::string, int> Counts;
    bool operator==(const Wide&) const = default;
    template <class V>
    void Reflect(V& v) {
        v("Step", Step);
        v("Volume", Volume);
        v("Kind", Kind);
        v("Big", Big);
        v("Ids", Ids);
        v("Items", Items);
        v("Counts", Counts);
    }
};

class DeviceCacheTest : public TestSupport::DataFolderTest {
protected:
    DeviceCacheTest() : DataFolderTest("tovasi-cache") {}
    void SetUp() override { DataFolderTest::SetUp(); }
};

TEST_F(DeviceCacheTest, Base64MatchesTheStandardAlphabetAndRejectsBrokenText) {
    // The inputs cover the padding cases: one byte left over gives two '=', two give one, three
    // give none. The last row has bytes above 0x7F: FF FE splits into 63, 63 and 56, which is
    // "//4" plus one '='.
    const struct {
        const char* bytes;
        const char* text;
    } cases[] = {{"", ""}, {"f", "Zg=="}, {"fo", "Zm8="}, {"foo", "Zm9v"}, {"foob", "Zm9vYg=="}, {"\xff\xfe", "//4="}};
    for (const auto& c : cases) {
        EXPECT_EQ(Base64::Encode(c.bytes), c.text);
        // Decoding "" has to give an empty string that counts as a success, unlike the empty
        // result of a failed decode.
        EXPECT_EQ(Base64::Decode(c.text), std::string(c.bytes));
    }
    // In turn: a wrong length, too much padding, text after the padding, a character outside the
    // alphabet, and padding at the front.
    for (const char* bad : {"Zg=", "Z===", "Zg==Zg==", "Zm9v!", "=Zm9"}) EXPECT_FALSE(Base64::Decode(bad)) << bad;
}

TEST_F(DeviceCacheTest, RecordsAreBase64OfTheirJsonInFieldOrder) {
    const Sample s{3, "繁", {5, 6}};
    DeviceCache::Set("rec", s);
    // Reads the raw preference, past DeviceCache, so the stored form itself is fixed and not just
    // the round trip.
    EXPECT_EQ(*Base64::Decode(Platform::Preferences::GetString("rec")), R"({"Step":3,"Name":"繁","Ids":[5,6]})");
    EXPECT_EQ(DeviceCache::Get<Sample>("rec"), s);

    // Missing key: the default as given; an empty value: the type's default, not the given one.
    const Sample fallback{9, "d", {}};
    EXPECT_EQ(DeviceCache::Get<Sample>("missing", fallback), fallback);
    // Reading with a default must not store that default.
    EXPECT_FALSE(Platform::Preferences::HasKey("missing"));
    Platform::Preferences::SetString("empty", "");
    EXPECT_EQ(DeviceCache::Get<Sample>("empty", fallback), Sample{});
    // With no default given, the same empty value comes back as no record at all.
    EXPECT_FALSE(DeviceCache::Get<Sample>("empty"));

    // A damaged value fails loudly to the caller.
    Platform::Preferences::SetString("bad", "not base64!");
    EXPECT_THROW(DeviceCache::Get<Sample>("bad"), Orvane::DeviceCacheFormatError);
    // Valid Base64 this time, but the JSON inside is cut off. Both layers report through the same
    // exception type.
    Platform::Preferences::SetString("bad", Base64::Encode("[1,2"));
    EXPECT_THROW(DeviceCache::Get<Sample>("bad"), Orvane::DeviceCacheFormatError);

    EXPECT_TRUE(DeviceCache::GetBool("flag", true));
    DeviceCache::SetBool("flag", false);
    // A stored false beats the default true, so a false value is told apart from a missing key.
    EXPECT_FALSE(DeviceCache::GetBool("flag", true));
    EXPECT_EQ(DeviceCache::GetInt("n"), 0);
    DeviceCache::SetInt("n", 4);
    EXPECT_EQ(DeviceCache::GetInt("n"), 4);
}

TEST_F(DeviceCacheTest, RecordJsonRefusesNumbersItsFieldsCannotHoldAndDeepNesting) {
    // Accepted rows sit at or near the limits, refused ones past them. 2147483648 is one above the
    // highest int, and 4294967296 is 2^32, which a plain 32-bit cast would turn into 0. A fraction
    // is no reason to refuse: 2.9 goes into an int field, and 3.4e38 is just below the float
    // maximum of about 3.403e38.
    const struct {
        const char* json;
        bool accepted;
    } cases[] = {
        {R"({"Step":2147483647,"Big":9223372036854775807})", true},
        {R"({"Step":-2147483648,"Big":-9223372036854775807})", true},
        {R"({"Step":2.9,"Volume":3.4e38,"Kind":1.0})", true},
        {R"({"Step":2147483648})", false},
        {R"({"Step":-2147483649})", false},
        {R"({"Step":18446744073709551615})", false},
        {R"({"Step":1e300})", false},
        {R"({"Step":-1e300})", false},
        {R"({"Volume":1e300})", false},
        {R"({"Kind":1e20})", false},
        {R"({"Big":9223372036854775808})", false},
        {R"({"Big":1e19})", false},
        {R"({"Ids":[1,4294967296]})", false},
        {R"({"Items":[{"N":1},{"N":1e40}]})", false},
        {R"({"Counts":{"a":1,"b":-1e40}})", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.json);
        // A fresh record for each row. In the Ids and Items rows a good element comes before the
        // bad one, so equality with Wide{} also shows that no earlier element was left in the
        // record.
        Wide w;
        std::string error;
        EXPECT_EQ(Orvane::RecordJson::FromJson(c.json, w, &error), c.accepted) << error;
        if (!c.accepted) {
            EXPECT_EQ(w, Wide{});  // untouched
            EXPECT_NE(error.find("out of range"), std::string::npos) << error;
        }
    }
    Wide edge;
    ASSERT_TRUE(Orvane::RecordJson::FromJson(R"({"Step":2147483647,"Volume":3.4e38,"Kind":1.0})", edge));
    EXPECT_EQ(edge.Step, 2147483647);
    EXPECT_EQ(edge.Kind, Wide::Mode::B);

    // An array 50,000 deep inside the record is refused before it is parsed or walked.
    const std::string deep = R"({"Ids":)" + std::string(50000, '[') + std::string(50000, ']') + "}";
    Wide w;
    std::string error;
    EXPECT_FALSE(Orvane::RecordJson::FromJson(deep, w, &error));
    EXPECT_NE(error.find("nested deeper"), std::string::npos) << error;
    Platform::Preferences::SetString("deep", Base64::Encode(deep));
    // Caught by hand because the message matters as well as the type: the reason given by
    // RecordJson must survive in the cache's exception. ADD_FAILURE covers a read that throws
    // nothing.
    try {
        DeviceCache::Get<Wide>("deep");
        ADD_FAILURE() << "a record nested too deep was read";
    } catch (const Orvane::DeviceCacheFormatError& e) {
        EXPECT_NE(std::string(e.what()).find("nested deeper"), std::string::npos) << e.what();
    }
}

TEST_F(DeviceCacheTest, DirectoryHelperWritesToTheFirstCandidateThatTakesTheFile) {
    Platform::LogCapture log;
    EXPECT_FALSE(DirectoryHelper::PersistentDataPath());
    // With no candidate folder set, a save returns false and logs a warning; it does not throw.
    EXPECT_FALSE(DirectoryHelper::SaveData("a.bin", "x"));
    EXPECT_TRUE(log.Contains("couldn't save data to any persistent data path", Platform::LogLevel::Warning));

    const fs::path blocked = m_dir / "blocked";
    const fs::path good = m_dir / "good";
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // save is tried.
    std::ofstream(blocked.string()) << "a file, not a folder";  // nothing can be written inside it
    // The order is the order of preference. The save tries blocked first, logs that failure, and
    // still returns true because good took the file.
    DirectoryHelper::SetPersistentDataPaths({blocked.string(), good.string()});
    EXPECT_TRUE(DirectoryHelper::SaveData("sub/a.bin", "bytes"));
    EXPECT_EQ(Platform::AtomicFile::Read((good / "sub/a.bin").string()), "bytes");
    EXPECT_TRUE(log.Contains("couldn't save data to: " + (blocked / "sub/a.bin").string()));
    EXPECT_EQ(DirectoryHelper::GetPersistentFile("sub/a.bin"), (good / "sub/a.bin").string());
    EXPECT_FALSE(DirectoryHelper::GetPersistentFile(""));
    EXPECT_TRUE(DirectoryHelper::SaveData("sub/a.bin", "again"));  // the existing file is replaced
    EXPECT_EQ(Platform::AtomicFile::Read((good / "sub/a.bin").string()), "again");
}

TEST_F(DeviceCacheTest, DeviceDataPathsAreCreatedOnlyUnderAnExistingParent) {
    // The Android paths are resolved beneath this root, so the test touches no real /storage.
    DirectoryHelper::SetStorageRoot(m_dir.string());
    Platform::Application::SetIdentifier("com.example.game");
    ASSERT_TRUE(Platform::Application::IsPlaying() && !Platform::Application::IsEditor())
        << "the device candidates are used only in a playing player";
    // No /storage/emulated/0/Android/data/<id> and no /data/data/<id>: none, and nothing made.
    EXPECT_FALSE(DirectoryHelper::PersistentDataPathInternal());
    EXPECT_FALSE(fs::exists(m_dir / "storage"));

    // Makes the parent but not its "files" folder, which the call below has to add.
    fs::create_directories(m_dir / "storage/emulated/0/Android/data/com.example.game");
    Platform::LogCapture log;
    const auto internal = DirectoryHelper::PersistentDataPathInternal();
    ASSERT_TRUE(internal);
    EXPECT_EQ(*internal, (m_dir / "storage/emulated/0/Android/data/com.example.game/files").string());
    EXPECT_TRUE(fs::is_directory(*internal));
    EXPECT_TRUE(log.Contains("creating directory: " + *internal));
    EXPECT_TRUE(DirectoryHelper::IsDirectoryWritable(*internal));
    EXPECT_TRUE(fs::is_empty(*internal));  // the probe file is gone
}

}  // namespace
