/*
 * Turns PNG and JPEG bytes into pixel buffers and back with libpng and libjpeg. Decode picks the
 * reader by the leading bytes; both readers take the size from the header and check it against the
 * limits before the pixel buffer is allocated. Where a library reports errors by longjmp, the work
 * is split in two: a raw function that holds the setjmp, and a wrapper that deals with the C++
 * objects and turns the message into the error text. Failures come back as false with error set.
 */
#include "platform/render/ImageCodec.h"

#include <png.h>
// jpeglib needs size_t and FILE first.
#include <jpeglib.h>

#include <algorithm>
#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace Platform {

bool ImageCodec::IsPng(std::span<const std::uint8_t> b) {
    static const std::uint8_t SIG[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return b.size() >= 8 && std::memcmp(b.data(), SIG, 8) == 0;
}

bool ImageCodec::IsJpeg(std::span<const std::uint8_t> b) {
    return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

bool ImageCodec::Decode(std::span<const std::uint8_t> bytes, DecodedImage& out, std::string& error) {
    if (IsPng(bytes)) return DecodePng(bytes, out, error);
    if (IsJpeg(bytes)) return DecodeJpeg(bytes, out, error);
    error = "not a PNG or JPEG image";
    return false;
}

bool ImageCodec::DecodePng(std::span<const std::uint8_t> bytes, DecodedImage& out, std::string& error) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    // libpng's simplified reader requires a zeroed struct with the version set before the first
    // call.
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) {
        error = std::string("PNG: ") + img.message;
        return false;
    }
    // Only the header has been read so far, so an oversized image is refused before its buffer
    // exists. The product is taken in 64 bits: 8192x2048 is exactly MAX_PIXELS and passes, while
    // 8192x4096 is within MAX_SIDE but refused.
    if (img.width == 0 || img.height == 0 || img.width > MAX_SIDE || img.height > MAX_SIDE ||
        std::int64_t(img.width) * img.height > MAX_PIXELS) {
        png_image_free(&img);
        error = "PNG: image too large (" + std::to_string(img.width) + "x" + std::to_string(img.height) + ")";
        return false;
    }
    img.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(img.width);
    out.height = static_cast<int>(img.height);
    out.channels = 4;
    // PNG_IMAGE_SIZE depends on the format, so the format has to be set before this line.
    out.pixels.assign(PNG_IMAGE_SIZE(img), 0);
    if (!png_image_finish_read(&img, nullptr, out.pixels.data(), 0, nullptr)) {
        error = std::string("PNG: ") + img.message;
        out.pixels.clear();
        png_image_free(&img);
        return false;
    }
    return true;
}

bool ImageCodec::EncodePng(const DecodedImage& image, std::vector<std::uint8_t>& out, std::string& error) {
    // The exact size match is what keeps the row pointers below inside pixels: a 2x2 RGB image
    // must hold 12 bytes.
    if (image.width <= 0 || image.height <= 0 || (image.channels != 1 && image.channels != 3 && image.channels != 4) ||
        image.pixels.size() != std::size_t(image.width) * image.height * image.channels) {
        error = "PNG: bad image";
        return false;
    }
    std::vector<const std::uint8_t*> rows(image.height);
    for (int y = 0; y < image.height; ++y)
        rows[y] = image.pixels.data() + std::size_t(y) * image.width * image.channels;
    return EncodePngRows(image.width, image.height, image.channels, rows.data(), out, error);
}

namespace {

struct PngWriteError {
    std::jmp_buf jump;
    char message[256];
};

void OnPngError(png_structp png, png_const_charp message) {
    auto* e = static_cast<PngWriteError*>(png_get_error_ptr(png));
    std::snprintf(e->message, sizeof e->message, "%s", message ? message : "write failed");
    // libpng does not allow its error handler to return, so control goes to the setjmp in
    // EncodePngRaw.
    std::longjmp(e->jump, 1);
}

void OnPngWarning(png_structp, png_const_charp) {}

// Appends to a byte buffer grown by doubling; its size is kept apart so that libpng's many
// small writes cost no reallocation each.
struct PngSink {
    std::uint8_t* data;
    std::size_t size, capacity;
    bool failed;
};

void OnPngWrite(png_structp png, png_bytep bytes, png_size_t n) {
    auto* sink = static_cast<PngSink*>(png_get_io_ptr(png));
    // After a failed allocation later writes are dropped while libpng runs on to the end;
    // EncodePngRows then reads the flag.
    if (sink->failed) return;
    if (sink->size + n > sink->capacity) {
        // Doubling alone would not do for the first write, when capacity is 0, or for a write
        // larger than the space it adds: with capacity 8, size 8 and n 25 the new capacity is 33.
        std::size_t cap = std::max(sink->capacity * 2, sink->size + n);
        auto* grown = static_cast<std::uint8_t*>(std::realloc(sink->data, cap));
        // realloc leaves the old block in place when it fails, so data is replaced only on success
        // and EncodePngRows can still free it.
        if (!grown) {
            sink->failed = true;
            return;
        }
        sink->data = grown;
        sink->capacity = cap;
    }
    std::memcpy(sink->data + sink->size, bytes, n);
    sink->size += n;
}

void OnPngFlush(png_structp) {}

// Kept free of objects with destructors: libpng leaves by longjmp on errors. Everything is
// libpng's default (its adaptive filters, zlib's default level), as a plain user of it gets.
bool EncodePngRaw(int width, int height, int channels, const std::uint8_t* const* rows, PngSink* sink,
                  PngWriteError* err) {
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, err, OnPngError, OnPngWarning);
    if (!png) {
        std::snprintf(err->message, sizeof err->message, "out of memory");
        return false;
    }
    png_infop info = png_create_info_struct(png);
    // setjmp returns 0 on the first pass; an error in a call below comes back here with 1 and is
    // cleaned up like a missing info struct.
    if (!info || setjmp(err->jump)) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    png_set_write_fn(png, sink, OnPngWrite, OnPngFlush);
    const int type = channels == 4 ? PNG_COLOR_TYPE_RGBA : channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY;
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8, type,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_rows(png, const_cast<png_bytepp>(rows), static_cast<png_uint_32>(height));
    png_write_end(png, info);
    png_destroy_write_struct(&png, &info);
    return true;
}

}  // namespace

bool ImageCodec::EncodePngRows(int width, int height, int channels, const std::uint8_t* const* rows,
                               std::vector<std::uint8_t>& out, std::string& error) {
    if (width <= 0 || height <= 0 || (channels != 1 && channels != 3 && channels != 4) || !rows) {
        error = "PNG: bad image";
        return false;
    }
    PngSink sink{nullptr, 0, 0, false};
    PngWriteError err;
    err.message[0] = 0;
    bool ok = EncodePngRaw(width, height, channels, rows, &sink, &err) && !sink.failed;
    // The sink's buffer belongs to this function, so its bytes are copied out and it is then freed
    // whether or not encoding worked.
    if (ok) out.assign(sink.data, sink.data + sink.size);
    std::free(sink.data);
    if (!ok) {
        error = std::string("PNG: ") + (sink.failed ? "out of memory" : err.message);
        out.clear();
    }
    return ok;
}

namespace {

struct JpegError {
    // Must stay the first member: OnJpegError casts the jpeg_error_mgr pointer back to the whole
    // JpegError.
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// Formats the message before jumping, because the code at the setjmp destroys cinfo; libjpeg's
// error_exit must not return.
void OnJpegError(j_common_ptr cinfo) {
    auto* e = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, e->message);
    std::longjmp(e->jump, 1);
}

// Replaces the default, which prints to stderr, so warnings are silent.
void OnJpegMessage(j_common_ptr) {}

// Kept free of objects with destructors: libjpeg leaves by longjmp on errors.
bool DecodeJpegRaw(const std::uint8_t* data, unsigned long size, DecodedImage* out, char* message) {
    jpeg_decompress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = OnJpegError;
    err.mgr.output_message = OnJpegMessage;
    err.message[0] = 0;
    if (setjmp(err.jump)) {
        std::strncpy(message, err.message, JMSG_LENGTH_MAX);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    jpeg_mem_src(&cinfo, data, size);
    jpeg_read_header(&cinfo, TRUE);
    if (cinfo.image_width > ImageCodec::MAX_SIDE || cinfo.image_height > ImageCodec::MAX_SIDE ||
        std::int64_t(cinfo.image_width) * cinfo.image_height > ImageCodec::MAX_PIXELS) {
        std::strncpy(message, "image too large", JMSG_LENGTH_MAX);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    // jpeg_read_header sets this to a default, so the choice has to come after it and before the
    // start call. It is also what brings grey files to three channels.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    out->width = static_cast<int>(cinfo.output_width);
    out->height = static_cast<int>(cinfo.output_height);
    out->channels = 3;
    out->pixels.resize(std::size_t(out->width) * out->height * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        // libjpeg advances output_scanline by the lines it delivered, so the row address is worked
        // out from it each time.
        JSAMPROW row = out->pixels.data() + std::size_t(cinfo.output_scanline) * out->width * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

bool EncodeJpegRaw(const DecodedImage* image, int quality, unsigned char** buffer, unsigned long* size,
                   const std::uint8_t* rgb, char* message) {
    jpeg_compress_struct cinfo;
    JpegError err;
    cinfo.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = OnJpegError;
    err.mgr.output_message = OnJpegMessage;
    if (setjmp(err.jump)) {
        std::strncpy(message, err.message, JMSG_LENGTH_MAX);
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    // With a null buffer and a size of 0, as EncodeJpeg passes them, libjpeg allocates the output
    // itself and writes the final pointer and length back through these arguments.
    jpeg_mem_dest(&cinfo, buffer, size);
    cinfo.image_width = static_cast<JDIMENSION>(image->width);
    cinfo.image_height = static_cast<JDIMENSION>(image->height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; they also reset the
    // quantisation tables, so the quality comes after.
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<JSAMPROW>(rgb + std::size_t(cinfo.next_scanline) * image->width * 3);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

}  // namespace

bool ImageCodec::DecodeJpeg(std::span<const std::uint8_t> bytes, DecodedImage& out, std::string& error) {
    char message[JMSG_LENGTH_MAX] = {0};
    if (bytes.empty()) {
        error = "JPEG: empty data";
        return false;
    }
    if (!DecodeJpegRaw(bytes.data(), static_cast<unsigned long>(bytes.size()), &out, message)) {
        error = std::string("JPEG: ") + message;
        out.pixels.clear();
        return false;
    }
    return true;
}

bool ImageCodec::EncodeJpeg(const DecodedImage& image, int quality, std::vector<std::uint8_t>& out,
                            std::string& error) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != std::size_t(image.width) * image.height * image.channels) {
        error = "JPEG: bad image";
        return false;
    }
    std::vector<std::uint8_t> rgb(std::size_t(image.width) * image.height * 3);
    // Pixels with three or more channels give their first three bytes, and a grey pixel repeats
    // its one byte. In an RGBA image the green of pixel 2 moves from index 9 to index 7.
    for (std::size_t p = 0, n = std::size_t(image.width) * image.height; p < n; ++p)
        for (int c = 0; c < 3; ++c) rgb[p * 3 + c] = image.pixels[p * image.channels + (image.channels >= 3 ? c : 0)];
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    char message[JMSG_LENGTH_MAX] = {0};
    bool ok = EncodeJpegRaw(&image,
                            quality < 1     ? 1
                            : quality > 100 ? 100
                                            : quality,
                            &buffer, &size, rgb.data(), message);
    if (ok) out.assign(buffer, buffer + size);
    // The buffer was allocated by libjpeg with malloc and is this function's to free, after
    // success or failure alike.
    if (buffer) std::free(buffer);
    if (!ok) error = std::string("JPEG: ") + message;
    return ok;
}

}  // namespace Platform
