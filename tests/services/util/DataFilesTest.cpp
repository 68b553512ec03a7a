/*
 * Runs the gzip file helper and the binary object-graph file helper against real files in a
 * temporary folder of this process. Good data must survive a round trip. Damaged, foreign, absent
 * or non-regular inputs must give false or null together with a logged error. Weights is the
 * payload for the graph helper and supplies its read limits, its writer and its reader.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "platform/core/Engine.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/log/Log.h"
#include "platform/serial/Gzip.h"
#include "services/util/BinaryAssetFileSystem.h"
#include "services/util/ZipCompresser.h"

using namespace Platform;
using namespace Tovasi;
namespace fs = std::filesystem;

namespace {

// A small record stored as a binary object graph: a name and a list of weights.
struct Weights {
    std::string Name;
    std::vector<double> Values;

    // Lists the four record kinds and the one class name accepted when a Weights is read. A new
    // member of another kind in ToBinaryGraph may need its record kind added here too.
    static Nrbf::ReadOptions BinaryReadOptions() {
        Nrbf::ReadOptions o;
        o.records = {Nrbf::RecordType::ClassWithMembersAndTypes, Nrbf::RecordType::BinaryObjectString,
                     Nrbf::RecordType::ArraySinglePrimitive, Nrbf::RecordType::MemberReference};
        o.classes = {"Test.Weights"};
        return o;
    }
    // The string and the array go into the graph first as objects of their own, and the class then
    // refers to them by id. The references must follow the order of the metadata, Name before
    // Values.
    Nrbf::Value ToBinaryGraph(Nrbf::Graph& g) const {
        auto meta =
            Nrbf::ClassMetadata::Make("Test.Weights", "TestLib",
                                      {{"Name", Nrbf::MemberType::String()},
                                       {"Values", Nrbf::MemberType::PrimitiveArray(Nrbf::PrimitiveType::Double)}});
        int32_t name = g.AddString(Name);
        int32_t values = g.AddDoubleArray(Values);
        return Nrbf::Value::Ref(g.AddClass(meta, {Nrbf::Value::Ref(name), Nrbf::Value::Ref(values)}));
    }
    // Undoes ToBinaryGraph: checks the class name, then follows each member to its object. It
    // returns null at the first step that fails, and all steps share the caller's error string.
    static std::unique_ptr<Weights> FromBinaryGraph(const Nrbf::Graph& g, const Nrbf::Value& v, std::string& error) {
        const Nrbf::Object* o = g.ClassOf(v, "Test.Weights", error);
        if (!o) return nullptr;
        auto w = std::make_unique<Weights>();
        bool isNull = false;
        if (!g.StringOf(*o->Member("Name"), w->Name, isNull, error)) return nullptr;
        if (!g.DoublesOf(*o->Member("Values"), w->Values, isNull, error)) return nullptr;
        return w;
    }
};

class DataFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::Reset();
        // The process id keeps runs in parallel processes out of each other's folder; the removal
        // below clears anything left by an earlier run that had the same id.
        m_dir = fs::path(::testing::TempDir()) / ("tovasi-datafiles-" + std::to_string(::getpid()));
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        // The error_code overload keeps a failed cleanup from throwing out of TearDown.
        std::error_code ec;
        fs::remove_all(m_dir, ec);
    }
    std::string P(const std::string& name) const { return (m_dir / name).string(); }
    static void Write(const std::string& path, const std::vector<uint8_t>& bytes) {
        // The temporary stream closes at the end of this statement, so the file is complete on
        // return. Opening it also truncates any earlier content.
        std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    }
    // A file that cannot be opened reads as an empty vector rather than an error.
    static std::vector<uint8_t> Read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    fs::path m_dir;
};

TEST_F(DataFilesTest, GzipRoundTripsEmptyChunkSizedAndReplacesLongerTargets) {
    // Covers nothing at all, whole multiples of 4096, and 5000, which leaves 904 bytes after one
    // block of 4096.
    for (std::size_t size : {std::size_t(0), std::size_t(4096), std::size_t(3 * 4096), std::size_t(5000)}) {
        std::vector<uint8_t> data(size);
        // The i / 7 term stops the pattern from repeating every 256 bytes: byte 0 is 0, byte 256
        // is 36 and byte 4096 is 73. A swapped or repeated block therefore shows up in the
        // comparison.
        for (std::size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(i * 31 + i / 7);
        Write(P("src.bin"), data);
        ASSERT_TRUE(ZipCompresser::CompressToFile(P("src.gz"), P("src.bin")));
        // 20000 bytes exceed the largest size tested, 12288, so a target that was not truncated
        // would keep a tail and fail the comparison.
        Write(P("out.bin"), std::vector<uint8_t>(20000, 0xAB));  // an older, longer target
        ASSERT_TRUE(ZipCompresser::DecompressToFile("file://" + P("src.gz"), P("out.bin")));
        EXPECT_EQ(Read(P("out.bin")), data) << size;
    }
    // The routine form finishes on a later frame with the whole file.
    Write(P("src.bin"), {1, 2, 3});
    ASSERT_TRUE(ZipCompresser::CompressToFile(P("src.gz"), P("src.bin")));
    // A routine needs a behaviour to run on, hence the otherwise empty host object.
    auto* host = SceneObject::Create("Host")->AddComponent<Behaviour>();
    auto handle = host->StartRoutine(ZipCompresser::DecompressToFileAsync(P("src.gz"), P("async.bin")));
    // Starting the routine must not create the target yet; async.bin is a new name, so its absence
    // means something.
    EXPECT_FALSE(fs::exists(P("async.bin")));
    Engine::StepFrames(2, 1.0f / 60);
    EXPECT_EQ(Read(P("async.bin")), (std::vector<uint8_t>{1, 2, 3}));
    (void)handle;
}

TEST_F(DataFilesTest, BrokenGzipGivesErrorAndNoTarget) {
    std::vector<uint8_t> payload(10000, 7);
    std::vector<uint8_t> gz = Gzip::Compress(payload);
    // Half of a valid stream: the beginning is right and the end is cut off.
    std::vector<uint8_t> truncated(gz.begin(), gz.begin() + gz.size() / 2);
    std::vector<uint8_t> garbage = {0x1f, 0x8b, 8, 0, 0, 0, 0, 0, 0, 3, 0xff, 0xff, 0xff, 0xff, 0x00, 0x12};
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {{"truncated", truncated}, {"hostile", garbage}, {"empty", {}}};
    for (const auto& c : cases) {
        Write(P("in.gz"), c.bytes);
        Write(P("out.bin"), {9, 9, 9});  // stale content must not survive as if unpacked
        LogCapture log;
        EXPECT_FALSE(ZipCompresser::DecompressToFile(P("in.gz"), P("out.bin"))) << c.name;
        EXPECT_TRUE(log.Contains("[ZipCompresser] Decompress failed", LogLevel::Error)) << c.name;
        EXPECT_FALSE(fs::exists(P("out.bin"))) << c.name;
    }
    // A fresh capture, so that the count below covers just the two calls with absent sources, one
    // error each.
    LogCapture log;
    EXPECT_FALSE(ZipCompresser::DecompressToFile(P("missing.gz"), P("out.bin")));
    EXPECT_FALSE(ZipCompresser::CompressToFile(P("x.gz"), P("missing.bin")));
    EXPECT_EQ(log.Count("[ZipCompresser]", LogLevel::Error), 2);
}

TEST_F(DataFilesTest, BinaryAssetsRoundTripAndRejectBrokenOrForeignFiles) {
    Weights w{"model", {0.5, -2.25, 1e-3}};
    ASSERT_TRUE(BinaryAssetFileSystem::SerializeObjectToFile(w, P("w.bat")));
    // Captured so that the first logged line can serve as the failure message if the read returns
    // null.
    LogCapture readLog;
    auto back = BinaryAssetFileSystem::DeserializeObjectFromFile<Weights>(P("w.bat"));
    ASSERT_NE(back, nullptr) << (readLog.lines.empty() ? "" : readLog.lines[0].second);
    EXPECT_EQ(back->Name, "model");
    // Exact comparison, 1e-3 included: the doubles must come back unchanged, not rounded through
    // text.
    EXPECT_EQ(back->Values, w.Values);

    std::vector<uint8_t> good = BinaryAssetFileSystem::SerializeObject(w);
    ASSERT_FALSE(good.empty());
    std::vector<uint8_t> truncated(good.begin(), good.begin() + good.size() - 9);
    // A header claiming a string of two billion bytes.
    std::vector<uint8_t> hostile = {0, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 1,    0,    0,    0,  0,
                                    0, 0, 0, 6, 2, 0,    0,    0,    0xff, 0xff, 0xff, 0x7f, 'a'};
    // The same graph under a class name the reader does not accept.
    Nrbf::Graph g;
    auto meta = Nrbf::ClassMetadata::Make("Evil.Payload", "EvilLib", {{"Name", Nrbf::MemberType::String()}});
    // This graph is built by hand, so the root has to be set here as well.
    g.rootId = g.AddClass(meta, {Nrbf::Value::Ref(g.AddString("x"))});
    std::vector<uint8_t> foreign;
    std::string error;
    // The write must succeed; otherwise the foreign case would test an empty file instead of a
    // wrong class name.
    ASSERT_TRUE(Nrbf::Write(g, foreign, error)) << error;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
    } cases[] = {{"truncated", truncated}, {"hostile", hostile}, {"foreign", foreign}};
    for (const auto& c : cases) {
        Write(P("bad.bat"), c.bytes);
        LogCapture log;
        EXPECT_EQ(BinaryAssetFileSystem::DeserializeObjectFromFile<Weights>(P("bad.bat")), nullptr) << c.name;
        // The error has to name the file right after the tag, so the log shows which asset failed.
        EXPECT_TRUE(log.Contains("[BinaryAssetFileSystem] " + P("bad.bat"), LogLevel::Error)) << c.name;
    }
    LogCapture log;
    EXPECT_EQ(BinaryAssetFileSystem::DeserializeObjectFromFile<Weights>(P("none.bat")), nullptr);
    EXPECT_TRUE(log.Contains("[BinaryAssetFileSystem]", LogLevel::Error));
}

// These paths exist but are not regular files. Opening a FIFO that has no writer blocks, and
// /dev/zero never ends, so a helper that simply opened and read them would hang the test instead
// of failing.
TEST_F(DataFilesTest, PathsThatAreNotReadableFilesGiveTheReadersFailure) {
    fs::create_directories(P("folder"));
    std::string fifo = P("fifo");
    // Asserted because without the FIFO the loop would meet an absent path, which is a different
    // failure.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {P("folder"), fifo, std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        LogCapture log;
        EXPECT_FALSE(ZipCompresser::DecompressToFile(path, P("out.bin")));
        EXPECT_FALSE(ZipCompresser::CompressToFile(P("out.gz"), path));
        EXPECT_EQ(BinaryAssetFileSystem::DeserializeObjectFromFile<Weights>(path), nullptr);
        // One error from each of the three calls above.
        EXPECT_EQ(log.Count("not a regular file", LogLevel::Error), 3);
        EXPECT_FALSE(fs::exists(P("out.bin")));
        EXPECT_FALSE(fs::exists(P("out.gz")));
    }
    // A folder named as the target is refused and kept.
    std::vector<uint8_t> gz = Gzip::Compress(std::vector<uint8_t>(100, 1));
    // The archive is valid, so the refusal below can come only from the target.
    Write(P("in.gz"), gz);
    LogCapture log;
    EXPECT_FALSE(ZipCompresser::DecompressToFile(P("in.gz"), P("folder")));
    EXPECT_TRUE(log.Contains("not a regular file", LogLevel::Error));
    // A failed unpack removes a stale target file, as the broken-gzip test expects, but a folder
    // must stay.
    EXPECT_TRUE(fs::is_directory(P("folder")));
}

}  // namespace
