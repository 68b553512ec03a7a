/*
 * Packs and unpacks gzip data in memory with zlib and wraps both in whole-file operations. The
 * file operations read the complete source into a vector, convert it there and only then hand the
 * result to the atomic writer, so a failed read or conversion never touches the target. Failures
 * come back as false with a text in the caller's error string, except in compression, which
 * signals them with an empty vector.
 */
#include "platform/serial/Gzip.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>

#include "platform/device/Files.h"

namespace Platform {

namespace {

// 15 selects the largest deflate window, 32 KiB, and adding 16 makes zlib use the gzip wrapper.
// Both directions share the value, so a stream with a zlib header or none is not accepted.
constexpr int GZIP_WINDOW = 15 + 16;  // deflate window with a gzip header and trailer

}  // namespace

std::vector<std::uint8_t> Gzip::Compress(std::span<const std::uint8_t> data, int level) {
    z_stream zs{};
    if (deflateInit2(&zs, level, Z_DEFLATED, GZIP_WINDOW, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
    // The buffer must hold the whole result, because deflate is called just once with Z_FINISH; if
    // space ran out it would not return Z_STREAM_END and the result would be dropped.
    std::vector<std::uint8_t> out(deflateBound(&zs, static_cast<uLong>(data.size())) + 32);
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = static_cast<uInt>(data.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    int rc = deflate(&zs, Z_FINISH);
    std::size_t written = out.size() - zs.avail_out;
    deflateEnd(&zs);
    if (rc != Z_STREAM_END) return {};
    out.resize(written);
    return out;
}

bool Gzip::Decompress(std::span<const std::uint8_t> gz, std::vector<std::uint8_t>& out, std::string& error,
                      std::size_t maxOutput) {
    out.clear();
    error.clear();
    // 18 bytes is the smallest possible frame: a 10-byte header plus an 8-byte trailer. The two
    // bytes checked are the gzip magic number.
    if (gz.size() < 18 || gz[0] != 0x1f || gz[1] != 0x8b) {
        error = "not a gzip stream";
        return false;
    }
    z_stream zs{};
    if (inflateInit2(&zs, GZIP_WINDOW) != Z_OK) {
        error = "inflate init failed";
        return false;
    }
    zs.next_in = const_cast<Bytef*>(gz.data());
    zs.avail_in = static_cast<uInt>(gz.size());
    std::uint8_t buffer[CHUNK];
    int rc = Z_OK;
    // Members follow one another as gzip tools read them: the data is all of them in order.
    // Anything after the last member that does not start another one is refused, so a
    // stream is never reported whole when only its front was read.
    bool trailing = false;
    while (true) {
        zs.next_out = buffer;
        zs.avail_out = CHUNK;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        std::size_t got = CHUNK - zs.avail_out;
        // Checked before appending, so out never grows past the limit, which covers all members
        // together. With maxOutput 5000, a first full chunk of 4096 fits, but a second would make
        // 8192 and fails; exactly 5000 bytes pass.
        if (out.size() + got > maxOutput) {
            inflateEnd(&zs);
            out.clear();
            error = "decompressed data exceeds the limit of " + std::to_string(maxOutput) + " bytes";
            return false;
        }
        out.insert(out.end(), buffer, buffer + got);
        if (rc == Z_STREAM_END) {
            if (zs.avail_in == 0) break;
            if (zs.avail_in < 2 || zs.next_in[0] != 0x1f || zs.next_in[1] != 0x8b) {
                trailing = true;
                break;
            }
            // The reset keeps next_in and avail_in, so the next member is read from where the last
            // one ended.
            if (inflateReset(&zs) != Z_OK) {
                rc = Z_DATA_ERROR;
                break;
            }
            continue;
        }
        // Input ran out before the member's end. inflate can also report Z_BUF_ERROR itself, and
        // both ways lead to the truncated message below.
        if (got == 0 && zs.avail_in == 0) {
            rc = Z_BUF_ERROR;
            break;
        }
    }
    std::size_t rest = zs.avail_in;
    inflateEnd(&zs);
    if (trailing) {
        out.clear();
        error = "gzip stream is followed by " + std::to_string(rest) + " bytes that are not gzip data";
        return false;
    }
    if (rc != Z_STREAM_END) {
        out.clear();
        error = (rc == Z_BUF_ERROR) ? "gzip stream is truncated" : "gzip stream is corrupt";
        if (zs.msg && rc != Z_BUF_ERROR) error += std::string(": ") + zs.msg;
        return false;
    }
    return true;
}

bool Gzip::ReadFile(const std::string& path, std::vector<std::uint8_t>& out, std::string& error) {
    out.clear();
    // A folder, a device or a FIFO is refused here rather than measured as a huge file.
    std::optional<std::string> bytes = Files::ReadRegular(path, &error);
    if (!bytes) return false;
    out.assign(bytes->begin(), bytes->end());
    return true;
}

bool Gzip::WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> data, std::string& error) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // A link is written through to the file it names; anything there that is not a regular
    // file (a device, a FIFO, a folder) is never replaced.
    fs::path target = path;
    // The link is resolved first because rename would otherwise replace the link itself and leave
    // its file unchanged.
    if (fs::is_symlink(fs::symlink_status(target, ec))) {
        target = fs::weakly_canonical(target, ec);
        if (ec) {
            error = "cannot resolve " + path + ": " + ec.message();
            return false;
        }
    }
    fs::file_status st = fs::status(target, ec);
    if (fs::exists(st) && !fs::is_regular_file(st)) {
        error = "cannot replace " + path + ": it is not a regular file";
        return false;
    }
    // Staying in the target's folder keeps both names on one file system, which rename needs.
    std::string temp = target.string() + ".part";
    // O_TRUNC discards a leftover from an interrupted run, and O_NOFOLLOW makes the open fail if
    // the temporary name is a link.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0644);
    if (fd < 0) {
        error = "cannot create " + path + ": " + std::strerror(errno);
        return false;
    }
    struct stat tst {};
    bool ok = ::fstat(fd, &tst) == 0 && S_ISREG(tst.st_mode);
    const std::uint8_t* p = data.data();
    std::size_t left = data.size();
    while (ok && left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            ok = false;
            break;
        }
        // write may accept only part of the data, so the loop continues from the first unwritten
        // byte.
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    // close can report a delayed write error, so its result counts before the old file is
    // replaced.
    if (::close(fd) != 0) ok = false;
    if (!ok) {
        ::unlink(temp.c_str());
        error = "cannot write " + path;
        return false;
    }
    fs::rename(temp, target, ec);
    if (ec) {
        ::unlink(temp.c_str());
        error = "cannot replace " + path + ": " + ec.message();
        return false;
    }
    return true;
}

bool Gzip::CompressFile(const std::string& sourcePath, const std::string& gzPath, std::string& error) {
    std::vector<std::uint8_t> data;
    if (!ReadFile(sourcePath, data, error)) return false;
    std::vector<std::uint8_t> gz = Compress(data);
    // Even empty input compresses to a header and trailer, so an empty result can only mean
    // failure.
    if (gz.empty()) {
        error = "compression failed";
        return false;
    }
    return WriteFileAtomic(gzPath, gz, error);
}

bool Gzip::DecompressToFile(std::span<const std::uint8_t> gz, const std::string& targetPath, std::string& error,
                            std::size_t maxOutput) {
    std::vector<std::uint8_t> data;
    if (!Decompress(gz, data, error, maxOutput)) return false;
    return WriteFileAtomic(targetPath, data, error);
}

bool Gzip::DecompressFile(const std::string& gzPath, const std::string& targetPath, std::string& error,
                          std::size_t maxOutput) {
    std::vector<std::uint8_t> gz;
    if (!ReadFile(gzPath, gz, error)) return false;
    return DecompressToFile(gz, targetPath, error, maxOutput);
}

}  // namespace Platform
