/*
 * Moves pixels between Texture2D and PNG or JPEG bytes, and on to files and the resource system.
 * Encoding takes either the stored bytes directly or a converted copy from ToImage, then calls
 * ImageCodec. Loading runs the other way: the resource loader finds a file, LoadFile reads it and
 * LoadImage decodes it into a texture. Failures come back as null, false or an error line in the
 * log, not as exceptions thrown here.
 */
#include "platform/render/TextureIO.h"

#include <algorithm>

#include "platform/log/Log.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/Sprite.h"
#include "platform/serial/Gzip.h"

namespace Platform {

namespace {

// Goes through GetPixels32, so any texture format works. With 3 channels the alpha is dropped.
DecodedImage ToImage(const Texture2D& t, int channels) {
    DecodedImage img;
    img.width = t.Width();
    img.height = t.Height();
    img.channels = channels;
    img.pixels.resize(std::size_t(img.width) * img.height * channels);
    std::vector<Color32> px = t.GetPixels32();
    for (int y = 0; y < img.height; ++y) {
        const Color32* src = px.data() + std::size_t(img.height - 1 - y) * img.width;
        std::uint8_t* dst = img.pixels.data() + std::size_t(y) * img.width * channels;
        for (int x = 0; x < img.width; ++x) {
            const std::uint8_t rgba[4] = {src[x].r, src[x].g, src[x].b, src[x].a};
            for (int c = 0; c < channels; ++c) dst[x * channels + c] = rgba[c];
        }
    }
    return img;
}

}  // namespace

std::vector<std::uint8_t> TextureIO::EncodeToPNG(const Texture2D& texture) {
    std::vector<std::uint8_t> out;
    std::string error;
    const TextureFormat format = texture.Format();
    if (format == TextureFormat::RGBA32 || format == TextureFormat::RGB24) {
        // The stored bytes are already the file's rows, bottom first: hand them over flipped.
        const int w = texture.Width(), h = texture.Height(), channels = format == TextureFormat::RGB24 ? 3 : 4;
        // The texture is const, so this picks the read-only overload and leaves its uniform-fill
        // flag alone.
        auto bytes = texture.GetRawTextureData();
        std::vector<const std::uint8_t*> rows(std::max(0, h));
        // Pointers into the texture's own buffer, valid only while it is not resized. For a 2 x 3
        // RGBA32 texture, file row 0 starts at byte (3 - 1 - 0) * 2 * 4 = 16.
        for (int y = 0; y < h; ++y) rows[y] = bytes.data() + std::size_t(h - 1 - y) * w * channels;
        if (!ImageCodec::EncodePngRows(w, h, channels, rows.data(), out, error)) Log::Error("EncodeToPNG: " + error);
        return out;
    }
    if (!ImageCodec::EncodePng(ToImage(texture, 4), out, error)) Log::Error("EncodeToPNG: " + error);
    return out;
}

std::vector<std::uint8_t> TextureIO::EncodeToJPG(const Texture2D& texture, int quality) {
    std::vector<std::uint8_t> out;
    std::string error;
    if (!ImageCodec::EncodeJpeg(ToImage(texture, 3), quality, out, error)) Log::Error("EncodeToJPG: " + error);
    return out;
}

bool TextureIO::LoadImage(Texture2D& texture, std::span<const std::uint8_t> bytes, bool markNonReadable) {
    DecodedImage img;
    std::string error;
    if (!ImageCodec::Decode(bytes, img, error)) {
        Log::Error("LoadImage: " + error);
        return false;
    }
    TextureFormat format = img.channels == 3 ? TextureFormat::RGB24 : TextureFormat::RGBA32;
    // Must precede SetPixels32, which rejects a count that does not match the current size. The
    // mip setting is carried over; the old format is not.
    texture.Reinitialize(img.width, img.height, format, texture.MipChain());
    std::vector<Color32> px(std::size_t(img.width) * img.height);
    for (int y = 0; y < img.height; ++y) {
        const std::uint8_t* src = img.pixels.data() + std::size_t(img.height - 1 - y) * img.width * img.channels;
        Color32* dst = px.data() + std::size_t(y) * img.width;
        for (int x = 0; x < img.width; ++x) {
            const std::uint8_t* p = src + x * img.channels;
            dst[x] = img.channels == 4 ? Color32(p[0], p[1], p[2], p[3]) : Color32(p[0], p[1], p[2], 255);
        }
    }
    texture.SetPixels32(px);
    // Comes after the pixel write because markNonReadable clears the readable flag.
    texture.Apply(true, markNonReadable);
    return true;
}

std::shared_ptr<Texture2D> TextureIO::LoadFile(const std::string& file) {
    std::vector<std::uint8_t> bytes;
    std::string error;
    if (!Gzip::ReadFile(file, bytes, error)) return nullptr;
    // The 2 x 2 size is a placeholder that LoadImage replaces. A failed read above returns null
    // without logging.
    auto tex = std::make_shared<Texture2D>(2, 2);
    if (!LoadImage(*tex, bytes)) return nullptr;
    return tex;
}

bool TextureIO::SavePNG(const Texture2D& texture, const std::string& file) {
    std::vector<std::uint8_t> png = EncodeToPNG(texture);
    std::string error;
    // EncodeToPNG reports failure only through the log, so empty output stops the save before the
    // file is touched.
    if (png.empty()) return false;
    if (Gzip::WriteFileAtomic(file, png, error)) return true;
    Log::Error("SavePNG: " + error);
    return false;
}

std::shared_ptr<Texture2D> ResourceLoader<Texture2D>::Load(const std::string& path) {
    if (!Resources::IsSafePath(path)) return nullptr;
    std::string file = Resources::FindFile(path, {".png", ".jpg", ".jpeg"});
    if (file.empty()) return nullptr;
    std::shared_ptr<Texture2D> tex = TextureIO::LoadFile(file);
    // "ui/star" is named "star". Without a slash, npos + 1 wraps to 0 and the whole path is kept.
    if (tex) tex->SetName(path.substr(path.find_last_of('/') + 1));
    return tex;
}

// Wraps the texture found at the same path and shares its name; null if either step fails.
std::shared_ptr<Sprite> ResourceLoader<Sprite>::Load(const std::string& path) {
    std::shared_ptr<Texture2D> tex = Resources::Load<Texture2D>(path);
    if (!tex) return nullptr;
    std::shared_ptr<Sprite> sprite = Sprite::Create(tex);
    if (sprite) sprite->SetName(tex->Name());
    return sprite;
}

}  // namespace Platform
