/*
 * Draws labelled fields, buttons, separators and sprites with the automatic-layout GUI, returning
 * a click or edited value from the call that draws the control. Edited values are not stored here,
 * so the caller keeps them and passes them in again on the next pass. The colour buttons work
 * through the shared GUI::backgroundColor.
 */
#include "framework/devtools/GUIHelper.h"

namespace Orvane {

using Platform::GUI;
using Platform::GUILayout;

void GUIHelper::FixedLabel(const std::string& text) {
    GUILayout::Label(text, {GUILayout::Width(GUI::LabelStyle().CalcSize(text).x)});
}

void GUIHelper::FixedLabel(const std::string& text, int fontSize, Platform::Color color) {
    // Scales the measured width from a base size of 10: a text measuring 80 gets 120 at fontSize
    // 15.
    float width = GUI::LabelStyle().CalcSize(text).x * static_cast<float>(fontSize) / 10;
    FontLabel(text, fontSize, color, {GUILayout::Width(width)});
}

void GUIHelper::FontLabel(const std::string& text, int fontSize, Platform::Color color, const Options& options) {
    // A copy, so the size and colour set here don't carry over to other labels.
    Platform::GUIStyle style = GUI::LabelStyle();
    style.fontSize = fontSize;
    style.textColor = color;
    GUILayout::Label(text, style, options);
}

std::string GUIHelper::TextField(const std::string& title, const std::string& text, const Platform::GUIStyle& style) {
    GUILayout::Label(title, style);
    std::string edited = GUILayout::TextField(text);
    GUILayout::Space(10);
    return edited;
}

float GUIHelper::HorizontalSlider(const std::string& title, float value, float min, float max) {
    GUILayout::Label(title);
    float v = GUILayout::HorizontalSlider(value, min, max);
    GUILayout::Space(10);
    return v;
}

bool GUIHelper::Button(const std::string& title, float width, float height) {
    // Width and height are upper limits, so the layout may make the button smaller.
    return GUILayout::Button(title, {GUILayout::MaxWidth(width), GUILayout::MaxHeight(height)});
}

bool GUIHelper::ColorButton(const std::string& title, Platform::Color color) {
    GUI::backgroundColor = color;
    bool clicked = GUILayout::Button(title);
    // Goes back to white, not to the earlier value, so a caller's own tint has to be set again
    // afterwards.
    GUI::backgroundColor = Platform::Color::White();
    return clicked;
}

bool GUIHelper::ColorButton(const std::string& title, Platform::Color color, float width, float height) {
    GUI::backgroundColor = color;
    bool clicked = Button(title, width, height);
    GUI::backgroundColor = Platform::Color::White();
    return clicked;
}

bool GUIHelper::SpriteButton(const std::shared_ptr<Platform::Sprite>& sprite, float width, float height) {
    Platform::Rect rect = GUILayout::GetRect(width, height, {GUILayout::ExpandWidth(false)});
    bool clicked = GUI::Button(rect, "");
    // Painted after the button so that the image lies on top; without a sprite or texture the
    // button still takes its space and reports clicks.
    if (GUI::IsRepaint() && sprite && sprite->GetTexture()) {
        Platform::Rect inset{rect.x + 4, rect.y + 4, rect.width - 8, rect.height - 8};
        DrawSpriteWithTexCoords(inset, sprite);
    }
    return clicked;
}

void GUIHelper::HorizontalSplitter(float height) {
    GUILayout::Box("", {GUILayout::ExpandWidth(true), GUILayout::Height(height)});
}

void GUIHelper::HorizontalSplitter(float height, float space) {
    GUILayout::Space(space);
    HorizontalSplitter(height);
    GUILayout::Space(space);
}

void GUIHelper::HorizontalSplitter(const std::string& title, float height) {
    GUILayout::Label(title);
    HorizontalSplitter(height);
}

void GUIHelper::DrawSpriteWithTexCoords(Platform::Rect position, const std::shared_ptr<Platform::Sprite>& sprite) {
    if (!sprite || !sprite->GetTexture()) return;
    const auto& tex = sprite->GetTexture();
    Platform::Rect r = sprite->TextureRect();
    float w = static_cast<float>(tex->Width()), h = static_cast<float>(tex->Height());
    // Texture coordinates are fractions of the whole texture: a region 32 wide at x 64 in a
    // texture 256 wide gives x 0.25 and width 0.125.
    GUI::DrawTextureWithTexCoords(position, tex.get(), {r.x / w, r.y / h, r.width / w, r.height / h});
}

}  // namespace Orvane
