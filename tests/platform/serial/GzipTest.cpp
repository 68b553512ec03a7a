/*
 * Checks gzip compression and decompression in memory and through files. The in-memory tests
 * compress seeded pseudo-random bytes and compare what comes back, or cut, damage or extend the
 * compressed bytes and look for a piece of the error text. The file tests work in a scratch
 * directory that the fixture makes before a test and removes after it, and also look at what is
 * left on disk.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "platform/core/Reset.h"
#include "platform/serial/Gzip.h"

using Platform::Gzip;

namespace {

std::vector<std::uint8_t> Bytes(std::size_t n, unsigned seed) {
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> v(n);
    for (auto& b : v) b = static_cast<std::uint8_t>(rng() % 7);  // compressible but not trivial
    return v;
}

class GzipTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::Reset();
        // The process id keeps test processes that run side by side out of each other's directory.
        // Tests in one process share the name, so TearDown has to clear it for the next one.
        dir = std::filesystem::temp_directory_path() / ("gzip_test_" + std::to_string(::getpid()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::filesystem::path dir;
};

TEST_F(GzipTest, RoundTripsSizesAroundTheChunk) {
    for (std::size_t n :
         {std::size_t(0), std::size_t(1), Gzip::CHUNK, Gzip::CHUNK * 3, Gzip::CHUNK + 1, std::size_t(100000)}) {
        std::vector<std::uint8_t> data = Bytes(n, static_cast<unsigned>(n));
        std::vector<std::uint8_t> gz = Gzip::Compress(data);
        // A 10-byte header and an 8-byte trailer are the least a gzip member holds, so even empty
        // input yields 18 bytes or more.
        ASSERT_GE(gz.size(), 18u);
        EXPECT_EQ(gz[0], 0x1f);
        std::vector<std::uint8_t> back;
        std::string error;
        ASSERT_TRUE(Gzip::Decompress(gz, back, error)) << n << ": " << error;
        EXPECT_EQ(back, data) << n;
    }
}

TEST_F(GzipTest, BrokenInputGivesAClearError) {
    std::vector<std::uint8_t> gz = Gzip::Compress(Bytes(20000, 3));
    struct Case {
        const char* name;
        std::vector<std::uint8_t> data;
        const char* expect;
    };
    std::vector<std::uint8_t> corrupt = gz;
    // A plain gzip header is 10 bytes long, so bytes 12 to 39 are compressed data and the header
    // itself still reads as valid.
    for (std::size_t k = 12; k < 40; ++k) corrupt[k] ^= 0x5A;
    std::vector<std::uint8_t> badCrc = gz;
    // The last 8 bytes are the CRC-32 and then the length, 4 bytes each. Size minus 6 is the third
    // CRC byte, so the data unpacks in full and only the check afterwards fails.
    badCrc[badCrc.size() - 6] ^= 1;
    std::vector<Case> cases = {
        {"empty", {}, "not a gzip"},
        {"not gzip", {'h', 'e', 'l', 'l', 'o', 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}, "not a gzip"},
        {"truncated", std::vector<std::uint8_t>(gz.begin(), gz.begin() + gz.size() / 2), "truncated"},
        {"no trailer", std::vector<std::uint8_t>(gz.begin(), gz.end() - 4), "truncated"},
        {"corrupt", corrupt, "corrupt"},
        {"bad checksum", badCrc, "corrupt"},
    };
    for (const Case& c : cases) {
        // Starts with bytes in it, so the empty check below shows that a failed call clears what
        // the caller passed in.
        std::vector<std::uint8_t> out{1, 2, 3};
        std::string error;
        EXPECT_FALSE(Gzip::Decompress(c.data, out, error)) << c.name;
        EXPECT_NE(error.find(c.expect), std::string::npos) << c.name << ": " << error;
        EXPECT_TRUE(out.empty()) << c.name;
    }
}

TEST_F(GzipTest, OutputBoundStopsADecompressionBomb) {
    std::vector<std::uint8_t> zeros(8u << 20, 0);
    std::vector<std::uint8_t> gz = Gzip::Compress(zeros, 9);
    // Deflate shrinks zeros about a thousandfold at best, so 8 MiB comes down to several
    // kilobytes, well under the 64 KiB asked for here.
    ASSERT_LT(gz.size(), 64u * 1024);
    std::vector<std::uint8_t> out;
    std::string error;
    EXPECT_FALSE(Gzip::Decompress(gz, out, error, 1u << 20));
    EXPECT_NE(error.find("exceeds the limit"), std::string::npos) << error;
    // The limit is inclusive: output of exactly that many bytes passes. The call also reuses the
    // out and error of the failed one.
    EXPECT_TRUE(Gzip::Decompress(gz, out, error, zeros.size()));
    EXPECT_EQ(out.size(), zeros.size());
}

TEST_F(GzipTest, FilesReplaceTheirTargetAndFailuresLeaveNone) {
    std::string src = (dir / "src.bin").string(), gz = (dir / "src.gz").string(), dst = (dir / "dst.bin").string();
    std::vector<std::uint8_t> data = Bytes(Gzip::CHUNK * 2, 9);
    std::string error;
    ASSERT_TRUE(Gzip::WriteFileAtomic(src, data, error));
    // A longer old target must lose its tail.
    ASSERT_TRUE(Gzip::WriteFileAtomic(dst, Bytes(Gzip::CHUNK * 5, 1), error));
    ASSERT_TRUE(Gzip::CompressFile(src, gz, error)) << error;
    ASSERT_TRUE(Gzip::DecompressFile(gz, dst, error)) << error;
    std::vector<std::uint8_t> back;
    ASSERT_TRUE(Gzip::ReadFile(dst, back, error));
    EXPECT_EQ(back, data);

    std::string missing = (dir / "missing.gz").string(), other = (dir / "other.bin").string();
    EXPECT_FALSE(Gzip::DecompressFile(missing, other, error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(other));
    EXPECT_FALSE(std::filesystem::exists(other + ".part"));
}

TEST_F(GzipTest, MembersAreReadWholeAndTrailingBytesRefused) {
    std::vector<std::uint8_t> a = Bytes(5000, 1), b = Bytes(7000, 2);
    std::vector<std::uint8_t> ga = Gzip::Compress(a), gb = Gzip::Compress(b), gEmpty = Gzip::Compress({});
    auto cat = [](std::initializer_list<std::vector<std::uint8_t>> parts) {
        std::vector<std::uint8_t> out;
        for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
        return out;
    };
    std::vector<std::uint8_t> ab = cat({a, b});
    struct Case {
        const char* name;
        std::vector<std::uint8_t> data;
        const std::vector<std::uint8_t>* expected;  // null: refused
        const char* error;
    };
    // Bytes after a member must form another whole member. A lone 0x1f is only the first of the
    // two magic bytes and is refused as foreign data, not as a cut member, whereas 30 bytes of the
    // second member hold its header and so count as truncated.
    const std::vector<Case> cases = {
        {"two members", cat({ga, gb}), &ab, ""},
        {"an empty member between", cat({ga, gEmpty, gb}), &ab, ""},
        {"zero padding", cat({ga, std::vector<std::uint8_t>(8, 0)}), nullptr, "not gzip data"},
        {"text after", cat({ga, {'t', 'a', 'i', 'l'}}), nullptr, "not gzip data"},
        {"one stray byte", cat({ga, {0x1f}}), nullptr, "not gzip data"},
        {"second member cut", cat({ga, std::vector<std::uint8_t>(gb.begin(), gb.begin() + 30)}), nullptr, "truncated"},
    };
    for (const Case& c : cases) {
        std::vector<std::uint8_t> out;
        std::string error;
        bool ok = Gzip::Decompress(c.data, out, error);
        EXPECT_EQ(ok, c.expected != nullptr) << c.name << ": " << error;
        if (c.expected) {
            EXPECT_EQ(out, *c.expected) << c.name;
        } else {
            EXPECT_NE(error.find(c.error), std::string::npos) << c.name << ": " << error;
            // Holds for the cut second member as well: the first member's 5000 good bytes are not
            // handed out.
            EXPECT_TRUE(out.empty()) << c.name;
        }
    }
}

TEST_F(GzipTest, OnlyRegularFilesAreReadOrReplaced) {
    namespace fs = std::filesystem;
    fs::create_directories(dir / "folder");
    std::string fifo = (dir / "fifo").string();
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::string error;
    // Opening a pipe that has no writer can block, and /dev/zero never ends, so the kind of file
    // has to be settled before any reading starts.
    for (std::string path : {(dir / "folder").string(), fifo, std::string("/dev/zero")}) {
        std::vector<std::uint8_t> out;
        EXPECT_FALSE(Gzip::ReadFile(path, out, error)) << path;
        EXPECT_NE(error.find("not a regular file"), std::string::npos) << path << ": " << error;
        EXPECT_FALSE(Gzip::DecompressFile(path, (dir / "out.bin").string(), error)) << path;
    }
    // Writing never replaces what is not a regular file.
    for (std::string path : {(dir / "folder").string(), fifo}) {
        EXPECT_FALSE(Gzip::WriteFileAtomic(path, Bytes(10, 1), error)) << path;
        EXPECT_NE(error.find("not a regular file"), std::string::npos) << path << ": " << error;
    }
    EXPECT_TRUE(fs::is_fifo(fifo));
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    // A link is written through to its file and stays a link.
    std::string file = (dir / "real.bin").string(), link = (dir / "link.bin").string();
    ASSERT_TRUE(Gzip::WriteFileAtomic(file, Bytes(10, 1), error));
    fs::create_symlink("real.bin", link);
    ASSERT_TRUE(Gzip::WriteFileAtomic(link, Bytes(20, 2), error)) << error;
    EXPECT_TRUE(fs::is_symlink(link));
    std::vector<std::uint8_t> back;
    // Read through the real name: the 20 new bytes have replaced the 10 old ones in the file
    // itself.
    ASSERT_TRUE(Gzip::ReadFile(file, back, error));
    EXPECT_EQ(back, Bytes(20, 2));
}

}  // namespace
