#include "platform/render/ImageCodec.h"

#include <png.h>
// jpeglib needs size_t and FILE first.
#include <jpeglib.h>

#include <csetjmp>
#include <cstdio>
#include <cstring>

namespace Platform {

bool ImageCodec::IsPng(std::span<const std::uint8_t> b) {
    static const std::uint8_t SIG[8] = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    return b.size() >= 8 && std::memcmp(b.data(), SIG, 8) == 0;
}

bool ImageCodec::IsJpeg(std::span<const std::uint8_t> b) {
    return b.size() >= 3 && b[0] == 0xFF && b[1] == 0xD8 && b[2] == 0xFF;
}

bool ImageCodec::Decode(std::span<const std::uint8_t> bytes, Image& out, std::string& error) {
    if (IsPng(bytes)) return DecodePng(bytes, out, error);
    if (IsJpeg(bytes)) return DecodeJpeg(bytes, out, error);
    error = "not a PNG or JPEG image";
    return false;
}

bool ImageCodec::DecodePng(std::span<const std::uint8_t> bytes, Image& out, std::string& error) {
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&img, bytes.data(), bytes.size())) {
        error = std::string("PNG: ") + img.message;
        return false;
    }
    if (std::int64_t(img.width) * img.height > MAX_PIXELS || img.width == 0 || img.height == 0) {
        png_image_free(&img);
        error = "PNG: image too large";
        return false;
    }
    img.format = PNG_FORMAT_RGBA;
    out.width = static_cast<int>(img.width);
    out.height = static_cast<int>(img.height);
    out.channels = 4;
    out.pixels.assign(PNG_IMAGE_SIZE(img), 0);
    if (!png_image_finish_read(&img, nullptr, out.pixels.data(), 0, nullptr)) {
        error = std::string("PNG: ") + img.message;
        out.pixels.clear();
        png_image_free(&img);
        return false;
    }
    return true;
}

bool ImageCodec::EncodePng(const Image& image, std::vector<std::uint8_t>& out, std::string& error) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != std::size_t(image.width) * image.height * image.channels) {
        error = "PNG: bad image";
        return false;
    }
    png_image img;
    std::memset(&img, 0, sizeof img);
    img.version = PNG_IMAGE_VERSION;
    img.width = static_cast<png_uint_32>(image.width);
    img.height = static_cast<png_uint_32>(image.height);
    img.format = image.channels == 4 ? PNG_FORMAT_RGBA : image.channels == 3 ? PNG_FORMAT_RGB : PNG_FORMAT_GRAY;
    png_alloc_size_t size = 0;
    if (!png_image_write_to_memory(&img, nullptr, &size, 0, image.pixels.data(), 0, nullptr)) {
        error = std::string("PNG: ") + img.message;
        return false;
    }
    out.resize(size);
    if (!png_image_write_to_memory(&img, out.data(), &size, 0, image.pixels.data(), 0, nullptr)) {
        error = std::string("PNG: ") + img.message;
        out.clear();
        return false;
    }
    out.resize(size);
    return true;
}

namespace {

struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void OnJpegError(j_common_ptr cinfo) {
    auto* e = reinterpret_cast<JpegError*>(cinfo->err);
    (*cinfo->err->format_message)(cinfo, e->message);
    std::longjmp(e->jump, 1);
}

void OnJpegMessage(j_common_ptr) {}

// Kept free of objects with destructors: libjpeg leaves by longjmp on errors.
bool DecodeJpegRaw(const std::uint8_t* data, unsigned long size, Image* out, char* message) {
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
    if (std::int64_t(cinfo.image_width) * cinfo.image_height > ImageCodec::MAX_PIXELS) {
        std::strncpy(message, "image too large", JMSG_LENGTH_MAX);
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    out->width = static_cast<int>(cinfo.output_width);
    out->height = static_cast<int>(cinfo.output_height);
    out->channels = 3;
    out->pixels.resize(std::size_t(out->width) * out->height * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        JSAMPROW row = out->pixels.data() + std::size_t(cinfo.output_scanline) * out->width * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

bool EncodeJpegRaw(const Image* image, int quality, unsigned char** buffer, unsigned long* size,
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
    jpeg_mem_dest(&cinfo, buffer, size);
    cinfo.image_width = static_cast<JDIMENSION>(image->width);
    cinfo.image_height = static_cast<JDIMENSION>(image->height);
    cinfo.input_components = 3;
    cinfo.in_color_space = JCS_RGB;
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

bool ImageCodec::DecodeJpeg(std::span<const std::uint8_t> bytes, Image& out, std::string& error) {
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

bool ImageCodec::EncodeJpeg(const Image& image, int quality, std::vector<std::uint8_t>& out, std::string& error) {
    if (image.width <= 0 || image.height <= 0 ||
        image.pixels.size() != std::size_t(image.width) * image.height * image.channels) {
        error = "JPEG: bad image";
        return false;
    }
    std::vector<std::uint8_t> rgb(std::size_t(image.width) * image.height * 3);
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
    if (buffer) std::free(buffer);
    if (!ok) error = std::string("JPEG: ") + message;
    return ok;
}

}  // namespace Platform
