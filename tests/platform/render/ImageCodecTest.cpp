/*
 * Checks PNG and JPEG encoding and decoding, both through textures and directly on raw image
 * buffers, and how damaged or oversized data is refused. Most tests start from the small
 * asymmetric picture made by Sample, encode it and read it back. Textures count rows from the
 * bottom while image files start at the top, so a missed flip shows up as swapped colours. The
 * last test loads a saved picture through the content root as a texture and as a sprite.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/core/Reset.h"
#include "platform/render/ImageCodec.h"
#include "platform/render/Sprite.h"
#include "platform/render/TextureIO.h"
#include "platform/serial/Gzip.h"

using namespace Platform;

namespace {

class ImageCodecTest : public ::testing::Test {
protected:
    void SetUp() override { Platform::Reset(); }
};

// A 3 x 2 texture whose bottom-left texel is red and top-left is blue.
Texture2D Sample() {
    // The half-transparent and fully clear texels make sure alpha survives the round trip too.
    Texture2D t(3, 2);
    t.SetPixel(0, 0, Color::Red());
    t.SetPixel(1, 0, Color(0, 1, 0, 0.5f));
    t.SetPixel(2, 0, Color::White());
    t.SetPixel(0, 1, Color::Blue());
    t.SetPixel(1, 1, Color::Black());
    t.SetPixel(2, 1, Color::Clear());
    return t;
}

TEST_F(ImageCodecTest, PngKeepsPixelsAndPutsTheTopRowFirstInTheFile) {
    Texture2D t = Sample();
    std::vector<std::uint8_t> png = TextureIO::EncodeToPNG(t);
    DecodedImage img;
    std::string error;
    ASSERT_TRUE(ImageCodec::DecodePng(png, img, error)) << error;
    ASSERT_EQ(img.width, 3);
    // File row 0 is the texture's top row: blue first.
    EXPECT_EQ(img.pixels[0], 0);
    // Bytes 0 and 2 are the red and blue of the file's first pixel; a red start would mean the
    // rows were not flipped.
    EXPECT_EQ(img.pixels[2], 255);
    Texture2D back;
    ASSERT_TRUE(TextureIO::LoadImage(back, png));
    ASSERT_EQ(back.Width(), 3);
    ASSERT_EQ(back.Height(), 2);
    EXPECT_EQ(back.GetPixels32(), t.GetPixels32());
}

// Each stored format goes out as the pixels it reads back, RGB24 without an alpha channel;
// a texture's own rows give the same file as the same image handed over top row first.
TEST_F(ImageCodecTest, PngOfEveryFormatReadsBackAsItsPixels) {
    for (TextureFormat format :
         {TextureFormat::RGBA32, TextureFormat::RGB24, TextureFormat::Alpha8, TextureFormat::RGBAFloat}) {
        Texture2D t(7, 5, format);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x) t.SetPixel(x, y, Color(x / 6.0f, y / 4.0f, 0.5f, (x + y) / 10.0f));
        std::vector<std::uint8_t> png = TextureIO::EncodeToPNG(t);
        DecodedImage img;
        std::string error;
        ASSERT_TRUE(ImageCodec::DecodePng(png, img, error)) << error;
        Texture2D back;
        ASSERT_TRUE(TextureIO::LoadImage(back, png));
        // Compared with what the texture reads back, not with the colours written above, since a
        // format may not store every channel.
        EXPECT_EQ(back.GetPixels32(), t.GetPixels32()) << static_cast<int>(format);
        // The PNG header's colour type: 2 is RGB, 6 is RGBA.
        EXPECT_EQ(png[25], format == TextureFormat::RGB24 ? 2 : 6) << static_cast<int>(format);

        DecodedImage same;
        same.width = 7, same.height = 5, same.channels = format == TextureFormat::RGB24 ? 3 : 4;
        const std::vector<Color32> texels = t.GetPixels32();
        // Rows are taken from y = 4 down to 0, turning the texture's bottom-up order into the
        // file's top-down one.
        for (int y = 4; y >= 0; --y)
            for (int x = 0; x < 7; ++x) {
                Color32 c = texels[y * 7 + x];
                const std::uint8_t rgba[4] = {c.r, c.g, c.b, c.a};
                // Appends the first three or all four bytes, so alpha is left out when the image
                // has three channels.
                same.pixels.insert(same.pixels.end(), rgba, rgba + same.channels);
            }
        std::vector<std::uint8_t> plain;
        ASSERT_TRUE(ImageCodec::EncodePng(same, plain, error)) << error;
        // Equality is byte for byte, so both encoding routes must also make the same filtering and
        // compression choices.
        EXPECT_EQ(plain, png) << static_cast<int>(format);
    }
    DecodedImage bad;
    // The buffer has the right size for its claim, 2 x 1 x 2 = 4 bytes, leaving the two-channel
    // layout as the thing to refuse.
    bad.width = 2, bad.height = 1, bad.channels = 2, bad.pixels.assign(4, 0);
    std::vector<std::uint8_t> out;
    std::string error;
    EXPECT_FALSE(ImageCodec::EncodePng(bad, out, error));
    EXPECT_FALSE(error.empty());
}

TEST_F(ImageCodecTest, JpegIsCloseAndKeepsOrientation) {
    Texture2D t(16, 16, TextureFormat::RGB24);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) t.SetPixel(x, y, y < 8 ? Color::Red() : Color::Blue());
    std::vector<std::uint8_t> jpg = TextureIO::EncodeToJPG(t, 95);
    Texture2D back;
    ASSERT_TRUE(TextureIO::LoadImage(back, jpg));
    EXPECT_EQ(back.Format(), TextureFormat::RGB24);
    // JPEG is lossy, so the samples sit well inside each half, away from the colour change at row
    // 8, and are compared with tolerances.
    Color bottom = back.GetPixel(4, 2), top = back.GetPixel(4, 13);
    EXPECT_GT(bottom.r, 0.9f);
    EXPECT_LT(bottom.b, 0.1f);
    EXPECT_GT(top.b, 0.9f);
}

TEST_F(ImageCodecTest, BrokenImagesFailWithoutChangingTheTexture) {
    std::vector<std::uint8_t> png = TextureIO::EncodeToPNG(Sample());
    std::vector<std::uint8_t> jpg = TextureIO::EncodeToJPG(Sample());
    // A header claiming 100000 x 100000 pixels.
    std::vector<std::uint8_t> huge = png;
    // Bytes 16-19 hold the width and 20-23 the height, high byte first: 0x000186A0 is 100000. The
    // header's checksum is left as it was; PngClaiming recomputes it for the tests where the size
    // itself must be the reason.
    huge[16] = 0;
    huge[17] = 1;
    huge[18] = 0x86;
    huge[19] = 0xA0;
    huge[20] = 0;
    huge[21] = 1;
    huge[22] = 0x86;
    huge[23] = 0xA0;
    // The inputs are empty data, a PNG cut just after its header chunk, the first third of a JPEG,
    // the huge claim and the start of a GIF.
    for (auto data : {std::vector<std::uint8_t>{}, std::vector<std::uint8_t>(png.begin(), png.begin() + 40),
                      std::vector<std::uint8_t>(jpg.begin(), jpg.begin() + jpg.size() / 3), huge,
                      std::vector<std::uint8_t>{'G', 'I', 'F', '8'}}) {
        // The size differs from the 3 x 2 sample, so a resize before the failure would be noticed
        // as well as changed pixels.
        Texture2D t(5, 5);
        t.Fill(Color::Green());
        EXPECT_FALSE(TextureIO::LoadImage(t, data));
        EXPECT_EQ(t.Width(), 5);
        EXPECT_EQ(t.GetPixel(2, 2), Color::Green());
    }
}

// A PNG whose header (with a valid checksum) claims `width` x `height` pixels.
static std::vector<std::uint8_t> PngClaiming(std::uint32_t width, std::uint32_t height) {
    std::vector<std::uint8_t> png = TextureIO::EncodeToPNG(Sample());
    // Writes the number high byte first, as PNG stores it: for i = 0 the shift is 24, for i = 3 it
    // is 0.
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i) png[at + i] = std::uint8_t(v >> (24 - 8 * i));
    };
    put32(16, width);
    put32(20, height);
    // CRC-32 as PNG defines it, starting from all ones and inverted at the end. It covers bytes 12
    // to 28, the 4-byte type and the 13-byte body, but not the length before them.
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::size_t i = 12; i < 29; ++i) {  // chunk type and IHDR body
        crc ^= png[i];
        // The subtraction gives a mask of all ones when the low bit is set and zero otherwise, so
        // the polynomial is mixed in without a branch.
        for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    put32(29, crc ^ 0xFFFFFFFFu);
    return png;
}

TEST_F(ImageCodecTest, PicturesLargerThanContentCanNeedAreRefusedBeforeDecoding) {
    const struct {
        std::uint32_t width, height;
    } cases[] = {{16384, 16384}, {8193, 1}, {1, 9000}, {4097, 4096}, {8192, 4096}};
    for (const auto& c : cases) {
        DecodedImage img;
        std::string error;
        EXPECT_FALSE(ImageCodec::DecodePng(PngClaiming(c.width, c.height), img, error)) << c.width << "x" << c.height;
        // The message must name the size; a refusal over the checksum or the unchanged small pixel
        // data would not count.
        EXPECT_NE(error.find("too large"), std::string::npos) << c.width << "x" << c.height << ": " << error;
        EXPECT_TRUE(img.pixels.empty());
    }
}

TEST_F(ImageCodecTest, LoadsTexturesAndSpritesFromContent) {
    // The process id keeps test runs going on at the same time out of each other's folders.
    auto dir = std::filesystem::temp_directory_path() / ("codec_content_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir / "Resources/Pics");
    ASSERT_TRUE(TextureIO::SavePNG(Sample(), (dir / "Resources/Pics/a.png").string()));
    Resources::SetContentRoot(dir.string());
    // Content names leave out the Resources folder and the extension: "Pics/a" finds
    // Resources/Pics/a.png under the root.
    auto tex = Resources::Load<Texture2D>("Pics/a");
    ASSERT_TRUE(tex);
    // Blue at the top-left shows that loading through the content root also turns the rows the
    // right way up.
    EXPECT_EQ(tex->GetPixel(0, 1), Color::Blue());
    auto sprite = Resources::Load<Sprite>("Pics/a");
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->GetRect().width, 3);
    EXPECT_FALSE(Resources::Load<Texture2D>("Pics/missing"));
    std::filesystem::remove_all(dir);
}

}  // namespace
