#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/math/Vector.h"
#include "platform/render/Color.h"
#include "platform/render/Texture.h"

namespace Platform {

// A headless immediate-mode GUI for development panels: each call records what it would draw
// (in automatic layout, one element below the other) and answers as the player's input says.
// Clicks and edits are injected by name (PressButton, SetFieldText, SetSliderValue) and are
// taken by the next element drawn with that text.
struct GUIStyle {
    int fontSize = 12;
    Color textColor = Color::White();
    // Size of a text in this style.
    Vector2 CalcSize(const std::string& text) const;
};

struct GUILayoutOption {
    enum class Kind { Width, Height, MaxWidth, MaxHeight, ExpandWidth, ExpandHeight };
    Kind kind;
    float value;
};

struct GUICommand {
    enum class Kind { Label, Button, TextField, Slider, Space, Box, Texture };
    Kind kind;
    std::string text;
    Rect rect;         // the layout rectangle
    Color background;  // the GUI background colour when drawn
    GUIStyle style;
    const Texture* texture = nullptr;
    Rect texCoords{0, 0, 1, 1};
};

struct GUI {
    static Color backgroundColor;
    static GUIStyle& LabelStyle();  // the current skin's label style
    // True while drawing (not while handling an event).
    static bool IsRepaint();

    static bool Button(Rect rect, const std::string& text);
    static void DrawTextureWithTexCoords(Rect position, const Texture* texture, Rect texCoords);

    // Input and inspection, for the player and tests.
    static void PressButton(const std::string& text);
    static void SetFieldText(const std::string& text);
    static void SetSliderValue(float value);
    static const std::vector<GUICommand>& Commands();
    // Starts a new pass: the recorded commands and the layout position are cleared.
    static void BeginPass(bool repaint = true, float width = 400);
    static void ResetState();
};

struct GUILayout {
    using Options = std::vector<GUILayoutOption>;
    static GUILayoutOption Width(float w) { return {GUILayoutOption::Kind::Width, w}; }
    static GUILayoutOption Height(float h) { return {GUILayoutOption::Kind::Height, h}; }
    static GUILayoutOption MaxWidth(float w) { return {GUILayoutOption::Kind::MaxWidth, w}; }
    static GUILayoutOption MaxHeight(float h) { return {GUILayoutOption::Kind::MaxHeight, h}; }
    static GUILayoutOption ExpandWidth(bool e) { return {GUILayoutOption::Kind::ExpandWidth, e ? 1.0f : 0.0f}; }

    static void Label(const std::string& text, const Options& options = {});
    static void Label(const std::string& text, const GUIStyle& style, const Options& options = {});
    static bool Button(const std::string& text, const Options& options = {});
    static std::string TextField(const std::string& text, const Options& options = {});
    static float HorizontalSlider(float value, float min, float max, const Options& options = {});
    static void Space(float pixels);
    static void Box(const std::string& text, const Options& options = {});
    // Reserves a rectangle of that size in the layout.
    static Rect GetRect(float width, float height, const Options& options = {});
};

}  // namespace Platform
