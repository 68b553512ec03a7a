// What a player sees at the walkthrough's key moments, compared with reference pictures kept
// under tests/fixtures/captures. The comparison is tolerant: a pixel counts as different only
// beyond a per-channel difference, and a moment fails only when more than a small share of its
// pixels differ, so a glyph's hinting or a rounding in a fade does not fail it.
//
// After a deliberate change to what the screen shows, rewrite the references with
//   TOVASI_REWRITE_CAPTURES=1 ./tests/test_app --gtest_filter='ReferenceCaptureTest.*'
// and look at every rewritten picture before committing it. A failing moment writes the capture
// and a difference picture (differing pixels in red over a dimmed capture) into
// "capture-failures" in the test's working folder.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/Player.h"
#include "platform/core/Reset.h"
#include "platform/render/TextureIO.h"

namespace {

namespace fs = std::filesystem;
using Platform::Color32;
using Platform::Texture2D;

// A channel may differ this much before the pixel counts as different.
constexpr int CHANNEL_TOLERANCE = 40;
// The share of different pixels a moment may have.
constexpr double PIXEL_SHARE = 0.01;

const fs::path REFERENCES = fs::path(TOVASI_TEST_FIXTURES) / "captures";

// One moment: `into` seconds into the wait that follows the walkthrough line `after`.
struct Moment {
    const char* name;
    const char* after;
    double into;
};

// The walkthrough with a "capture" line at each moment (a wait split in two around it).
std::string WithCaptures(const std::string& walkthrough, const std::vector<Moment>& moments, const fs::path& dir) {
    std::vector<std::string> lines;
    std::istringstream in(walkthrough);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    for (const Moment& m : moments) {
        auto anchor = std::find(lines.begin(), lines.end(), m.after);
        EXPECT_NE(anchor, lines.end()) << "no walkthrough line '" << m.after << "'";
        if (anchor == lines.end()) continue;
        // Into the waits that follow the anchor (earlier moments may have split them already).
        double elapsed = 0;
        bool placed = false;
        for (auto at = anchor + 1; at != lines.end(); ++at) {
            if (at->rfind("capture ", 0) == 0 || at->rfind("#", 0) == 0 || at->empty()) continue;
            if (at->rfind("wait ", 0) != 0) break;
            const double wait = std::stod(at->substr(5));
            if (m.into >= elapsed + wait) {
                elapsed += wait;
                continue;
            }
            const std::string file = (dir / (std::string(m.name) + ".png")).string();
            const std::vector<std::string> split = {"wait " + std::to_string(m.into - elapsed), "capture " + file,
                                                    "wait " + std::to_string(elapsed + wait - m.into)};
            const auto index = at - lines.begin();
            lines.erase(at);
            lines.insert(lines.begin() + index, split.begin(), split.end());
            placed = true;
            break;
        }
        EXPECT_TRUE(placed) << m.name << ": no wait " << m.into << " s after '" << m.after << "'";
    }
    std::string out;
    for (const auto& l : lines) out += l + "\n";
    return out;
}

struct Difference {
    int pixels = 0;
    double share = 0;
    std::shared_ptr<Texture2D> picture;
};

Difference Compare(const Texture2D& capture, const Texture2D& reference) {
    Difference d;
    const int w = capture.Width(), h = capture.Height();
    d.picture = std::make_shared<Texture2D>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            Color32 a(capture.GetPixel(x, y)), b(reference.GetPixel(x, y));
            const bool differs = std::abs(a.r - b.r) > CHANNEL_TOLERANCE || std::abs(a.g - b.g) > CHANNEL_TOLERANCE ||
                                 std::abs(a.b - b.b) > CHANNEL_TOLERANCE || std::abs(a.a - b.a) > CHANNEL_TOLERANCE;
            d.pixels += differs;
            d.picture->SetPixel(x, y, differs ? Color32(255, 0, 0, 255) : Color32(a.r / 3, a.g / 3, a.b / 3, 255));
        }
    d.share = w * h > 0 ? static_cast<double>(d.pixels) / (w * h) : 1;
    return d;
}

class ReferenceCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        Platform::Reset();
        dir = fs::temp_directory_path() / ("tovasi-captures-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "shots");
    }
    void TearDown() override {
        Platform::Reset();
        fs::remove_all(dir);
    }
    fs::path dir;
};

TEST_F(ReferenceCaptureTest, WalkthroughMomentsLookAsTheReferences) {
    const std::vector<Moment> moments = {
        {"title_menu", "# The opening's three cards, then the title menu fades in.", 13.5},
        {"option_page", "tap @TapToStart", 1.4},
        {"chapter_title", "tap @NewGame", 8},
        {"room_painter", "tap @NewGame", 31.5},
        {"desk_puzzle", "drag @DeskBell @DeskBellZone 0.5", 0.2},
        {"painting_before", "drag @DeskInk @DeskInkZone 0.5", 24.5},
        {"painting_after", "stroke 1.6 @MainPaintStrokeC1 @MainPaintStrokeC2 @MainPaintStrokeC3 @MainPaintStrokeC4 "
                           "@MainPaintStrokeC5 @MainPaintStrokeC6 @MainPaintStrokeC7 @MainPaintStrokeC8",
         2},
        {"quote", "stroke 1.6 @MainPaintStrokeC1 @MainPaintStrokeC2 @MainPaintStrokeC3 @MainPaintStrokeC4 "
                  "@MainPaintStrokeC5 @MainPaintStrokeC6 @MainPaintStrokeC7 @MainPaintStrokeC8",
         4.8},
        {"ending", "# The quote, the ending with its credits, and the title menu again.", 12},
        // The title menu again, with nothing of the game left behind it.
        {"menu_again", "# The quote, the ending with its credits, and the title menu again.", 98},
    };
    std::ifstream walk(Tovasi::App::DefaultContentFolder() + "/Scripts/walkthrough.txt");
    std::stringstream text;
    text << walk.rdbuf();
    const fs::path shots = dir / "shots";
    const std::string script = (dir / "walkthrough.txt").string();
    std::ofstream(script) << WithCaptures(text.str(), moments, shots);

    std::vector<std::string> args = {"tovasi", "play", "--data", (dir / "data").string(), "--script", script,
                                     "--seconds", std::to_string(Tovasi::App::WALKTHROUGH_SECONDS)};
    std::ostringstream out, err;
    ASSERT_EQ(Tovasi::App::RunCommandLine(args, out, err), 0) << err.str() << out.str();

    const bool rewrite = std::getenv("TOVASI_REWRITE_CAPTURES") != nullptr;
    const fs::path failures = fs::current_path() / "capture-failures";
    for (const Moment& m : moments) {
        SCOPED_TRACE(m.name);
        const fs::path shot = shots / (std::string(m.name) + ".png");
        auto capture = Platform::TextureIO::LoadFile(shot.string());
        ASSERT_NE(capture, nullptr) << shot;
        // A player's screen has no holes.
        int holes = 0;
        for (int y = 0; y < capture->Height(); ++y)
            for (int x = 0; x < capture->Width(); ++x) holes += Color32(capture->GetPixel(x, y)).a < 255;
        EXPECT_EQ(holes, 0);
        const fs::path reference = REFERENCES / (std::string(m.name) + ".png");
        if (rewrite) {
            fs::create_directories(REFERENCES);
            fs::copy_file(shot, reference, fs::copy_options::overwrite_existing);
            continue;
        }
        auto expected = Platform::TextureIO::LoadFile(reference.string());
        ASSERT_NE(expected, nullptr) << "no reference " << reference << " (rewrite with TOVASI_REWRITE_CAPTURES=1)";
        bool same = expected->Width() == capture->Width() && expected->Height() == capture->Height();
        Difference d;
        if (same) {
            d = Compare(*capture, *expected);
            same = d.share <= PIXEL_SHARE;
        }
        if (!same) {
            fs::create_directories(failures);
            fs::copy_file(shot, failures / (std::string(m.name) + ".png"), fs::copy_options::overwrite_existing);
            if (d.picture)
                Platform::TextureIO::SavePNG(*d.picture, (failures / (std::string(m.name) + ".diff.png")).string());
        }
        EXPECT_TRUE(same) << d.pixels << " pixels (" << d.share * 100 << "%) differ from " << reference
                          << "; the capture and its difference are in " << failures;
    }
}

}  // namespace
