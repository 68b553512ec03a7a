/*
 * Records what a panel would draw as a list of commands, and answers buttons, text fields and
 * sliders from input injected beforehand. BeginPass empties the list and puts the layout back at
 * the top. After that the GUILayout calls get a rectangle from Place, which moves a shared
 * vertical position down, while the GUI calls use the rectangle they are given. Injected input
 * outlives BeginPass and waits until an element takes it or the state is reset.
 */
#include "platform/gui/GUI.h"

#include <algorithm>
#include <optional>

#include "platform/core/Reset.h"
#include "platform/font/Font.h"
#include "platform/text/Utf16.h"

namespace Platform {

namespace {

struct State {
    std::vector<GUICommand> commands;
    float y = 0;
    float width = 400;
    bool repaint = true;
    std::vector<std::string> presses;
    // Optional, so that an edit to an empty text differs from no edit at all.
    std::optional<std::string> field;
    std::optional<float> slider;
    GUIStyle label;
};

// Built on first use and not freed; the reset hook is registered once, together with it.
State& S() {
    static State* s = [] {
        auto* state = new State();
        RegisterReset([] { GUI::ResetState(); });
        return state;
    }();
    return *s;
}

// Options apply in list order, so a later one can override an earlier one: a width of 120 becomes
// 100 under MaxWidth 100, but 150 if Width 150 follows it.
Rect Place(float w, float h, const GUILayout::Options& options) {
    State& s = S();
    for (const auto& o : options) switch (o.kind) {
            case GUILayoutOption::Kind::Width:
                w = o.value;
                break;
            case GUILayoutOption::Kind::Height:
                h = o.value;
                break;
            case GUILayoutOption::Kind::MaxWidth:
                w = std::min(w, o.value);
                break;
            case GUILayoutOption::Kind::MaxHeight:
                h = std::min(h, o.value);
                break;
            case GUILayoutOption::Kind::ExpandWidth:
                // ExpandWidth(false) carries 0 and leaves the width as it was.
                if (o.value != 0) w = s.width;
                break;
            case GUILayoutOption::Kind::ExpandHeight:
                break;
        }
    Rect r{0, s.y, w, h};
    s.y += h;
    return r;
}

void Record(GUICommand::Kind kind, const std::string& text, Rect rect, const GUIStyle& style = S().label) {
    S().commands.push_back({kind, text, rect, GUI::backgroundColor, style, nullptr, {0, 0, 1, 1}});
}

bool TakePress(const std::string& text) {
    auto& p = S().presses;
    auto it = std::find(p.begin(), p.end(), text);
    if (it == p.end()) return false;
    // Erases a single entry, so a text queued twice answers two buttons or two passes.
    p.erase(it);
    return true;
}

}  // namespace

Color GUI::backgroundColor = Color::White();

Vector2 GUIStyle::CalcSize(const std::string& text) const {
    auto font = Font::Default();
    return {font->Measure(Utf16::FromUtf8(text), fontSize), font->LineHeight(fontSize)};
}

GUIStyle& GUI::LabelStyle() { return S().label; }
bool GUI::IsRepaint() { return S().repaint; }

bool GUI::Button(Rect rect, const std::string& text) {
    Record(GUICommand::Kind::Button, text, rect);
    return TakePress(text);
}

void GUI::DrawTextureWithTexCoords(Rect position, const Texture* texture, Rect texCoords) {
    Record(GUICommand::Kind::Texture, {}, position);
    // Record stores no texture, so both fields are patched into the command it has just appended.
    S().commands.back().texture = texture;
    S().commands.back().texCoords = texCoords;
}

void GUI::PressButton(const std::string& text) { S().presses.push_back(text); }
void GUI::SetFieldText(const std::string& text) { S().field = text; }
void GUI::SetSliderValue(float value) { S().slider = value; }
const std::vector<GUICommand>& GUI::Commands() { return S().commands; }

void GUI::BeginPass(bool repaint, float width) {
    State& s = S();
    s.commands.clear();
    s.y = 0;
    s.repaint = repaint;
    s.width = width;
}

void GUI::ResetState() {
    S() = State();
    // The colour lives outside State and needs its own reset.
    backgroundColor = Color::White();
}

void GUILayout::Label(const std::string& text, const Options& options) { Label(text, S().label, options); }

void GUILayout::Label(const std::string& text, const GUIStyle& style, const Options& options) {
    Vector2 size = style.CalcSize(text);
    Record(GUICommand::Kind::Label, text, Place(size.x, size.y, options), style);
}

bool GUILayout::Button(const std::string& text, const Options& options) {
    Vector2 size = S().label.CalcSize(text);
    Record(GUICommand::Kind::Button, text, Place(size.x + 8, size.y + 6, options));
    return TakePress(text);
}

std::string GUILayout::TextField(const std::string& text, const Options& options) {
    Vector2 size = S().label.CalcSize(text);
    Record(GUICommand::Kind::TextField, text, Place(std::max(size.x, 100.0f), size.y + 4, options));
    // The command keeps the text passed in; the injected edit goes out through the return value,
    // to the next field drawn, whatever its text.
    std::string out = S().field.value_or(text);
    S().field.reset();
    return out;
}

float GUILayout::HorizontalSlider(float value, float min, float max, const Options& options) {
    Record(GUICommand::Kind::Slider, {}, Place(S().width, 16, options));
    // std::clamp needs the lower limit first, hence the sorting: a slider from 10 to 0 given 12
    // returns 10.
    float out = std::clamp(S().slider.value_or(value), std::min(min, max), std::max(min, max));
    S().slider.reset();
    return out;
}

void GUILayout::Space(float pixels) { Record(GUICommand::Kind::Space, {}, Place(0, pixels, {})); }

void GUILayout::Box(const std::string& text, const Options& options) {
    Vector2 size = S().label.CalcSize(text);
    Record(GUICommand::Kind::Box, text, Place(size.x, size.y, options));
}

// Moves the layout on without recording a command.
Rect GUILayout::GetRect(float width, float height, const Options& options) { return Place(width, height, options); }

}  // namespace Platform
