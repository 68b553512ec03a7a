/*
 * Defines small value types used as annotations, along with the two enums that some of them take.
 * Many are empty, so their type alone carries the meaning; the others hold a name, a path or a
 * colour given at construction.
 */
#pragma once

#include <string>

#include "platform/serial/Reflect.h"

namespace Tovasi {

// Markers that the authoring tool reads from fields and classes; the game does nothing with them.

struct AchievementSelectorAttribute {};
struct ActionEventAttribute {};
struct AudioMixerGroupSelectorAttribute {};

enum class BackgroundAttributeColor {
    // The values are written out, so reordering the names does not change their numbers.
    Red = 0,
    Pink = 1,
    Orange = 2,
    Yellow = 3,
    Green = 4,
    Blue = 5,
    Violet = 6,
    White = 7
};
// Repeats the names of the enum above, so a colour added there belongs here too.
PLATFORM_ENUM(BackgroundAttributeColor, Red, Pink, Orange, Yellow, Green, Blue, Violet, White)

struct BackgroundColorAttribute {
    BackgroundAttributeColor Color = BackgroundAttributeColor::Red;
    explicit BackgroundColorAttribute(BackgroundAttributeColor c) : Color(c) {}
};

struct ColorAttribute {
    struct Rgba {
        float r = 1, g = 1, b = 1, a = 1;
    } color;
    // Takes no alpha: the colour is always built opaque, with a = 1.
    ColorAttribute(float r, float g, float b) : color{r, g, b, 1} {}
};

struct EditorCameraOrientationAttribute {};
struct HiddenAttribute {};

enum class InformationType { Error = 0, Info = 1, None = 2, Warning = 3 };
PLATFORM_ENUM(InformationType, Error, Info, None, Warning)

// Its message, type and placement are accepted and not kept.
struct InformationAttribute {
    InformationAttribute() = default;
    // The parameters are unnamed because nothing is stored; they just let annotations with
    // arguments compile.
    InformationAttribute(const std::string&, InformationType, bool = false) {}
};

struct InspectorButtonAttribute {
    std::string MethodName;
    explicit InspectorButtonAttribute(std::string name) : MethodName(std::move(name)) {}
};

struct MusicGroupSelectorAttribute {};
struct SoundGroupSelectorAttribute {};
struct ReadOnlyAttribute {};
struct TagSelectorAttribute {};

struct GraphAttribute {
    std::string StartNode;
    // Leaves StartNode empty, meaning that no start node was named.
    GraphAttribute() = default;
    explicit GraphAttribute(std::string start) : StartNode(std::move(start)) {}
};
struct JointAttribute {};
struct NodeMenuItemAttribute {
    std::string MenuPath;
    explicit NodeMenuItemAttribute(std::string path) : MenuPath(std::move(path)) {}
};
struct OneWayAttribute {};

}  // namespace Tovasi
