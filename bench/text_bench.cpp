#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "framework/view/AutoWrapText.h"
#include "platform/core/Reset.h"
#include "platform/core/SceneObject.h"
#include "platform/text/Utf16.h"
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
            out.push_back(std::move(piece));
            piece.clear();
        }
    }
    if (!piece.empty()) out.push_back(std::move(piece));
    return out;
}

double PlainSplitSeconds(const std::u16string& text) {
    auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i) benchmark::DoNotOptimize(PlainSplit(text));
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() / 5;
}

// Runs `work` per iteration and reports its time as a multiple of the plain split's.
template <class F>
void Measure(benchmark::State& state, const std::u16string& text, F&& work) {
    const double floor = PlainSplitSeconds(text);
    auto start = std::chrono::steady_clock::now();
    for (auto _ : state) work();
    double each = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() /
                  static_cast<double>(state.iterations());
    state.counters["x_plain_split"] = each / floor;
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

BENCHMARK(BM_PlainSplit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WordList)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AutoWrapLayout)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
