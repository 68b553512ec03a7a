/*
 * Times text layout and glyph drawing against simple loops that do comparable basic work. The
 * word-list and layout benchmarks build the same mixed-language text and go through Measure, which
 * first times the plain split of that text and then reports their own time as a multiple of it.
 * BM_PlainSplit times that split alone. The drawing benchmark hands a canvas draw and a
 * hand-written blending loop to Compare. Texts, fonts and scene objects are prepared ahead of the
 * timed work.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "Compare.h"
#include "framework/view/AutoWrapText.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/device/Screen.h"
#include "platform/font/Font.h"
#include "platform/render/Rasterizer.h"
#include "platform/text/Utf16.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace {

constexpr int LINES = 10000;

// Lines of the three demo languages, with punctuation the line-breaking rules look at.
std::u16string MixedText(int lines) {
    static const char* samples[] = {
        "The baker opens his shop (at dawn), long before the street wakes.",
        "「早安！」麵包師傅說，剛出爐的麵包還冒著熱氣。",
        "ちょっと待って、その絵はまだ乾いていないよ。",
        "Chapter 3: 夜明けの静かな通り, 2024.",
    };
    std::string s;
    // The samples take turns, each closed by a line feed, so 10000 lines hold 2500 of each and the
    // text is the same on every run.
    for (int i = 0; i < lines; ++i) s += std::string(samples[i % 4]) + "\n";
    return Platform::Utf16::FromUtf8(s);
}

// The floor: the same text cut at spaces and line ends, with no rules and no measuring.
std::vector<std::u16string> PlainSplit(const std::u16string& text) {
    std::vector<std::u16string> out;
    std::u16string piece;
    for (char16_t c : text) {
        piece += c;
        if (c == u' ' || c == u'\n') {
            // The separator stays at the end of its piece, so "a b\n" gives "a " and "b\n", and no
            // character is lost. The clear that follows is needed because a moved-from string has
            // unspecified content.
            out.push_back(std::move(piece));
            piece.clear();
        }
    }
    // A text that ends without a separator still yields its last piece; an empty text yields none.
    if (!piece.empty()) out.push_back(std::move(piece));
    return out;
}

double PlainSplitSeconds(const std::u16string& text) {
    auto start = std::chrono::steady_clock::now();
    // The mean of five runs evens out some noise; DoNotOptimize keeps the unused result from being
    // dropped.
    for (int i = 0; i < 5; ++i) benchmark::DoNotOptimize(PlainSplit(text));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 5;
}

// Runs `work` per iteration and reports its time as a multiple of the plain split's.
template <class F>
void Measure(benchmark::State& state, const std::u16string& text, F&& work) {
    // Taken before the state loop starts, so the benchmark's own reported time does not include
    // it.
    const double floor = PlainSplitSeconds(text);
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) work();
    double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                  static_cast<double>(state.iterations());
    // A pass of 6 ms over a split of 2 ms gives 3.
    state.counters["x_plain_split"] = each / floor;
    // Counts LINES items per pass, so `text` has to hold LINES lines for the rate to mean lines
    // per second.
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * LINES);
}

void BM_PlainSplit(benchmark::State& state) {
    const std::u16string text = MixedText(LINES);
    for (auto _ : state) benchmark::DoNotOptimize(PlainSplit(text));
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * LINES);
}

// Cutting into pieces by the line-breaking rules.
void BM_WordList(benchmark::State& state) {
    const std::u16string text = MixedText(LINES);
    Measure(state, text, [&] { benchmark::DoNotOptimize(Orvane::AutoWrapText::GetWordList(text)); });
}

// The whole layout: every piece measured by the UI text, lines broken at the box width.
void BM_AutoWrapLayout(benchmark::State& state) {
    Platform::Reset();
    // Argument 0 selects the fixed-metric font and 1 the default font; both are registered at the
    // end.
    const bool fixed = state.range(0) == 0;
    Platform::SceneObject* obj = Platform::SceneObject::Create("text");
    Platform::RectTransform::Ensure(obj)->SetSizeDelta({300, 100});
    auto* text = obj->AddComponent<Platform::Text>();
    text->SetFont(fixed ? Platform::Font::FixedMetric() : Platform::Font::Default());
    text->fontSize = 18;
    auto* wrap = obj->AddComponent<Orvane::AutoWrapText>();
    const std::u16string source = MixedText(LINES);
    state.SetLabel(fixed ? "fixed-metric font" : "real font");
    Measure(state, source, [&] { benchmark::DoNotOptimize(wrap->GetFormatedText(text, source)); });
}

}  // namespace

// Drawing a line of 40 glyphs through a canvas, against blending the same cached glyph
// bitmaps into the target with integer arithmetic; per glyph.
void BM_DrawTextGlyphs(benchmark::State& state) {
    using namespace Platform;
    Reset();
    Screen::SetResolution(1024, 64);
    SceneObject* co = SceneObject::Create("canvas");
    auto* canvas = co->AddComponent<Canvas>();
    canvas->FitToScreen();
    SceneObject* to = SceneObject::Create("text");
    RectTransform* rt = RectTransform::Ensure(to);
    rt->SetParent(RectTransform::Ensure(co), false);
    rt->SetSizeDelta({1024, 64});
    rt->SetLocalPosition({});
    auto* text = to->AddComponent<Text>();
    auto font = Font::Default();
    text->SetFont(font);
    text->fontSize = 24;
    text->SetColor(Color::Black());
    const std::string line = "The baker opens his shop at dawn, early";
    text->SetText(line);
    Texture2D target(1024, 64);
    std::vector<const GlyphBitmap*> glyphs;
    // Each bitmap is fetched once here, so the plain loop only blends. It keeps pointers to what
    // Render returned, which must stay in place for the whole run. Spaces are skipped, leaving 32
    // glyphs for this line.
    for (char c : line)
        if (c != ' ') glyphs.push_back(&font->Render(static_cast<char32_t>(c), 24));
    // Four bytes per pixel, all 255: an opaque white target of the same size as the canvas one.
    std::vector<uint8_t> plain(std::size_t(1024) * 64 * 4, 255);
    BenchSupport::Compare(
        state, 20, [&] { CameraRenderer::DrawCanvas(*canvas, target, Rect{0, 0, 1024, 64}, nullptr); },
        [&] {
            int x = 0;
            for (const GlyphBitmap* g : glyphs) {
                // Rows are clipped at 64 and columns at 1024, so a large glyph cannot write
                // outside the buffer.
                for (int y = 0; y < g->height && y < 64; ++y)
                    for (int i = 0; i < g->width && x + i < 1024; ++i) {
                        const unsigned a = g->coverage[std::size_t(y) * g->width + i];
                        uint8_t* p = &plain[(std::size_t(y) * 1024 + x + i) * 4];
                        // Black adds nothing to a colour channel, so only the old value scaled by
                        // 255 - a remains, and + 127 rounds to nearest. With a = 128, white 255
                        // becomes (255 * 127 + 127) / 255 = 127.
                        for (int k = 0; k < 3; ++k) p[k] = static_cast<uint8_t>((p[k] * (255 - a) + 127) / 255);
                        // Alpha does gain the coverage: 128 + 127 = 255, so an opaque pixel stays
                        // opaque.
                        p[3] = static_cast<uint8_t>(a + (p[3] * (255 - a) + 127) / 255);
                    }
                x += g->width + 1;
            }
            benchmark::DoNotOptimize(plain.data());
        });
    state.counters["glyphs"] = static_cast<double>(glyphs.size());
    Reset();
}
BENCHMARK(BM_DrawTextGlyphs)->Unit(benchmark::kMicrosecond);

BENCHMARK(BM_PlainSplit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WordList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoWrapLayout)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
