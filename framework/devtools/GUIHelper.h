#pragma once

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "platform/gui/GUI.h"
#include "platform/render/Sprite.h"

namespace Orvane {

// Drawing helpers for development panels in the immediate-mode GUI (automatic layout); called
// while the GUI is being drawn.
struct GUIHelper {
    using Options = Platform::GUILayout::Options;

    // A label exactly as wide as the text measures in the skin's label style.
    static void FixedLabel(const std::string& text);
    // A font label as wide as the measured width x fontSize / 10.
    static void FixedLabel(const std::string& text, int fontSize, Platform::Color color);
    static void FontLabel(const std::string& text, int fontSize, Platform::Color color, const Options& options = {});
    // The title, a text field, then 10 units of space; returns the edited text.
    static std::string TextField(const std::string& title, const std::string& text, const Platform::GUIStyle& style);
    // The title, a slider, then 10 units of space; returns the new value.
    static float HorizontalSlider(const std::string& title, float value, float min, float max);
    static bool Button(const std::string& title, float width, float height);
    static bool ColorButton(const std::string& title, Platform::Color color);
    static bool ColorButton(const std::string& title, Platform::Color color, float width, float height);
    // An empty button of that size showing the sprite's region inset by 4 units.
    static bool SpriteButton(const std::shared_ptr<Platform::Sprite>& sprite, float width, float height);
    static void HorizontalSplitter(float height);
    static void HorizontalSplitter(float height, float space);
    static void HorizontalSplitter(const std::string& title, float height);
    static void DrawSpriteWithTexCoords(Platform::Rect position, const std::shared_ptr<Platform::Sprite>& sprite);

    // A "+" button that inserts `item` after `index` (or appends to an empty list). The colour
    // stays set for the rest of the pass after a click.
    template <class T>
    static bool DrawAddButton(std::vector<T>& list, const T& item, int index, Platform::Color color, float width) {
        Platform::GUI::backgroundColor = color;
        if (AddButton(list, item, index, width)) return true;
        Platform::GUI::backgroundColor = Platform::Color::White();
        return false;
    }
    // The "+" button, and for a non-empty list a "-" button that removes the first element equal
    // to the one at `index`.
    template <class T>
    static bool DrawAddRemoveButtons(std::vector<T>& list, const T& item, int index, Platform::Color color,
                                     float width) {
        Platform::GUI::backgroundColor = color;
        if (AddButton(list, item, index, width)) return true;
        if (!list.empty() && Platform::GUILayout::Button("-", {Platform::GUILayout::Width(width)})) {
            if (index >= 0 && index < static_cast<int>(list.size())) {
                T target = list[static_cast<size_t>(index)];
                auto it = std::find(list.begin(), list.end(), target);
                if (it != list.end()) list.erase(it);
            }
            return true;
        }
        Platform::GUI::backgroundColor = Platform::Color::White();
        return false;
    }

private:
    template <class T>
    static bool AddButton(std::vector<T>& list, const T& item, int index, float width) {
        if (!Platform::GUILayout::Button("+", {Platform::GUILayout::Width(width)})) return false;
        if (list.empty())
            list.push_back(item);
        else
            list.insert(list.begin() + std::clamp(index + 1, 0, static_cast<int>(list.size())), item);
        return true;
    }
};

}  // namespace Orvane
