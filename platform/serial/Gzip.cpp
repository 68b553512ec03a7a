#include "platform/serial/Gzip.h"

#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace Platform {

namespace {

constexpr int GZIP_WINDOW = 15 + 16;  // deflate window with a gzip header and trailer

}  // namespace

std::vector<std::uint8_t> Gzip::Compress(std::span<const std::uint8_t> data, int level) {
    z_stream zs{};
    if (deflateInit2(&zs, level, Z_DEFLATED, GZIP_WINDOW, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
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
    while (true) {
        zs.next_out = buffer;
        zs.avail_out = CHUNK;
        rc = inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        std::size_t got = CHUNK - zs.avail_out;
        if (out.size() + got > maxOutput) {
            inflateEnd(&zs);
            out.clear();
            error = "decompressed data exceeds the limit of " + std::to_string(maxOutput) + " bytes";
            return false;
        }
        out.insert(out.end(), buffer, buffer + got);
        if (rc == Z_STREAM_END) break;
        if (got == 0 && zs.avail_in == 0) {
            rc = Z_BUF_ERROR;
            break;
        }
    }
    inflateEnd(&zs);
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
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        error = "cannot open " + path;
        return false;
    }
    in.seekg(0, std::ios::end);
    std::streamoff size = in.tellg();
    in.seekg(0, std::ios::beg);
    if (size < 0) {
        error = "cannot read " + path;
        return false;
    }
    out.resize(static_cast<std::size_t>(size));
    if (size > 0 && !in.read(reinterpret_cast<char*>(out.data()), size)) {
        error = "cannot read " + path;
        out.clear();
        return false;
    }
    return true;
}

bool Gzip::WriteFileAtomic(const std::string& path, std::span<const std::uint8_t> data, std::string& error) {
    std::string temp = path + ".part";
    {
        std::ofstream o(temp, std::ios::binary | std::ios::trunc);
        if (!o) {
            error = "cannot create " + path;
            return false;
        }
        if (!data.empty())
            o.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        if (!o) {
            error = "cannot write " + path;
            o.close();
            std::remove(temp.c_str());
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(temp, path, ec);
    if (ec) {
        std::remove(temp.c_str());
        error = "cannot replace " + path + ": " + ec.message();
        return false;
    }
    return true;
}

bool Gzip::CompressFile(const std::string& sourcePath, const std::string& gzPath, std::string& error) {
    std::vector<std::uint8_t> data;
    if (!ReadFile(sourcePath, data, error)) return false;
    std::vector<std::uint8_t> gz = Compress(data);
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
